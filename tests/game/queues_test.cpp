#include "app/random.h"
#include "content/levels/levelfile.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levels.h"
#include "game/queues.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class Queues : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A level whose start and target differ in every row, so shines can tell them apart.
        Grid start{}, target{};
        // Fruits have values 1 to 5. At row 5, column 1 the start holds 1 + 6 % 5 = 2 and the
        // target 1 + 7 % 5 = 3, while rows 3 and 4 are filled in the target only.
        for (int r = 0; r < BOARD_ROWS; r++)
            for (int c = 0; c < BOARD_COLS; c++) {
                start[size_t(r)][size_t(c)] = uint8_t(r >= 5 ? 1 + (c + r) % 5 : 0);
                target[size_t(r)][size_t(c)] = uint8_t(r >= 3 ? 1 + (2 * c + r) % 5 : 0);
            }
        ASSERT_EQ(installLevels({makeRecord(start, target, {})}), 0);
        ASSERT_EQ(loadLevel(0), 0);
        score = 0;
        lives = 3;
    }
    void TearDown() override { freeLevels(); }
};

// The gain is the number of multiples of 2500 above the old score and up to the new one, the new
// one included. From 4999 to 7500 these are 5000 and 7500, so two lives; from 2600 to 4900 there
// is none.
TEST_F(Queues, AddScoreGivesALifeForEveryMultipleOf2500Passed)
{
    struct Case { const char* what; int from, points, lifeGain; };
    const Case cases[] = {
        {"2400 to 2600", 2400, 200, 1},
        {"2400 to 5100", 2400, 2700, 2},
        {"2600 to 4900", 2600, 2300, 0},
        {"landing exactly on 2500", 2499, 1, 1},
        {"from zero, short of it", 0, 2499, 0},
        {"from 4999 to 7500", 4999, 2501, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        score = c.from;
        lives = 3;
        addScore(c.points);
        EXPECT_EQ(score, c.from + c.points);
        EXPECT_EQ(lives, 3 + c.lifeGain);
    }
}

TEST_F(Queues, RemovingAShineRenumbersTheOnesAfterIt)
{
    // Arguments are frame base, column, row and countdown, whereas the mark grid is indexed row
    // first. Columns 8 to 15 belong to the target pattern.
    addShine(8, 1, 2, 4);
    addShine(9, 12, 2, 3);   // a target-pattern cell
    addShine(10, 5, 7, 2);
    addShine(11, 1, 3, 1);
    ASSERT_EQ(curShine, 4);
    EXPECT_EQ(currentShining[7][5], 3);

    removeShine(12, 2);
    ASSERT_EQ(curShine, 3);
    EXPECT_EQ(currentShining[2][12], 0);
    const int expect[3][3] = {{1, 2, 8}, {5, 7, 10}, {1, 3, 11}};   // column, row, frame base
    // Checks both directions: the record names its cell, and the cell's mark names the record. The
    // former records 3 and 4 must now be 2 and 3.
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(animShine[i].column, expect[i][0]);
        EXPECT_EQ(animShine[i].row, expect[i][1]);
        EXPECT_EQ(animShine[i].frameBase, expect[i][2]);
        EXPECT_EQ(currentShining[expect[i][1]][expect[i][0]], i + 1);
    }
    removeShine(6, 6);
    EXPECT_EQ(curShine, 3) << "no shine on that cell";
    // Removing the first record shifts all the others, so both remaining marks drop by one.
    removeShine(1, 2);
    EXPECT_EQ(curShine, 2);
    EXPECT_EQ(currentShining[7][5], 1);
    EXPECT_EQ(currentShining[3][1], 2);
}

