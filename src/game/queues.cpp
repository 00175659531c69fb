#include "game/queues.h"

#include "app/random.h"
#include "audio/sound.h"
#include "game/board.h"
#include "game/gameloop.h"

#include <cstdlib>

namespace {

constexpr int EJECT_START_DY = -4;
constexpr int EJECT_MAX_DY = 8;
constexpr int FALL_ROW_PIXELS = 16;

// Lowest empty cell of a column that may be filled now: no morph is pending above it.
// Row 0 never starts a fall. -1 when there is none.
int settleRow(int column)
{
    for (int row = BOARD_ROWS - 1; row >= 1; row--) {
        if (currentLevel[row][column] != 0)
            continue;
        bool morphAbove = false;
        for (int i = 0; i < curTrans; i++)
            if (animTrans[i].column == column && animTrans[i].row < row)
                morphAbove = true;
        if (!morphAbove)
            return row;
    }
    return -1;
}

// Pixels from the board's top to the top of a falling fruit.
int fallTop(const FallRecord& f) { return FALL_ROW_PIXELS * f.startRow + f.pixels; }

// A falling fruit keeps a whole row above the fruit still falling below it in its column. Falls
// started by one settling pass never come closer, but a start board with gaps can queue a lower
// fruit in a later pass with a longer delay; without this the upper one would catch up, pass
// the cell it should rest on and land on the lower one's cell, and a fruit would be lost.
bool tooCloseBelow(int index, const bool landed[])
{
    const FallRecord& f = animMove[index];
    for (int j = 0; j < curMove; j++) {
        const FallRecord& g = animMove[j];
        if (j == index || landed[j] || g.column != f.column)
            continue;
        int gap = fallTop(g) - fallTop(f);
        bool below = gap > 0 || (gap == 0 && j < index);
        if (below && gap <= FALL_ROW_PIXELS)
            return true;
    }
    return false;
}

// After morphs complete, fruits over a freshly emptied cell start to fall. One random draw per
// column, then one per fall record for the growing delay that keeps upper fruits behind.
void settleColumns()
{
    for (int column = 0; column < BOARD_COLS; column++) {
        int r = gameRand();
        int h = settleRow(column);
        if (h < 0)
            continue;
        int delay = r & 7;
        for (int row = h - 1; row >= 0; row--) {
            int v = currentLevel[row][column];
            if (v <= 0)
                continue;
            if (!addMove(v, column, row, delay))
                break;
            currentLevel[row][column] = 0;
            delay += gameRand() & 3;
        }
    }
}

}  // namespace

MorphRecord animTrans[QUEUE_SIZE];
int curTrans = 0;
FallRecord animMove[QUEUE_SIZE];
int curMove = 0;
ShineRecord animShine[QUEUE_SIZE];
int curShine = 0;
EjectRecord animEject[QUEUE_SIZE];
int curEject = 0;

int eject_id = 0;
const int eject_dx[4] = {-4, 2, -2, 4};

int addTransform(int target, int column, int row, int delay, int counter)
{
    if (curTrans >= QUEUE_SIZE)
        return 0;
    animTrans[curTrans] = {column, row, counter, target, delay};
    curTrans++;
    currentTrans[row][column] = (unsigned char)curTrans;
    return curTrans;
}

int addMove(int value, int column, int row, int delay)
{
    if (curMove >= QUEUE_SIZE)
        return 0;
    animMove[curMove] = {column, row, 0, value, delay};
    return ++curMove;
}

int addShine(int frameBase, int column, int row, int countdown)
{
    if (curShine >= QUEUE_SIZE)
        return 0;
    animShine[curShine] = {column, row, 0, frameBase, countdown};
    curShine++;
    currentShining[row][column] = (unsigned char)curShine;
    return curShine;
}

int addEject(int value, int column, int row)
{
    if (curEject >= QUEUE_SIZE)
        return 0;
    animEject[curEject] = {16 * column, 16 * row, eject_dx[eject_id & 3], EJECT_START_DY, value};
    eject_id++;
    return ++curEject;
}

void addScore(int points)
{
    int old = score;
    score += points;
    lives += score / LIFE_POINTS - old / LIFE_POINTS;
}

