#include "app/startup.h"
#include "app/translation.h"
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
#include "support/scaled.h"
#include "support/textcontrast.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {


struct FromScreen {};

// A 320x240 picture of background b, or of the screen as drawn now, with the given
// frames blitted on it.
struct Expected {
    SDL_Surface* s;
    explicit Expected(int b) : s(createImage(SCREEN_W, SCREEN_H, 0)) { blitImage(backgrounds[b], 0, 0, s); }
    explicit Expected(FromScreen) : s(createImage(SCREEN_W, SCREEN_H, 0)) { blitImage(screen, 0, 0, s); }
    Expected(Expected&& o) noexcept : s(o.s) { o.s = nullptr; }
    Expected(const Expected&) = delete;
    ~Expected() { freeSurface(s); }
    Expected& with(SDL_Surface* frame, int x, int y)
    {
        if (frame)
            blitImage(frame, x, y, s);
        return *this;
    }
    // Only the top rows of the frame, as a growing flower shows.
    Expected& withTop(SDL_Surface* frame, int x, int y, int rows)
    {
        SDL_Rect from = { 0, 0, Uint16(frame->w), Uint16(rows) };
        SDL_Rect to = { Sint16(x), Sint16(y), 0, 0 };
        blitSurface(frame, &from, s, &to);
        return *this;
    }
};

// Pixels of the whole screen that differ from the expected picture.
int differingFromScreen(const Expected& e)
{
    return differing(screen, e.s, 0, 0, SCREEN_W, SCREEN_H);
}

SDL_Surface* fruit(int frame)
{
    return stripFrame(blocks[curBlock], frame);
}

// A quiet scene: nothing flies, grows, perches or shows up, and an empty level.
unsigned char record[LEVEL_RECORD_SIZE];
void quietScene()
{
    memset(record, 0, sizeof record);
    // Target cells are read from this buffer, so a test sets one by writing a byte at
    // LEVEL_ROW_BYTES * row + LEVEL_TARGET_OFFSET + col.
    currentSource = record;
    currentMoves = 12;
    memset(currentLevel, 0, sizeof currentLevel);
    memset(currentTrans, 0, sizeof currentTrans);
    memset(currentShining, 0, sizeof currentShining);
    curTrans = curMove = curShine = curEject = curAction = 0;
    // Waits above zero keep the totem and the bird out of the picture; busyScene sets both to 0 to
    // bring them in.
    curTotemWait = 100;
    birdAnimWait = 100;
    // The two flags have opposite senses: a flower is switched off by setting its flag, a waiting
    // bird by clearing it.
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

// quietScene runs before each test, but it leaves alone globals such as curSunAnim and timebar, so
// a test that depends on those sets or restores them itself.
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
    // The texts over the sun's corner drawn with see-through glyphs, so the whole of
    // the sun's box can be compared.
    Font small = font, big = fontbig;
    BlankFont blankSmall(small), blankBig(big);
    font = blankSmall.font();
    fontbig = blankBig.font();
    const int sunW = sunBlocks[0]->w, sunH = sunBlocks[0]->h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int frame = 0; frame < 3; frame++) {
            SCOPED_TRACE(frame);
            curSunAnim = frame;
            drawScreen(c.level, 0, 3, 0);
            Expected e(c.background);
            if (c.sun)
                e.with(stripFrame(sunBlocks, frame), SUN_X, SUN_Y);
            EXPECT_EQ(differing(screen, e.s, SUN_X, SUN_Y, sunW, sunH), 0);
            // The ground strip below the boards is left uncovered.
            EXPECT_EQ(differing(screen, e.s, 0, 226, 320, 14), 0);
        }
    }
    font = small;
    fontbig = big;
    // The comparison sees a missing sun and a wrong frame: each frame differs from the
    // bare sky and from the other two.
    for (int frame = 0; frame < 3; frame++) {
        Expected shown(0), other(0), sky(0);
        shown.with(stripFrame(sunBlocks, frame), SUN_X, SUN_Y);
        other.with(stripFrame(sunBlocks, (frame + 1) % 3), SUN_X, SUN_Y);
        EXPECT_GT(differing(shown.s, sky.s, SUN_X, SUN_Y, sunW, sunH), 0) << frame;
        EXPECT_GT(differing(shown.s, other.s, SUN_X, SUN_Y, sunW, sunH), 0) << frame;
    }
}