TEST_F(Queues, AShineRunsFourPhasesOfFourTicksAndOthersMoveDown)
{
    addShine(9, 2, 9, 4);
    addShine(12, 10, 4, 4);
    // With a countdown of 4 the phase goes up on every fourth tick: ticks 1 to 3 show phase 0,
    // tick 4 shows phase 1 and tick 15 phase 3.
    for (int t = 1; t <= 15; t++) {
        doShine();
        EXPECT_EQ(animShine[0].phase, t / 4) << t;
        EXPECT_EQ(curShine, 2);
    }
    // Both records end in this one call, so removing one must not make the other miss its tick.
    doShine();
    EXPECT_EQ(curShine, 0) << "gone on the 16th tick";
    EXPECT_EQ(currentShining[9][2], 0);
    EXPECT_EQ(currentShining[4][10], 0);

    addShine(9, 2, 9, 4);
    addShine(12, 10, 4, 8);   // its first phase lasts twice as long
    for (int t = 0; t < 16; t++)
        doShine();
    // The survivor was record 2 and has moved into the first slot, so its mark has to change from
    // 2 to 1.
    ASSERT_EQ(curShine, 1);
    EXPECT_EQ(animShine[0].column, 10);
    EXPECT_EQ(currentShining[4][10], 1) << "the marker follows its record";
    EXPECT_EQ(currentShining[9][2], 0);
}

TEST_F(Queues, FruitPiecesFlyUpThenFallOffTheBoard)
{
    // The sideways speed follows eject_id, which goes up with each piece, so it is set to a known
    // value first. Four pieces in a row get four different directions.
    eject_id = 0;
    for (int k = 0; k < 4; k++)
        addEject(3, 2, 0);
    const int dx[4] = {-4, 2, -2, 4};
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(animEject[k].dx, dx[k]);
        EXPECT_EQ(animEject[k].dy, -4);
        // Cells are 16 pixels wide, so column 2 starts at x = 32.
        EXPECT_EQ(animEject[k].x, 32);
        EXPECT_EQ(animEject[k].y, 0);
    }
    EXPECT_EQ(eject_id, 4);

    struct Case { int row, lastTick; };
    // Starting nine rows higher means 144 more pixels and takes 40 - 22 = 18 more ticks, so a
    // piece ends up falling 8 pixels per tick. Row 5 fits as well: 64 pixels and 8 ticks more than
    // row 9.
    for (Case c : {Case{0, 40}, Case{9, 22}, Case{5, 30}}) {
        SCOPED_TRACE(c.row);
        curEject = 0;
        addEject(1, 7, c.row);
        int ticks = 0;
        // The limit of 100 ends the loop if a piece never leaves the queue, and the tick count
        // then fails the check.
        while (curEject > 0 && ticks < 100) {
            doEject();
            ticks++;
        }
        EXPECT_EQ(ticks, c.lastTick);
    }
    curEject = 0;
    // Direction 3 starts with dx = 4. The position moves before the speed changes, so x gains 4 +
    // 3 + 2 + 1 = 10 and dx then stays at 0, while dy keeps growing from -4 through 0 to 1.
    eject_id = 3;
    addEject(5, 0, 0);
    int x = animEject[0].x;
    for (int t = 0; t < 6; t++)
        doEject();
    EXPECT_EQ(animEject[0].dx, 0);
    EXPECT_EQ(animEject[0].x, x + 4 + 3 + 2 + 1);
    EXPECT_EQ(animEject[0].y, -4 - 3 - 2 - 1 - 0 + 1);
}

