#include "game/board.h"

#include "app/random.h"
#include "game/levels.h"
#include "game/queues.h"

#include <cstdlib>

namespace {

bool insideBoard(int column, int row)
{
    return column >= 0 && column < BOARD_COLS && row >= 0 && row < BOARD_ROWS;
}

}  // namespace

int currentLevel[BOARD_ROWS][BOARD_COLS];
int currentCount = 0;
unsigned char currentTrans[BOARD_ROWS][BOARD_COLS];
unsigned char currentShining[BOARD_ROWS][2 * BOARD_COLS];
int cursorX = 4, cursorY = 5;
int cursorA = 0;
int actionX = 0, actionY = 0;
int curAction = 0;

int doSwitch()
{
    int x = actionX, y = actionY;
    if (!insideBoard(x, y))
        return 0;
    int v = currentLevel[y][x];
    if (v == 0)
        return 0;
    removeShine(x, y);
    int n = v == 1 ? 1 : 2;
    if (!addTransform(v - n, x, y, 1, MORPH_TICKS * n - 1))
        return 0;
    // Neighbours of a two-step pick start later, so the picked fruit leads.
    int extra = v > 1 ? 8 : 0;
    static constexpr int dx[4] = {-1, 1, 0, 0};
    static constexpr int dy[4] = {0, 0, -1, 1};
    for (int k = 0; k < 4; k++) {
        int delay = (gameRand() & 31) + extra;
        switchTile(x + dx[k], y + dy[k], 1, delay);
    }
    return n;
}

int switchTile(int column, int row, int steps, int delay)
{
    if (!insideBoard(column, row))
        return 0;
    int v = currentLevel[row][column];
    if (v == 0)
        return 0;
    removeShine(column, row);
    int n = v < steps ? 1 : steps;
    if (!addTransform(v - n, column, row, delay + 1, MORPH_TICKS * n - 1))
        return 0;
    return n;
}

int targetCell(int row, int column)
{
    if (!currentSource || !insideBoard(column, row))
        return 0;
    return currentSource[LEVEL_ROW_BYTES * row + LEVEL_TARGET_OFFSET + column];
}

int haveMadeit()
{
    if (curTrans != 0 || curMove != 0 || !currentSource)
        return 0;
    for (int r = 0; r < BOARD_ROWS; r++)
        for (int c = 0; c < BOARD_COLS; c++)
            if (currentLevel[r][c] != targetCell(r, c))
                return 0;
    return 1;
}