TEST_F(GameScreen, TheTimeBarEmptiesOverTheLevelsTimeAndHidesWhenPausedOrUp)
{
    // Returns a copy because the next drawScreen paints over the screen; the caller frees it.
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
    // Slow mode measures the time left against twice the span, so a whole LEVEL_TIME_MS must look
    // like half of it at normal speed.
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
    // Five letters of 8 pixels take 40, so with the 24 the icon starts 64 pixels left of the bar's
    // right edge.
    int iconX = timebar->w - 24 - 8 * 5;   // "LIVES"
    Expected bare(1);
    drawScreen(1, 0, 3, 0);
    EXPECT_GT(differing(screen, bare.s, iconX, row, kitty->w, kitty->h), 0);
    drawScreen(1, 0, 1, 0);
    EXPECT_EQ(differing(screen, bare.s, iconX, row, 8, 8), 0);
    drawScreen(1, 0, 0, 0);
    // With no lives the digits go too: the row is blank for 72 pixels, from the icon to 8 pixels
    // past the bar.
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
    // Both boards get values from 1 to 5 with no empty cell, so each covers far more than the 1000
    // pixels asked for below.
    for (int r = 0; r < BOARD_ROWS; r++)
        for (int c = 0; c < BOARD_COLS; c++) {
            currentLevel[r][c] = 1 + (r + c) % 5;
            record[LEVEL_ROW_BYTES * r + LEVEL_TARGET_OFFSET + c] = 1 + (r * c) % 5;
        }
    Expected bare(1);
    drawScreen(1, 1, 3, 0);
    // Shows that the boards do appear when not paused; without it the zero counts further down
    // would prove nothing.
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
    // The counters are the two ends of each run. (counter + 4) / 8 gives the step: 31 to 28 is
    // step 4, 27 to 20 step 3, and so on down to step 0 for 3 to 0, where nothing is drawn.
    const Case cases[] = {
        {31, 5}, {28, 5}, {27, 13}, {20, 13}, {19, 5}, {12, 5}, {11, 13}, {4, 13}, {3, -1}, {0, -1},
    };
    const int col = 3, row = 6, x = BOARD_X + CELL * col, y = BOARD_Y + CELL * row;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        currentLevel[row][col] = 1;
        curTrans = 1;
        animTrans[0] = {col, row, c.counter, 0, 0};
        // This mark hands the cell to the morph. currentLevel still holds 1 there, yet at counters
        // 3 and 0 the cell must show bare background.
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
    // Columns from BOARD_COLS upwards mean the target board, so this shine belongs to target
    // column 2, not to the player's column 2.
    addShine(4 + 7, col + BOARD_COLS, row, 4);
    animShine[0].phase = 2;
    drawScreen(1, 0, 3, 0);
    Expected e(1);
    // The 11 given to addShine plus 16 at phase 2 makes frame 27. The resting block below is its
    // cell value minus one, so 3 shows frame 2.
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

// The quiet scene with its boards empty and the time up, as drawn during play: the
// scene as the pause menu leaves it (no boards, cursor, effects or flying bird), and
// the legend, whose frames are fruits 5 down to 1 from the top.
Expected emptyBoards(int level = 1)
{
    endTime = currentTime;
    paused = 1;
    drawScreen(level, 0, 3, 0);
    paused = 0;
    Expected e{FromScreen{}};
    for (int k = 0; k < FRUIT_KINDS; k++)
        e.with(fruit(4 - k), LEGEND_X, 62 + 24 * k);
    return e;
}

TEST_F(GameScreen, TheLegendShowsTheFiveFruitsFromTheLastToTheFirst)
{
    for (int set = 0; set < SPRITE_SETS; set++) {
        SCOPED_TRACE(set);
        curBlock = set;
        Expected e = emptyBoards();
        drawScreen(1, 0, 3, 0);
        EXPECT_EQ(differingFromScreen(e), 0);
    }
    // Frames in the other order would show.
    Expected upsideDown = emptyBoards();
    for (int k = 0; k < FRUIT_KINDS; k++)
        upsideDown.with(fruit(k), LEGEND_X, 62 + 24 * k);
    EXPECT_GT(differingFromScreen(upsideDown), 0);
}

TEST_F(GameScreen, BothBoardsShowEachCellsFruitAtItsPlace)
{
    for (int r = 0; r < BOARD_ROWS; r++)
        for (int c = 0; c < BOARD_COLS; c++) {
            currentLevel[r][c] = (r * 3 + c) % 6;
            record[LEVEL_ROW_BYTES * r + LEVEL_TARGET_OFFSET + c] = (r + 2 * c) % 6;
        }
    for (int set = 0; set < SPRITE_SETS; set++) {
        SCOPED_TRACE(set);
        curBlock = set;
        Expected e = emptyBoards();
        for (int r = 0; r < BOARD_ROWS; r++)
            for (int c = 0; c < BOARD_COLS; c++) {
                e.with(fruit((r * 3 + c) % 6 - 1), BOARD_X + CELL * c, BOARD_Y + CELL * r);
                e.with(fruit((r + 2 * c) % 6 - 1), TARGET_X + CELL * c, BOARD_Y + CELL * r);
            }
        drawScreen(1, 0, 3, 0);
        EXPECT_EQ(differingFromScreen(e), 0);
    }
}

// The cursor blinks through frames 64 to 67, four ticks each, and lies under the fruit
// of its cell.
TEST_F(GameScreen, TheCursorBlinksThroughItsFourFramesUnderTheFruit)
{
    struct Case {
        const char* what;
        int show, blink, column, row, value;
        int frame;   // -1: no cursor
    };
    const Case cases[] = {
        {"first frame",              1,   0, 5, 2, 3, 64},
        {"still the first",          1,   3, 5, 2, 3, 64},
        {"second",                   1,   4, 0, 0, 1, 65},
        {"third",                    1,  11, 7, 9, 5, 66},
        {"fourth",                   1,  15, 2, 6, 2, 67},
        {"round again",              1,  16, 2, 6, 2, 64},
        {"a long count",             1, 255, 4, 4, 4, 67},
        {"on an empty cell",         1,   6, 3, 3, 0, 65},
        {"hidden under an overlay",  0,   6, 3, 3, 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memset(currentLevel, 0, sizeof currentLevel);
        currentLevel[c.row][c.column] = c.value;
        cursorX = c.column;
        cursorY = c.row;
        cursorA = c.blink;
        const int x = BOARD_X + CELL * c.column, y = BOARD_Y + CELL * c.row;
        Expected e = emptyBoards();
        if (c.frame >= 0)
            e.with(fruit(c.frame), x, y);
        e.with(fruit(c.value - 1), x, y);
        drawScreen(1, c.show, 3, 0);
        EXPECT_EQ(differingFromScreen(e), 0);
    }
    // Drawn over the fruit, the cursor would show.
    currentLevel[2][5] = 3;
    cursorX = 5;
    cursorY = 2;
    cursorA = 0;
    Expected over = emptyBoards();
    over.with(fruit(2), BOARD_X + 80, BOARD_Y + 32).with(fruit(64), BOARD_X + 80, BOARD_Y + 32);
    drawScreen(1, 1, 3, 0);
    EXPECT_GT(differingFromScreen(over), 0);
}

// A pick sets the countdown to 32; the marker shows frame 55 only then, and opens and
// closes through 56 to 59 and back, below and right of the picked cell's corner.
TEST_F(GameScreen, ThePickMarkerRunsItsFramesAtThePickedCell)
{
    struct Case { int countdown, frame, column, row; };
    const Case cases[] = {
        {32, 55, 3, 4}, {31, 56, 3, 4}, {28, 56, 0, 0}, {27, 57, 7, 9}, {24, 57, 7, 9},
        {23, 58, 1, 8}, {20, 58, 1, 8}, {19, 59, 6, 2}, {16, 59, 6, 2}, {15, 59, 2, 5},
        {12, 59, 2, 5}, {11, 58, 4, 1}, {8, 58, 4, 1}, {7, 57, 5, 7}, {4, 57, 5, 7},
        {3, 56, 0, 9}, {1, 56, 7, 0}, {0, -1, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countdown);
        actionX = c.column;
        actionY = c.row;
        curAction = c.countdown;
        Expected e = emptyBoards();
        if (c.frame >= 0)
            e.with(fruit(c.frame), CELL * c.column + 12, CELL * c.row + 68);
        drawScreen(1, 0, 3, 0);
        EXPECT_EQ(differingFromScreen(e), 0);
    }
}

// Falling fruits show their fruit's frame at their column, moved down by the pixels
// fallen from their start row; fruit pieces show the piece of their fruit at their
// position from the board's corner. Records past the counts are not drawn.
TEST_F(GameScreen, FallingFruitsAndFruitPiecesShowAtTheirPositions)
{
    animMove[0] = {2, 0, 5, 1, 0};
    animMove[1] = {7, 6, 13, 5, 0};
    animMove[2] = {4, 3, 0, 3, 0};
    animMove[3] = {0, 1, 2, 2, 0};   // past the count
    curMove = 3;
    const int pieceFrames[FRUIT_KINDS] = {5, 21, 53, 22, 54};
    for (int v = 1; v <= FRUIT_KINDS; v++)
        animEject[v - 1] = {20 * v - 30, 30 * v - 40, 2, -3, v};
    animEject[5] = {60, 60, 0, 0, 1};    // past the count
    curEject = FRUIT_KINDS;
    Expected e = emptyBoards();
    e.with(fruit(0), 48, 69).with(fruit(4), 128, 173).with(fruit(2), 80, 112);
    for (int v = 1; v <= FRUIT_KINDS; v++)
        e.with(fruit(pieceFrames[v - 1]), 20 * v - 30 + BOARD_X, 30 * v - 40 + BOARD_Y);
    drawScreen(1, 0, 3, 0);
    EXPECT_EQ(differingFromScreen(e), 0);
}

// Flowers stand under the player's board (0..7) and under the target (8..15): a head,
// only its top rows while it is shorter than a cell, and stem pieces 5, 6, 5, ... down
// to the ground at y 224, the last one cut to what is left.
TEST_F(GameScreen, FlowersStandUnderTheirColumnsWithTheirHeadAndAlternatingStem)
{
    struct Part { int frame, y, rows; };
    struct Case {
        const char* what;
        int k, set, growing, height, bloom;
        int x;
        std::vector<Part> parts;
    };
    const Case cases[] = {
        {"a sprout under the player's board", 3, 0, 1, 10, 0, 64, {{0, 214, 10}}},
        {"the first flower under the target", 8, 1, 1, 20, 3, 176, {{0, 204, 16}, {5, 220, 4}}},
        {"the last flower, grown",            15, 0, 0, 50, 4, 288,
         {{4, 174, 16}, {5, 190, 16}, {6, 206, 16}, {5, 222, 2}}},
        {"two whole cells",                   12, 1, 0, 32, 2, 240, {{2, 192, 16}, {5, 208, 16}}},
        {"the last under the player's board", 7, 0, 0, 17, 1, 128, {{1, 207, 16}, {5, 223, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& f : animFlower)
            f[FLOWER_HIDDEN] = 1;
        curFlowersBlock = c.set;
        Expected e = emptyBoards();
        int* f = animFlower[c.k];
        f[FLOWER_HIDDEN] = 0;
        f[FLOWER_GROWING] = c.growing;
        f[FLOWER_HEIGHT] = c.height;
        f[FLOWER_BLOOM] = c.bloom;
        for (const Part& p : c.parts)
            e.withTop(stripFrame(flowersBlocks[c.set], p.frame), c.x, p.y, p.rows);
        drawScreen(1, 0, 3, 0);
        EXPECT_EQ(differingFromScreen(e), 0);
    }
}

// The lion's frame is row frame, column animation of its strip; the totem's likewise,
// shown only while it is not waiting, behind the lion.
TEST_F(GameScreen, TheLionAndTheShownTotemShowTheirFrames)
{
    struct Case {
        const char* what;
        int totemWait, totemAnim, totemFrame;
        int lionAnim, lionFrame;
        bool totem;
    };
    const Case cases[] = {
        {"idle lion, totem waiting",      5, 2, 1, 4, 0, false},
        {"a totem about to come",         1, 0, 0, 3, 5, false},
        {"totem shown",                   0, 3, 2, 6, 2, true},
        {"another totem frame",           0, 4, 0, 5, 3, true},
        {"the jump's last frame",         0, 0, 1, 3, 6, true},
    };
    SDL_Surface* noFrames[1] = {nullptr};
    Strip lion = lionBlocks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        curTotemWait = 1;
        lionBlocks = noFrames;
        Expected e = emptyBoards();
        lionBlocks = lion;
        curTotemWait = c.totemWait;
        curTotemAnim = c.totemAnim;
        curTotemFrame = c.totemFrame;
        curLionAnim = c.lionAnim;
        curLionFrame = c.lionFrame;
        if (c.totem)
            e.with(stripFrame(totemBlocks, c.totemFrame * 5 + c.totemAnim), TOTEM_X, TOTEM_Y);
        e.with(stripFrame(lionBlocks, c.lionFrame * 7 + c.lionAnim), LION_X, LION_Y);
        for (int k = 0; k < FRUIT_KINDS; k++)
            e.with(fruit(4 - k), LEGEND_X, 62 + 24 * k);   // over the lion's box
        drawScreen(1, 0, 3, 0);
        EXPECT_EQ(differingFromScreen(e), 0);
    }
    lionBlocks = lion;
}

// Perched birds at their places with their frames; the flying bird bobbing across its
// way by tsin / 64, and not drawn while the next flight is still waiting.
TEST_F(GameScreen, BirdsPerchAndFlyWhereTheSceneSays)
{
    struct Case {
        const char* what;
        int set;
        std::vector<int> perched;   // slots present
        int wait;
        BirdAnim bird;
        int angle;
        int dx, dy;                 // the bobbing offset expected
    };
    // tsin[128] = 1024 (16 pixels), tsin[384] = -1024, tsin[43] = 1024 sin(2 pi 43/512) = 515.
    const Case cases[] = {
        {"sideways, bobbing down",  0, {0, 1, 2, 3}, 0, {90, 30, 4, 0, 6, 3, 0}, 128, 0, 16},
        {"sideways, bobbing up",    1, {1},          0, {200, 120, -4, 0, 10, 3, 0}, 384 + 512, 0, -16},
        {"vertical, bobbing right", 0, {0, 3},       0, {100, 60, 0, 4, 13, 3, 1}, 43, 515 >> 6, 0},
        {"vertical, no bobbing",    1, {},           0, {40, -15, 0, 4, 12, 3, 1}, 0, 0, 0},
        {"the next flight waiting", 0, {2},          7, {90, 30, 4, 0, 6, 3, 0}, 0, 0, 0},
    };
    ASSERT_EQ(tsin[43], 515);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& b : waitingBirds)
            b[PERCH_ACTIVE] = 0;
        curBirdsBlock = c.set;
        birdAnimWait = 1;
        Expected e = emptyBoards();
        Strip birds = birdsBlocks[c.set];
        for (int k : c.perched) {
            int* b = waitingBirds[k];
            b[PERCH_ACTIVE] = 1;
            b[PERCH_X] = 192 + 16 * k;
            b[PERCH_Y] = k < 2 ? 36 : 34;
            b[PERCH_FRAME] = k % 2 ? 8 : 2;
            e.with(stripFrame(birds, b[PERCH_FRAME]), b[PERCH_X], b[PERCH_Y]);
        }
        for (int k = 0; k < FRUIT_KINDS; k++)
            e.with(fruit(4 - k), LEGEND_X, 62 + 24 * k);
        birdAnimWait = c.wait;
        birdAnim = c.bird;
        birdAngle = c.angle;
        if (c.wait == 0)
            e.with(stripFrame(birds, c.bird.frame), c.bird.x + c.dx, c.bird.y + c.dy);
        drawScreen(1, 0, 3, 0);
        EXPECT_EQ(differingFromScreen(e), 0);
    }
}

// The filling is the left part of its picture, as wide as the time left is of the
// level's time, never wider than the picture, however far the end lies.
TEST_F(GameScreen, TheTimeBarFillingIsAsWideAsTheShareOfTimeLeft)
{
    const int W = timebar2->w, H = timebar2->h;
    const uint64_t D = LEVEL_TIME_MS, SLOW = SLOW_LEVEL_TIME_MS;
    struct Case {
        const char* what;
        uint32_t left;
        int slow;
        int width;
    };
    // So much time left that the width, taken as 16 bits, would wrap round to 3 pixels.
    const uint32_t wrapping = uint32_t(((65536 + 3) * D + W - 1) / W);
    const Case cases[] = {
        {"all the time left",              uint32_t(D),        0, W},
        {"half",                           uint32_t(D / 2),    0, int(W / 2)},
        {"a third, truncated",             uint32_t(D / 3),    0, int(D / 3 * W / D)},
        {"the last millisecond",           1,                  0, 0},
        {"just enough for one pixel",      uint32_t(D / W + 1),0, 1},
        {"slow: all the time",             uint32_t(SLOW),     1, W},
        {"slow: 120 s of 240",             uint32_t(D),        1, int(W / 2)},
        {"more than the level's time",     uint32_t(2 * D),    0, W},
        {"far more",                       wrapping,           0, W},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slowMode = c.slow;
        Expected e = emptyBoards();   // the time is up: only the empty frame
        SDL_Rect from = { 0, 0, Uint16(c.width), Uint16(H) };
        SDL_Rect to = { 20, 20, 0, 0 };
        blitSurface(timebar2, &from, e.s, &to);
        endTime = currentTime + c.left;
        drawScreen(1, 0, 3, 0);
        EXPECT_EQ(differingFromScreen(e), 0);
    }
}

// MOVE, the picks made and the budget after a slash (none without a budget), the lives
// with their word ending under the bar's right end, the stage with three digits, the
// score in the big font with six, and SCORE at the right.
TEST_F(GameScreen, TheCountersReadAsThePlayerExpects)
{
    struct Case {
        const char* what;
        int level, budget, moves, lives, score;
        std::string moveText, livesText;   // the lives text ends at the bar's width + 8
        std::string stageText, scoreText;
    };
    const std::string MOVE = getText(TEXT_MOVE), LIVES = getText(TEXT_LIVES), LIFE = getText(TEXT_LIFE);
    const std::string AT_STAGE = getText(TEXT_AT_STAGE);
    const Case cases[] = {
        {"3 of 12 moves",        0, 12,  3, 3,     120, MOVE + " 03/12", "3 " + LIVES, AT_STAGE + " 001", "000120"},
        {"no budget",            4,  0,  7, 1,   98765, MOVE + " 07",    "1 " + LIFE,  AT_STAGE + " 005", "098765"},
        {"the test level",      -1, 64,  0, 0,       0, MOVE + " 00/64", "",           AT_STAGE + " 000", "000000"},
        {"two-digit counts",    41, 99, 99, 9,  654321, MOVE + " 99/99", "9 " + LIVES, AT_STAGE + " 042", "654321"},
    };
    Font small = font, big = fontbig;
    BlankFont blankSmall(small), blankBig(big);
    const int row = hudRowY(), tw = timebar->w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        currentMoves = c.budget;
        score = c.score;
        font = blankSmall.font();
        fontbig = blankBig.font();
        drawScreen(c.level, 0, c.lives, c.moves);
        Expected e{FromScreen{}};
        font = small;
        fontbig = big;
        drawTextAt(e.s, c.moveText.c_str(), 8, row, font);
        drawTextAt(e.s, c.livesText.c_str(), tw + 8 - 8 * int(c.livesText.size()), row, font);
        drawTextAt(e.s, c.stageText.c_str(), 320 - 8 * int(AT_STAGE.size()) - 40, 6, font);
        drawTextAt(e.s, c.scoreText.c_str(), SCORE_X, SCORE_Y, fontbig);
        drawTextAt(e.s, getText(TEXT_SCORE), 312 - 8 * int(strlen(getText(TEXT_SCORE))), row, font);
        drawScreen(c.level, 0, c.lives, c.moves);
        EXPECT_EQ(differingFromScreen(e), 0);
    }
    font = small;
    fontbig = big;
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
    // Heights come out as 20, 60, 92 and 132, and only flower 9 is still growing.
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
    // Levels 0 to 3 show each of the four backgrounds once, with 3, 2, 1 and 3 lives.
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
    EXPECT_EQ(scale2xMisses(screen, fscreen), 0);
    closeGame();
}

TEST(DrawLoop, TilesThePictureAcrossTheScreenFromAnyOffset)
{
    openHeadlessVideo(16, 0);
    // Red rises and green falls along the strip, so no later part repeats an earlier one and a
    // wrong offset shows.
    SDL_Surface* strip = createImage(100, 10, 0);
    for (int x = 0; x < 100; x++)
        fillRect(strip, x, 0, 1, 10, SDL_MapRGB(strip->format, Uint8(x * 2), Uint8(255 - x), 40));
    for (int offset : {0, 37, 100, 250, -30}) {
        SCOPED_TRACE(offset);
        fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, BLACK);
        drawLoop(strip, offset);
        // Brings a negative offset into 0..99, as % keeps the sign: -30 becomes 70, and 250
        // becomes 50.
        int s = ((offset % 100) + 100) % 100;
        for (int x = 0; x < SCREEN_W; x++)
            ASSERT_EQ(surfacePixel(screen, x, 5), surfacePixel(strip, (x + s) % 100, 5)) << "x " << x;
    }
    freeSurface(strip);
    closeHeadlessVideo();
}

}  // namespace