void removeShine(int column, int row)
{
    int kept = 0;
    for (int i = 0; i < curShine; i++) {
        ShineRecord s = animShine[i];
        if (s.column == column && s.row == row) {
            currentShining[s.row][s.column] = 0;
            continue;
        }
        animShine[kept] = s;
        currentShining[s.row][s.column] = (unsigned char)(kept + 1);
        kept++;
    }
    curShine = kept;
}

void startShines()
{
    if ((gameRand() & 15) != 0)
        return;
    int a = gameRand();
    int b = gameRand();
    int k = a & 15;
    int r = b % 10;
    int value = 0;
    if (k >= BOARD_COLS)
        value = targetCell(r, k - BOARD_COLS);
    else if (curTrans == 0 && curMove == 0)
        value = currentLevel[r][k];
    if (value > 0 && currentShining[r][k] == 0)
        addShine(value + 7, k, r, SHINE_TICKS);
}

void doTrans()
{
    int kept = 0;
    int count = curTrans;
    for (int i = 0; i < count; i++) {
        MorphRecord m = animTrans[i];
        if (m.delay > 0) {
            m.delay--;
            if (m.delay == 0)
                playSFX(SFX_MENU_CONTROL);
        } else {
            m.counter--;
            if (m.counter > 0 && (m.counter & 31) == 16) {
                // Half-way through a step a piece of the old fruit flies off.
                addScore(m.target + 1);
                addEject(m.target + 1, m.column, m.row);
            } else if (m.counter <= 0) {
                currentLevel[m.row][m.column] = m.target;
                currentTrans[m.row][m.column] = 0;
                if (m.target == 0)
                    currentCount--;
                continue;
            }
        }
        animTrans[kept] = m;
        currentTrans[m.row][m.column] = (unsigned char)(kept + 1);
        kept++;
    }
    curTrans = kept;
    if (kept < count)
        settleColumns();
}

void doMove()
{
    // Lower fruits first, so a fruit that lands this tick is on the board before the fruit
    // above it looks at the cell below (insertion sort: stable, no allocation).
    int order[QUEUE_SIZE];
    int count = curMove;
    for (int i = 0; i < count; i++) {
        int k = i;
        for (; k > 0 && fallTop(animMove[order[k - 1]]) < fallTop(animMove[i]); k--)
            order[k] = order[k - 1];
        order[k] = i;
    }
    bool landed[QUEUE_SIZE] = {};
    for (int k = 0; k < count; k++) {
        int i = order[k];
        FallRecord& f = animMove[i];
        if (f.delay > 0) {
            f.delay--;
            continue;
        }
        if (tooCloseBelow(i, landed))
            continue;
        if (++f.pixels % FALL_ROW_PIXELS != 0)
            continue;
        int r = f.startRow + f.pixels / FALL_ROW_PIXELS;
        if (r >= BOARD_ROWS - 1 || currentLevel[r + 1][f.column] != 0) {
            currentLevel[r][f.column] = f.value;
            playSFX(SFX_MENU_CONTROL);
            landed[i] = true;
        }
    }
    int kept = 0;
    for (int i = 0; i < count; i++)
        if (!landed[i])
            animMove[kept++] = animMove[i];
    curMove = kept;
}

void doShine()
{
    int kept = 0;
    for (int i = 0; i < curShine; i++) {
        ShineRecord s = animShine[i];
        if (--s.countdown == 0) {
            s.phase++;
            if (s.phase >= SHINE_PHASES) {
                currentShining[s.row][s.column] = 0;
                continue;
            }
            s.countdown = SHINE_TICKS;
        }
        animShine[kept] = s;
        currentShining[s.row][s.column] = (unsigned char)(kept + 1);
        kept++;
    }
    curShine = kept;
}

void doEject()
{
    int kept = 0;
    for (int i = 0; i < curEject; i++) {
        EjectRecord e = animEject[i];
        e.y += e.dy;
        if (e.y > EJECT_BOTTOM)
            continue;
        if (e.dy < EJECT_MAX_DY)
            e.dy++;
        e.x += e.dx;
        if (e.dx < 0)
            e.dx++;
        else if (e.dx > 0)
            e.dx--;
        animEject[kept++] = e;
    }
    curEject = kept;
}
