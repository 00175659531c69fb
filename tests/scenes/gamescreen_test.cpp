#include "app/startup.h"
#include "assets/winqma.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levels.h"
#include "game/queues.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "scenes/bganims.h"
#include "scenes/gamescreen.h"
#include "scenes/sprites.h"
#include "support/gameworld.h"
#include "support/harness.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {


// Pixels of the w x h region at (x, y) that differ between a and b.
int differing(SDL_Surface* a, SDL_Surface* b, int x, int y, int w, int h)
{
    int n = 0;
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            n += surfacePixel(a, i, j) != surfacePixel(b, i, j);
    return n;
}

// A 320x240 picture of background b with the given frames blitted on it.
struct Expected {
    SDL_Surface* s;
    explicit Expected(int b) : s(createImage(SCREEN_W, SCREEN_H, 0)) { blitImage(backgrounds[b], 0, 0, s); }
    ~Expected() { freeSurface(s); }
    Expected& with(SDL_Surface* frame, int x, int y)
    {
        if (frame)
            blitImage(frame, x, y, s);
        return *this;
    }
};

// A quiet scene: nothing flies, grows, perches or shows up, and an empty level.
unsigned char record[LEVEL_RECORD_SIZE];
void quietScene()
{
    memset(record, 0, sizeof record);
    currentSource = record;
    currentMoves = 12;
    memset(currentLevel, 0, sizeof currentLevel);
    memset(currentTrans, 0, sizeof currentTrans);
    memset(currentShining, 0, sizeof currentShining);
    curTrans = curMove = curShine = curEject = curAction = 0;
    curTotemWait = 100;
    birdAnimWait = 100;
    for (auto& f : animFlower)
        f[FLOWER_HIDDEN] = 1;
    for (auto& b : waitingBirds)
        b[PERCH_ACTIVE] = 0;
    curBlock = curBirdsBlock = curFlowersBlock = 0;
    paused = 0;
    slowMode = 0;
    currentTime = 1000;
    endTime = currentTime + LEVEL_TIME_MS;
    score = 0;
}

class GameScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { openGame(0); }
    static void TearDownTestSuite() { closeGame(); }
    void SetUp() override { quietScene(); }
};

TEST_F(GameScreen, TheLevelPicksTheBackgroundAndOnlyTheFirstHasTheSun)
{
    struct Case {
        const char* what;
        int level, background;
        bool sun;
    };
    const Case cases[] = {
        {"stage 1",          0,  0, true},
        {"stage 5",          4,  0, true},
        {"stage 6",          5,  1, false},
        {"stage 8",          7,  3, false},
        {"the test level",  -1,  3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        curSunAnim = 2;
        drawScreen(c.level, 0, 3, 0);
        Expected e(c.background);
        if (c.sun)
            e.with(stripFrame(sunBlocks, 2), SUN_X, SUN_Y);
        // The ground strip below the boards and the sky under the sun are left uncovered.
        EXPECT_EQ(differing(screen, e.s, 0, 226, 320, 14), 0);
        EXPECT_EQ(differing(screen, e.s, 192, 36, 20, 24), 0);
    }
}

TEST_F(GameScreen, TheTimeBarEmptiesOverTheLevelsTimeAndHidesWhenPausedOrUp)
{
    auto barOf = [](uint32_t left, int slow, int isPaused) {
        currentTime = 5000;
        endTime = currentTime + left;
        slowMode = slow;
        paused = isPaused;
        drawScreen(1, 0, 3, 0);
        SDL_Surface* copy = createImage(SCREEN_W, SCREEN_H, 0);
        blitImage(screen, 0, 0, copy);
        return copy;
    };
    SDL_Surface* full = barOf(LEVEL_TIME_MS, 0, 0);
    SDL_Surface* half = barOf(LEVEL_TIME_MS / 2, 0, 0);
    SDL_Surface* slowHalf = barOf(LEVEL_TIME_MS, 1, 0);
    SDL_Surface* up = barOf(0, 0, 0);
    SDL_Surface* onPause = barOf(LEVEL_TIME_MS, 0, 1);
    int w = timebar2->w, h = timebar2->h;
    EXPECT_GT(differing(full, half, 20, 20, w, h), 0);
    EXPECT_EQ(differing(half, slowHalf, 20, 20, w, h), 0);    // 120 of 240 s is half full
    EXPECT_EQ(differing(up, onPause, 20, 20, w, h), 0);       // only the empty frame
    EXPECT_GT(differing(up, half, 20, 20, w, h), 0);
    for (SDL_Surface* s : {full, half, slowHalf, up, onPause})
        freeSurface(s);
}

TEST_F(GameScreen, TheLivesDisplayShowsTheIconOnlyForMoreThanOneLife)
{
    int row = hudRowY();
    int iconX = timebar->w - 24 - 8 * 5;   // "LIVES"
    Expected bare(1);
    drawScreen(1, 0, 3, 0);
    EXPECT_GT(differing(screen, bare.s, iconX, row, kitty->w, kitty->h), 0);
    drawScreen(1, 0, 1, 0);
    EXPECT_EQ(differing(screen, bare.s, iconX, row, 8, 8), 0);
    drawScreen(1, 0, 0, 0);
    EXPECT_EQ(differing(screen, bare.s, iconX, row, timebar->w + 8 - iconX, 8), 0);
}

TEST_F(GameScreen, TheCountersRowIsTheTimeBarsHeightPlusEight)
{
    struct Case { int barH, row; };
    const Case cases[] = {
        {16, 24},   // a slim bar pulls the row up with it
        {24, 32},   // the game's own bar: under the score's digits (y 15..30)
        {30, 38},   // a taller bar pushes the row down
    };
    SDL_Surface* real = timebar;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barH);
        SDL_Surface* bar = createImage(real->w, c.barH, 0);
        timebar = bar;
        EXPECT_EQ(hudRowY(), c.row);
        Expected bare(1);
        drawScreen(1, 0, 3, 0);
        // SCORE is right-aligned at x 312, on that row.
        EXPECT_GT(differing(screen, bare.s, 312 - 40, c.row, 40, 8), 0);
        timebar = real;
        freeSurface(bar);
    }
}