TEST_F(Queues, FullQueuesRefuseAndKeepTheirRecords)
{
    for (int i = 0; i < QUEUE_SIZE; i++) {
        ASSERT_EQ(addTransform(1, i % BOARD_COLS, i / BOARD_COLS, 5, 31), i + 1);
        ASSERT_EQ(addMove(2, i % BOARD_COLS, 0, 1), i + 1);
        ASSERT_EQ(addShine(9, i % 16, i / 16, 4), i + 1);
        ASSERT_EQ(addEject(3, 1, 1), i + 1);
    }
    // The filling loop may have marked these cells. Clearing them first means that a mark found
    // later comes from a refused call.
    currentTrans[9][7] = 0;
    currentShining[9][15] = 0;
    int ids = eject_id;
    EXPECT_EQ(addTransform(4, 7, 9, 1, 63), 0);
    EXPECT_EQ(addMove(5, 7, 9, 1), 0);
    EXPECT_EQ(addShine(12, 15, 9, 4), 0);
    EXPECT_EQ(addEject(5, 7, 9), 0);
    EXPECT_EQ(curTrans, QUEUE_SIZE);
    EXPECT_EQ(curMove, QUEUE_SIZE);
    EXPECT_EQ(curShine, QUEUE_SIZE);
    EXPECT_EQ(curEject, QUEUE_SIZE);
    EXPECT_EQ(currentTrans[9][7], 0) << "a refused morph leaves no marker";
    EXPECT_EQ(currentShining[9][15], 0) << "a refused shine leaves no marker";
    // A refused piece must not use up a direction either.
    EXPECT_EQ(eject_id, ids);
    EXPECT_EQ(animTrans[QUEUE_SIZE - 1].target, 1);
    EXPECT_EQ(animMove[QUEUE_SIZE - 1].value, 2);
    EXPECT_EQ(animShine[QUEUE_SIZE - 1].frameBase, 9);
    EXPECT_EQ(animEject[QUEUE_SIZE - 1].value, 3);
    // The counts are global, so the queues are emptied here for whatever runs next.
    curTrans = curMove = curShine = curEject = 0;
}

TEST_F(Queues, MorphMarkersFollowTheirRecords)
{
    ASSERT_EQ(switchTile(1, 9, 1, 0), 1);    // completes first
    ASSERT_EQ(switchTile(6, 9, 1, 10), 1);
    EXPECT_EQ(currentTrans[9][6], 2);
    // Runs until the first cell's mark is cleared. The other morph, started with 10 instead of 0
    // as its last argument, must still be pending then and have become record 1.
    while (currentTrans[9][1] != 0)
        doTrans();
    ASSERT_EQ(curTrans, 1);
    EXPECT_EQ(currentTrans[9][6], 1);
}

TEST_F(Queues, StartingShinesDrawsInOrderAndSkipsBusyOrShiningCells)
{
    int started = 0, onTarget = 0;
    for (unsigned seed = 1; seed <= 600; seed++) {
        SCOPED_TRACE(seed);
        curShine = 0;
        for (auto& row : currentShining)
            for (auto& mark : row)
                mark = 0;
        // A pending morph or a pending fall each keep shines off the live board.
        bool busy = seed % 3 != 2;
        curTrans = seed % 3 == 0 ? 1 : 0;
        curMove = seed % 3 == 1 ? 1 : 0;
        if (seed % 5 == 0)
            currentShining[seed % 10][seed % 16] = 77;   // a cell that already shines

        gameSeed(seed);
        int expectColumn = -1, expectRow = -1, expectValue = 0;
        if ((gameRand() & 15) == 0) {
            int a = gameRand(), b = gameRand();
            int k = a & 15, r = b % 10;
            int value = k >= 8 ? targetCell(r, k - 8) : busy ? 0 : currentLevel[r][k];
            if (value > 0 && currentShining[r][k] == 0) {
                expectColumn = k;
                expectRow = r;
                expectValue = value;
            }
        }
        int next = gameRand();
        gameSeed(seed);
        startShines();
        EXPECT_EQ(gameRand(), next);
        curTrans = 0;
        curMove = 0;
        if (expectColumn < 0) {
            EXPECT_EQ(curShine, 0);
            continue;
        }
        ASSERT_EQ(curShine, 1);
        EXPECT_EQ(animShine[0].column, expectColumn);
        EXPECT_EQ(animShine[0].row, expectRow);
        EXPECT_EQ(animShine[0].frameBase, expectValue + 7);
        EXPECT_EQ(animShine[0].countdown, 4);
        EXPECT_EQ(animShine[0].phase, 0);
        started++;
        onTarget += expectColumn >= 8;
    }
    EXPECT_GT(started, 5);
    EXPECT_GT(onTarget, 0);
    EXPECT_LT(onTarget, started);
}

}  // namespace
