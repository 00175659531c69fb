#include "scenes/gamescreen.h"

#include "app/startup.h"
#include "app/translation.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levels.h"
#include "game/queues.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "scenes/bganims.h"
#include "scenes/sprites.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// A full turn is 512 steps and 1.0 is stored as 1024, so tsin[128] is 1024. Mask an index with 511
// before use.
int tsin[512];
int tcos[512];

const int fruitFrame[6] = {-1, 0, 1, 2, 3, 4};
// Five rows of eight, indexed by target * 8 + counter / 4. Target 2 at counter 13 gives index 19,
// frame 53.
const int morphFrames[40] = {
    -1, 13, 13,  5,  5, 13, 13,  5,
     5, 13, 13, 21, 21, 29, 29, 37,
    37, 45, 45, 53, 53, 61, 61, 69,
     6, 14, 14, 22, 22, 30, 30, 38,
    38, 46, 46, 54, 54, 62, 62, 70,
};

namespace {

constexpr int CURSOR_FRAME = 64;
constexpr int MARKER_FRAME = 55;

bool fillSineTables()
{
    for (int i = 0; i < 512; i++) {
        double a = 2.0 * M_PI * i / 512.0;
        tsin[i] = int(std::sin(a) * 1024.0);
        tcos[i] = int(std::cos(a) * 1024.0);
    }
    return true;
}

// This initialiser exists for its side effect, filling the tables without a set-up call. Static
// initialisers elsewhere must not count on the tables being ready.
const bool sineTablesReady = fillSineTables();

// Frame index of strip at (x, y); a frame the strip does not have draws nothing.
void drawFrame(Strip strip, int index, int x, int y)
{
    if (SDL_Surface* frame = stripFrame(strip, index))
        blitImage(frame, x, y, screen);
}

// The top rows of a frame, as a growing flower shows its head and stem.
void drawFrameTop(Strip strip, int index, int x, int y, int rows)
{
    SDL_Surface* frame = stripFrame(strip, index);
    if (!frame || rows <= 0)
        return;
    // The height is capped at the frame's own, so asking for too many rows never reads beyond the
    // picture.
    SDL_Rect from = { 0, 0, Uint16(frame->w), Uint16(rows < frame->h ? rows : frame->h) };
    SDL_Rect to = { Sint16(x), Sint16(y), 0, 0 };
    blitSurface(frame, &from, screen, &to);
}

// The range check comes before the lookup; fruitFrame has six entries, so FRUIT_KINDS must not
// exceed 5.
int valueFrame(int value)
{
    return value >= 0 && value <= FRUIT_KINDS ? fruitFrame[value] : -1;
}

int textLength(int id)
{
    return int(strlen(getText(id)));
}

void drawTimeBar()
{
    blitImage(timebar, 8, 8, screen);
    // Testing for time left first also keeps the unsigned subtraction below from wrapping once
    // endTime has passed.
    if (paused || !(currentTime < endTime))
        return;
    uint32_t d = slowMode ? SLOW_LEVEL_TIME_MS : LEVEL_TIME_MS;
    uint32_t left = endTime - currentTime;
    // 64-bit: a long level time times the bar's width must not wrap.
    uint64_t w = uint64_t(left) * uint32_t(timebar2->w) / d;
    // More time left than the level's nominal length would otherwise ask for a bar wider than its
    // picture.
    if (w > uint64_t(timebar2->w))
        w = timebar2->w;
    SDL_Rect from = { 0, 0, Uint16(w), Uint16(timebar2->h) };
    SDL_Rect to = { 20, 20, 0, 0 };
    blitSurface(timebar2, &from, screen, &to);
}

void drawCounters(int level, int livesLeft, int moves)
{
    int row = hudRowY(), tw = timebar->w;
    // The label starts at 8 with 8 pixels a character, so this leaves one blank: four letters end
    // at 40 and the number starts at 48.
    int x = (textLength(TEXT_MOVE) + 2) * 8;
    drawTextAt(screen, getText(TEXT_MOVE), 8, row, font);
    drawNumberAt(screen, moves, x, row, 2, 1, font);
    // The move limit is shown only when there is one; zero leaves just the count.
    if (currentMoves > 0) {
        drawTextAt(screen, "/", x + 16, row, font);
        drawNumberAt(screen, currentMoves, x + 24, row, 2, 1, font);
    }
    if (livesLeft >= 1) {
        int word = livesLeft > 1 ? TEXT_LIVES : TEXT_LIFE;
        int len = textLength(word);
        // Laid out from the bar's right edge, tw + 8, leftwards. With tw 200 and a five-letter
        // word, the word starts at 168, the digit at 152 and the kitty at 136.
        drawTextAt(screen, getText(word), tw + 8 - 8 * len, row, font);
        drawNumberAt(screen, livesLeft, tw - 8 - 8 * len, row, 1, 0, font);
        if (livesLeft > 1)
            blitImage(kitty, tw - 24 - 8 * len, row, screen);
    }
    drawTextAt(screen, getText(TEXT_AT_STAGE), 320 - 8 * textLength(TEXT_AT_STAGE) - 40, 6, font);
    drawNumberAt(screen, level + 1, 288, 6, 3, 1, font);
    drawNumberAt(screen, score, SCORE_X, SCORE_Y, 6, 1, fontbig);
    drawTextAt(screen, getText(TEXT_SCORE), 312 - 8 * textLength(TEXT_SCORE), row, font);
}

void drawFlowers()
{
    Strip strip = flowersBlocks[curFlowersBlock & 1];
    for (int k = 0; k < FLOWER_COUNT; k++) {
        const int* f = animFlower[k];
        if (f[FLOWER_HIDDEN])
            continue;
        int x = k < BOARD_COLS ? BOARD_X + CELL * k : 48 + CELL * k;
        int h = f[FLOWER_HEIGHT];
        if (f[FLOWER_GROWING])
            drawFrameTop(strip, 0, x, GROUND_Y - h, h < CELL ? h : CELL);
        else
            drawFrameTop(strip, f[FLOWER_BLOOM], x, GROUND_Y - h, CELL);
        int piece = 5;
        for (int s = h - CELL; s > 0; s -= CELL) {
            drawFrameTop(strip, piece, x, GROUND_Y - s, s < CELL ? s : CELL);
            piece = piece == 5 ? 6 : 5;
        }
    }
}

void drawScene(int level)
{
    if (SDL_Surface* background = backgrounds[level & 3])
        blitImage(background, 0, 0, screen);
    // The sun belongs to the first of the four backgrounds, so it shows on levels 0, 4, 8 and so
    // on.
    if ((level & 3) == 0)
        drawFrame(sunBlocks, curSunAnim, SUN_X, SUN_Y);
}

// The frame a shine record shows, or -1.
int shineFrame(int marker)
{
    // Markers are record indexes plus one, leaving 0 for a cell that does not shine; callers must
    // test for that first.
    const ShineRecord& s = animShine[marker - 1];
    return s.frameBase + 8 * s.phase;
}

void drawBoards(Strip fruits)
{
    for (int j = 0; j < BOARD_ROWS; j++) {
        for (int i = 0; i < BOARD_COLS; i++) {
            int frame;
            // A morph takes precedence over a shine, and a shine over the resting value.
            if (int t = currentTrans[j][i]) {
                const MorphRecord& m = animTrans[t - 1];
                int index = m.target * 8 + m.counter / 4;
                frame = index >= 0 && index < 40 ? morphFrames[index] : -1;
            } else if (int s = currentShining[j][i]) {
                frame = shineFrame(s);
            } else {
                frame = valueFrame(currentLevel[j][i]);
            }
            drawFrame(fruits, frame, BOARD_X + CELL * i, BOARD_Y + CELL * j);

            // Target cells keep their shine markers in the same rows, BOARD_COLS further right,
            // and have no morphs.
            if (int s = currentShining[j][i + BOARD_COLS])
                frame = shineFrame(s);
            else
                frame = valueFrame(targetCell(j, i));
            drawFrame(fruits, frame, TARGET_X + CELL * i, BOARD_Y + CELL * j);
        }
    }
}

void drawEffects(Strip fruits)
{
    for (int k = 0; k < curMove; k++) {
        const FallRecord& f = animMove[k];
        drawFrame(fruits, valueFrame(f.value), CELL * (f.column + 1), BOARD_Y + CELL * f.startRow + f.pixels);
    }
    for (int k = 0; k < curEject; k++) {
        const EjectRecord& e = animEject[k];
        // An ejected piece keeps one fixed frame, entry 4 of its value's row: value 3 gives index
        // 20, frame 53.
        int index = (e.value - 1) * 8 + 4;
        if (index >= 0 && index < 40)
            drawFrame(fruits, morphFrames[index], e.x + BOARD_X, e.y + BOARD_Y);
    }
    if (curAction > 0) {
        // Runs up from frame 56 to 59 and back down, four counts a frame: 4 shows 57, 16 shows 59,
        // 20 shows 58.
        int frame = curAction <= 15 ? 56 + curAction / 4 : 59 - (curAction - 16) / 4;
        drawFrame(fruits, frame, CELL * actionX + 12, CELL * actionY + 68);
    }
    for (int v = FRUIT_KINDS; v >= 1; v--)
        drawFrame(fruits, fruitFrame[v], LEGEND_X, 62 + 24 * (FRUIT_KINDS - v));
}

void drawFlyingBird(Strip birds)
{
    if (birdAnimWait != 0)
        return;
    // Shifting 1024 right by 6 gives 16, so the bird sways up to 16 pixels either side, across its
    // line of flight.
    int b = tsin[birdAngle & 511] >> 6;
    if (birdAnim.vertical)
        drawFrame(birds, birdAnim.frame, birdAnim.x + b, birdAnim.y);
    else
        drawFrame(birds, birdAnim.frame, birdAnim.x, birdAnim.y + b);
}

}  // namespace