// The bar's picture is taller than the cane it shows: its lower rows are keyed, so the
// background shows through them between the filling and the counters' row.
TEST_F(GameScreen, TheTimeBarsLowerRowsLetTheBackgroundThrough)
{
    ASSERT_EQ(hudRowY(), 32);
    Expected bare(1);
    drawScreen(1, 0, 3, 0);
    EXPECT_GT(differing(screen, bare.s, 8, 8, timebar->w, 16), 0) << "the cane is drawn";
    EXPECT_EQ(differing(screen, bare.s, 8, 24, timebar->w, 8), 0) << "the keyed rows cover the background";
}

TEST_F(GameScreen, APausedGameHidesTheBoards)
{
    for (int r = 0; r < BOARD_ROWS; r++)
        for (int c = 0; c < BOARD_COLS; c++) {
            currentLevel[r][c] = 1 + (r + c) % 5;
            record[LEVEL_ROW_BYTES * r + LEVEL_TARGET_OFFSET + c] = 1 + (r * c) % 5;
        }
    Expected bare(1);
    drawScreen(1, 1, 3, 0);
    EXPECT_GT(differing(screen, bare.s, BOARD_X, BOARD_Y, 128, 160), 1000);
    EXPECT_GT(differing(screen, bare.s, TARGET_X, BOARD_Y, 128, 160), 1000);
    paused = 1;
    drawScreen(1, 1, 3, 0);
    EXPECT_EQ(differing(screen, bare.s, BOARD_X, BOARD_Y, 128, 160), 0);
    EXPECT_EQ(differing(screen, bare.s, TARGET_X, BOARD_Y, 128, 160), 0);
}

TEST_F(GameScreen, AMorphToAnEmptyCellShowsItsFramesThenNothing)
{
    struct Case { int counter, frame; };
    const Case cases[] = {
        {31, 5}, {28, 5}, {27, 13}, {20, 13}, {19, 5}, {12, 5}, {11, 13}, {4, 13}, {3, -1}, {0, -1},
    };
    const int col = 3, row = 6, x = BOARD_X + CELL * col, y = BOARD_Y + CELL * row;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        currentLevel[row][col] = 1;
        curTrans = 1;
        animTrans[0] = {col, row, c.counter, 0, 0};
        currentTrans[row][col] = 1;
        drawScreen(1, 0, 3, 0);
        Expected e(1);
        e.with(stripFrame(blocks[0], c.frame), x, y);
        EXPECT_EQ(differing(screen, e.s, x, y, CELL, CELL), 0);
    }
}

TEST_F(GameScreen, AShineOnTheTargetLeavesThePlayersCellAlone)
{
    const int col = 2, row = 4;
    currentLevel[row][col] = 3;
    record[LEVEL_ROW_BYTES * row + LEVEL_TARGET_OFFSET + col] = 4;
    addShine(4 + 7, col + BOARD_COLS, row, 4);
    animShine[0].phase = 2;
    drawScreen(1, 0, 3, 0);
    Expected e(1);
    e.with(stripFrame(blocks[0], 4 + 7 + 16), TARGET_X + CELL * col, BOARD_Y + CELL * row);
    e.with(stripFrame(blocks[0], 2), BOARD_X + CELL * col, BOARD_Y + CELL * row);
    EXPECT_EQ(differing(screen, e.s, TARGET_X + CELL * col, BOARD_Y + CELL * row, CELL, CELL), 0);
    EXPECT_EQ(differing(screen, e.s, BOARD_X + CELL * col, BOARD_Y + CELL * row, CELL, CELL), 0);
}

TEST_F(GameScreen, CellValuesAndFramesOutsideTheirRangesDrawNothing)
{
    // A hand-made test.bin may hold any byte; a morph record may point past the table.
    currentLevel[2][2] = 9;
    currentLevel[3][3] = -4;
    record[LEVEL_ROW_BYTES * 4 + LEVEL_TARGET_OFFSET + 5] = 200;
    curTrans = 1;
    animTrans[0] = {6, 7, 63, 7, 0};
    currentTrans[7][6] = 1;
    drawScreen(1, 0, 3, 0);
    Expected e(1);
    EXPECT_EQ(differing(screen, e.s, BOARD_X, BOARD_Y, 128, 160), 0);
    EXPECT_EQ(differing(screen, e.s, TARGET_X, BOARD_Y, 128, 160), 0);
}

// A scene with everything going on at once, for a person to look at.
void busyScene()
{
    loadLevel(stripLength(blocks[0]) > 0 ? 29 : 0);
    score = 12345;
    currentMoves = 7;
    currentTime = 1000;
    endTime = currentTime + 70000;
    curTotemWait = 0;
    curTotemAnim = 2;
    curTotemFrame = 1;
    curLionAnim = 1;
    curLionFrame = 2;
    for (int k : {0, 5, 9, 14}) {
        int* f = animFlower[k];
        f[FLOWER_HIDDEN] = 0;
        f[FLOWER_GROWING] = k == 9;
        f[FLOWER_HEIGHT] = 20 + 8 * k;
        f[FLOWER_BLOOM] = k % 5;
    }
    for (int k = 0; k < WAITING_BIRDS; k++) {
        waitingBirds[k][PERCH_ACTIVE] = k != 2;
        waitingBirds[k][PERCH_X] = 192 + 16 * k;
        waitingBirds[k][PERCH_Y] = k < 2 ? 36 : 34;
        waitingBirds[k][PERCH_FRAME] = 2 + k % 2;
    }
    birdAnimWait = 0;
    birdAnim = {90, 30, 4, 0, 6, 3, 0};
    birdAngle = 100;
    actionX = 3;
    actionY = 8;
    curAction = 20;
    animTrans[0] = {5, 7, 40, 2, 0};
    currentTrans[7][5] = 1;
    curTrans = 1;
    addEject(4, 1, 6);
    animEject[0].x += 6;
    animEject[0].y -= 10;
    addShine(3 + 7, 10, 8, 4);
    cursorA = 5;
}

TEST_F(GameScreen, SnapshotOfABusyGameAtEveryLevelGroup)
{
    for (int group = 0; group < 4; group++) {
        busyScene();
        drawScreen(group, 1, 3 - group % 3, 4);
        saveSnapshot("game_screen_group" + std::to_string(group) + "_320x240");
    }
    paused = 1;
    drawScreen(0, 1, 3, 4);
    saveSnapshot("game_screen_paused_320x240");
}

TEST(GameScreenScaled, SnapshotThroughScale2X)
{
    openGame(2);
    quietScene();
    busyScene();
    drawScreen(0, 1, 3, 4);
    flipScreen();
    ASSERT_NE(fscreen, nullptr);
    saveSnapshot("game_screen_scale2x_640x480", fscreen);
    closeGame();
}

TEST(DrawLoop, TilesThePictureAcrossTheScreenFromAnyOffset)
{
    openHeadlessVideo(16, 0);
    SDL_Surface* strip = createImage(100, 10, 0);
    for (int x = 0; x < 100; x++)
        fillRect(strip, x, 0, 1, 10, SDL_MapRGB(strip->format, Uint8(x * 2), Uint8(255 - x), 40));
    for (int offset : {0, 37, 100, 250, -30}) {
        SCOPED_TRACE(offset);
        fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, BLACK);
        drawLoop(strip, offset);
        int s = ((offset % 100) + 100) % 100;
        for (int x = 0; x < SCREEN_W; x++)
            ASSERT_EQ(surfacePixel(screen, x, 5), surfacePixel(strip, (x + s) % 100, 5)) << "x " << x;
    }
    freeSurface(strip);
    closeHeadlessVideo();
}

}  // namespace