void drawScreen(int level, int showCursor, int livesLeft, int moves)
{
    Strip fruits = blocks[curBlock & 1];
    Strip birds = birdsBlocks[curBirdsBlock & 1];
    drawScene(level);
    drawTimeBar();
    drawCounters(level, livesLeft, moves);
    if (curTotemWait == 0)
        drawFrame(totemBlocks, curTotemFrame * 5 + curTotemAnim, TOTEM_X, TOTEM_Y);
    // Strip frames are interleaved by animation, seven to a step: step 2 of animation 3 is frame
    // 17. The totem does the same with five.
    drawFrame(lionBlocks, curLionFrame * 7 + curLionAnim, LION_X, LION_Y);
    drawFlowers();
    for (const auto& bird : waitingBirds)
        if (bird[PERCH_ACTIVE])
            drawFrame(birds, bird[PERCH_FRAME], bird[PERCH_X], bird[PERCH_Y]);
    // While paused the scenery stays, but the boards, cursor and effects are left out.
    if (paused)
        return;
    // The cursor goes down before the boards, so the fruit is painted over it.
    if (showCursor)
        drawFrame(fruits, CURSOR_FRAME + ((cursorA / 4) & 3), BOARD_X + CELL * cursorX, BOARD_Y + CELL * cursorY);
    drawBoards(fruits);
    drawEffects(fruits);
    drawFlyingBird(birds);
}

int hudRowY()
{
    return timebar->h + 8;
}

void drawLoop(SDL_Surface* picture, int offset)
{
    // A zero width would divide by zero below.
    if (!picture || picture->w <= 0 || !screen || screen->w <= 0)
        return;
    int s = offset % picture->w;
    if (s < 0)
        s += picture->w;   // a negative offset still shows a whole screen
    SDL_Rect from = { Sint16(s), 0, Uint16(picture->w - s), Uint16(picture->h) };
    SDL_Rect to = { 0, 0, 0, 0 };
    blitSurface(picture, &from, screen, &to);
    int covered = picture->w - s;
    // Whole copies fill what the first piece left. A 200-pixel picture at offset -30 starts at
    // column 170 and covers 30 pixels; copies at 30 and 230 then fill a 320-pixel screen.
    while (covered < screen->w) {
        blitImage(picture, covered, 0, screen);
        covered += picture->w;
    }
}
