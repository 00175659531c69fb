#include "app/random.h"
#include "content/levels/levelfile.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levels.h"
#include "game/queues.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The bottom rows of a board, top first; '.' is empty.
Grid bottomRows(const std::vector<const char*>& rows)
{
    Grid g{};
    int first = BOARD_ROWS - int(rows.size());
    for (size_t k = 0; k < rows.size(); k++)
        for (int c = 0; c < BOARD_COLS; c++)
            g[size_t(first) + k][size_t(c)] = uint8_t(rows[k][c] == '.' ? 0 : rows[k][c] - '0');
    return g;
}

Grid live()
{
    Grid g{};
    for (int r = 0; r < BOARD_ROWS; r++)
        for (int c = 0; c < BOARD_COLS; c++)
            g[size_t(r)][size_t(c)] = uint8_t(currentLevel[r][c]);
    return g;
}

int nonEmptyCells()
{
    int n = 0;
    for (auto& row : currentLevel)
        for (int v : row)
            n += v != 0;
    return n;
}

class Board : public ::testing::Test {
protected:
    void SetUp() override
    {
        score = 0;
        lives = 3;
        currentBonus = 0;
    }
    void TearDown() override { freeLevels(); }

    static void load(const Grid& start, const Grid& target = Grid{})
    {
        ASSERT_EQ(installLevels({makeRecord(start, target, {})}), 0);
        ASSERT_EQ(loadLevel(0), 0);
    }
    // The effect part of one game tick.
    static void tick()
    {
        if (curTrans > 0)
            doTrans();
        else if (curMove > 0)
            doMove();
        if (curShine > 0)
            doShine();
        if (curEject > 0)
            doEject();
    }
    static int settle()
    {
        int ticks = 0;
        while ((curTrans > 0 || curMove > 0) && ticks < 5000) {
            tick();
            ticks++;
        }
        return ticks;
    }
    static int pick(int column, int row)
    {
        actionX = column;
        actionY = row;
        return doSwitch();
    }
};

struct Morph { int column, row, target, counter; };

struct PickCase {
    const char* what;
    std::vector<const char*> start;    // bottom rows
    Pick pick;
    int steps;                         // doSwitch's result
    std::vector<Morph> morphs;         // queued, in order; the picked cell first
    std::vector<const char*> settled;  // bottom rows once everything has come to rest
};

const PickCase pickCases[] = {
    {"kind 1 in the corner: only the two neighbours inside change, a kind-1 neighbour empties",
     {"3.......", "11......"}, {0, 9}, 1,
     {{0, 9, 0, 31}, {1, 9, 0, 31}, {0, 8, 2, 31}},
     {"........", "2......."}},
    {"kind 2 empties in two steps, the fruit above falls into its place",
     {"...5....", "..424...", "..131..."}, {3, 8}, 2,
     {{3, 8, 0, 63}, {2, 8, 3, 31}, {4, 8, 3, 31}, {3, 7, 4, 31}, {3, 9, 2, 31}},
     {"........", "..343...", "..121..."}},
    {"kind 5 becomes 3, kind-1 neighbours empty",
     {"...3....", "..151..."}, {3, 9}, 2,
     {{3, 9, 3, 63}, {2, 9, 0, 31}, {4, 9, 0, 31}, {3, 8, 2, 31}},
     {"...2....", "...3...."}},
    {"kind 3 at the right edge", {".......4", "......23"}, {7, 9}, 2,
     {{7, 9, 1, 63}, {6, 9, 1, 31}, {7, 8, 3, 31}},
     {".......3", "......11"}},
    {"an empty cell does nothing", {"..2....."}, {3, 9}, 0, {}, {"..2....."}},
    {"a cell right of the board does nothing", {".......2"}, {8, 9}, 0, {}, {".......2"}},
    {"a cell below the board does nothing", {".......2"}, {7, 10}, 0, {}, {".......2"}},
};

class PickRule : public Board, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickRule, QueuesTheCellAndItsNeighboursAndSettles)
{
    const PickCase& c = GetParam();
    load(bottomRows(c.start));
    int before = nonEmptyCells();
    unsigned seed = 99;
    gameSeed(seed);
    int draws[5];
    for (int& d : draws)
        d = gameRand();
    // Neighbour delays as drawn: left, right, above, below, drawn even for cells that are
    // outside or empty; neighbours of a two-step pick start 8 ticks later.
    int v = c.pick.column < BOARD_COLS && c.pick.row < BOARD_ROWS ? currentLevel[c.pick.row][c.pick.column] : 0;
    int delays[4];
    for (int k = 0; k < 4; k++)
        delays[k] = (draws[k] & 31) + (v > 1 ? 8 : 0) + 1;
    gameSeed(seed);

    EXPECT_EQ(pick(c.pick.column, c.pick.row), c.steps);
    EXPECT_EQ(gameRand(), c.steps == 0 ? draws[0] : draws[4]) << "one draw per neighbour, none for no pick";
    ASSERT_EQ(curTrans, int(c.morphs.size()));
    const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
    for (size_t i = 0; i < c.morphs.size(); i++) {
        const Morph& m = c.morphs[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(animTrans[i].column, m.column);
        EXPECT_EQ(animTrans[i].row, m.row);
        EXPECT_EQ(animTrans[i].target, m.target);
        EXPECT_EQ(animTrans[i].counter, m.counter);
        EXPECT_EQ(currentTrans[m.row][m.column], i + 1);
        if (i == 0) {
            EXPECT_EQ(animTrans[i].delay, 1);
            continue;
        }
        for (int k = 0; k < 4; k++)
            if (c.pick.column + dx[k] == m.column && c.pick.row + dy[k] == m.row) {
                EXPECT_EQ(animTrans[i].delay, delays[k]) << "neighbour " << k;
            }
    }
    settle();
    EXPECT_EQ(live(), bottomRows(c.settled));
    EXPECT_EQ(currentCount, nonEmptyCells());
    EXPECT_LE(currentCount, before);
    for (auto& row : currentTrans)
        for (unsigned char mark : row)
            EXPECT_EQ(mark, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PickRule, ::testing::ValuesIn(pickCases));

TEST_F(Board, APickStopsTheShinesOfTheCellsItMorphs)
{
    // The picked fruit and its four neighbours lose their shine; the fruit next to them, the
    // same cell of the target pattern and a far cell keep theirs.
    load(bottomRows({"..3.....", ".3425...", "..1....."}), bottomRows({"..1....."}));
    struct Shine { int column, row; bool stays; };
    const Shine shines[] = {
        {1, 5, true},                 // far away (empty cells do not shine, but nothing checks)
        {2, 8, false},                // the picked cell
        {2 + BOARD_COLS, 8, true},    // the same cell of the target pattern
        {1, 8, false},                // left
        {3, 8, false},                // right
        {2, 7, false},                // above
        {4, 8, true},                 // two cells to the right
        {2, 9, false},                // below
    };
    for (const Shine& sh : shines)
        ASSERT_GT(addShine(10, sh.column, sh.row, 4), 0);
    ASSERT_EQ(pick(2, 8), 2);
    int kept = 0;
    for (const Shine& sh : shines) {
        SCOPED_TRACE(sh.column * 100 + sh.row);
        if (!sh.stays) {
            EXPECT_EQ(currentShining[sh.row][sh.column], 0);
            continue;
        }
        kept++;
        EXPECT_EQ(currentShining[sh.row][sh.column], kept) << "the marker follows its renumbered record";
        EXPECT_EQ(animShine[kept - 1].column, sh.column);
        EXPECT_EQ(animShine[kept - 1].row, sh.row);
    }
    EXPECT_EQ(curShine, kept);

    // A morph queued on its own clears the shine of its cell too.
    ASSERT_EQ(switchTile(4, 8, 1, 0), 1);
    EXPECT_EQ(curShine, kept - 1);
    EXPECT_EQ(currentShining[8][4], 0);
    EXPECT_EQ(currentShining[8][2 + BOARD_COLS], 2);
}

TEST_F(Board, TwoStepMorphEndsOnItsSixtyFourthTickAndThrowsTwoPieces)
{
    load(bottomRows({"...3...."}));
    int ejects = eject_id;
    ASSERT_EQ(pick(3, 9), 2);
    for (int t = 1; t <= 64; t++) {
        tick();
        SCOPED_TRACE(t);
        int thrown = eject_id - ejects;
        EXPECT_EQ(thrown, t < 16 ? 0 : t < 48 ? 1 : 2);
        if (t == 16 || t == 48) {
            EXPECT_EQ(animEject[curEject - 1].value, 2) << "a piece of the fruit before the morph";
        }
        if (t < 64) {
            EXPECT_EQ(curTrans, 1);
            EXPECT_EQ(currentLevel[9][3], 3) << "the value changes only when the morph completes";
        }
    }
    EXPECT_EQ(curTrans, 0);
    EXPECT_EQ(currentLevel[9][3], 1);
    EXPECT_EQ(currentTrans[9][3], 0);
    EXPECT_EQ(score, 4);
    EXPECT_EQ(currentCount, 1);
}

TEST_F(Board, OneStepMorphThatEmptiesEndsOnItsThirtySecondTick)
{
    load(bottomRows({"1......."}));
    ASSERT_EQ(pick(0, 9), 1);
    for (int t = 1; t < 32; t++)
        tick();
    EXPECT_EQ(curTrans, 1);
    tick();
    EXPECT_EQ(curTrans, 0);
    EXPECT_EQ(currentLevel[9][0], 0);
    EXPECT_EQ(currentCount, 0);
    EXPECT_EQ(score, 1);
}

TEST_F(Board, StackedFruitsFallTogetherAndLandInTheirOrder)
{
    // Column 0 is full, so no cell of it can start a fall; it still takes its draw.
    load(bottomRows({"2..1....", "2..2....", "2..3....", "2..4....", "2..5....", "2..1....", "2..2....",
                     "2..3....", "2..4....", "2..5...."}));
    ASSERT_EQ(switchTile(3, 5, 1, 0), 1);
    while (animTrans[0].delay > 0 || animTrans[0].counter > 1)
        tick();
    // The completing tick draws once per column, in column order, and once after each fall
    // record it adds; the fall delays start at the column's draw AND 7 and grow by draw AND 3.
    unsigned seed = 2024;
    gameSeed(seed);
    int columnDraw[BOARD_COLS], delays[5];
    for (int c = 0; c < BOARD_COLS; c++) {
        columnDraw[c] = gameRand();
        if (c != 3)
            continue;
        int d = columnDraw[c] & 7;
        for (int& delay : delays) {
            delay = d;
            d += gameRand() & 3;
        }
    }
    int next = gameRand();
    gameSeed(seed);
    tick();
    EXPECT_EQ(gameRand(), next);
    ASSERT_EQ(curTrans, 0);
    ASSERT_EQ(curMove, 5) << "every fruit above the emptied cell falls at once";
    for (int i = 0; i < curMove; i++) {
        EXPECT_EQ(animMove[i].startRow, 4 - i) << "the lowest fruit first";
        EXPECT_EQ(animMove[i].value, 5 - i);
        EXPECT_EQ(animMove[i].delay, delays[i]) << i;
        EXPECT_EQ(animMove[i].pixels, 0);
    }
    for (int r = 0; r <= 5; r++)
        EXPECT_EQ(currentLevel[r][3], 0);
    EXPECT_EQ(currentCount, nonEmptyCells() + curMove) << "falling fruits still count";
    settle();
    EXPECT_EQ(live(), bottomRows({"2.......", "2..1....", "2..2....", "2..3....", "2..4....", "2..5....",
                                  "2..2....", "2..3....", "2..4....", "2..5...."}));
    EXPECT_EQ(currentCount, 19);
}

TEST_F(Board, EmptyCellWaitsWhileAMorphAboveItRuns)
{
    load(bottomRows({"..5.....", "..2.....", "..4.....", "..3.....", "..1....."}));
    ASSERT_EQ(switchTile(2, 9, 1, 0), 1);    // empties on tick 32
    ASSERT_EQ(switchTile(2, 7, 2, 20), 2);   // 4 -> 2 on tick 21 + 63
    int t = 0;
    while (currentLevel[9][2] != 0) {
        tick();
        t++;
    }
    EXPECT_EQ(t, 32);
    for (; t < 83; t++) {
        tick();
        ASSERT_EQ(curMove, 0) << "tick " << t + 1;
    }
    EXPECT_EQ(currentLevel[9][2], 0);
    EXPECT_EQ(currentLevel[7][2], 4);
    tick();
    EXPECT_EQ(curTrans, 0);
    EXPECT_EQ(currentLevel[7][2], 0) << "it falls as soon as its morph completes";
    EXPECT_EQ(curMove, 4);
    settle();
    EXPECT_EQ(live(), bottomRows({"........", "..5.....", "..2.....", "..2.....", "..3....."}));
}

TEST_F(Board, GapsOfTheStartBoardCloseWithTheFirstCompletedMorph)
{
    load(bottomRows({"4.......", "3.......", "......3.", "......2."}));   // column 0 floats two rows up
    ASSERT_EQ(pick(6, 9), 2);
    settle();
    EXPECT_EQ(live(), bottomRows({"4.......", "3.....2."}));
}

// Start boards with gaps, found by a search over random ones: the first completed morph fills the
// gaps with falls from several settling passes, and an upper fruit can start falling before
// the fruit below it. Every fruit must still come to rest, in its order, for any delays drawn.
// Where the fruits of a start board must rest after one pick: the picked fruit two kinds lower,
// its neighbours one, then every column closed up from the bottom in its order.
Grid pickedAndClosedUp(const Grid& start, Pick p)
{
    Grid g = start;
    auto lower = [&](int column, int row, int steps) {
        if (column >= 0 && column < BOARD_COLS && row >= 0 && row < BOARD_ROWS) {
            uint8_t& v = g[size_t(row)][size_t(column)];
            v = uint8_t(v > steps ? v - steps : 0);
        }
    };
    lower(p.column, p.row, 2);
    lower(p.column - 1, p.row, 1);
    lower(p.column + 1, p.row, 1);
    lower(p.column, p.row - 1, 1);
    lower(p.column, p.row + 1, 1);
    Grid closed{};
    for (int c = 0; c < BOARD_COLS; c++)
        for (int r = BOARD_ROWS - 1, to = BOARD_ROWS - 1; r >= 0; r--)
            if (g[size_t(r)][size_t(c)])
                closed[size_t(to--)][size_t(c)] = g[size_t(r)][size_t(c)];
    return closed;
}

struct GapCase {
    const char* what;
    const char* rows[BOARD_ROWS];   // top first
    Pick pick;
};

const GapCase gapCases[] = {
    {"two columns, the picked one loses its bottom fruit",
     {".1......", "........", ".3......", "54......", ".4......", "23......", ".1......", ".5......", "43......",
      "11......"},
     {1, 8}},
    {"one column, a gap at the bottom",
     {"4.......", "5.......", "........", "4.......", "4.......", "2.......", "5.......", "3.......", "5.......",
      "........"},
     {0, 6}},
    {"one column, gaps at the top and the bottom",
     {"3.......", "........", "4.......", "3.......", "4.......", "1.......", "2.......", "2.......", "1.......",
      "........"},
     {0, 2}},
    {"a fruit floating beside the picked column",
     {".3......", "........", "23......", ".5......", ".4......", "3.......", "44......", ".2......", "52......",
      "2......."},
     {1, 3}},
    {"three columns",
     {"........", "3.......", "........", "225.....", "5.......", "5.......", "3.2.....", "154.....", "32......",
      "........"},
     {0, 4}},
    {"the top fruit picked",
     {"13......", ".1......", "12......", "45......", ".2......", "24......", ".5......", ".5......", "........",
      ".1......"},
     {1, 1}},
};

TEST_F(Board, GappedStartBoardsKeepEveryFruitInItsOrder)
{
    for (const GapCase& c : gapCases) {
        SCOPED_TRACE(c.what);
        Grid start{};
        for (int r = 0; r < BOARD_ROWS; r++)
            for (int k = 0; k < BOARD_COLS; k++)
                start[size_t(r)][size_t(k)] = uint8_t(c.rows[r][k] == '.' ? 0 : c.rows[r][k] - '0');
        Grid expect = pickedAndClosedUp(start, c.pick);
        for (unsigned seed = 1; seed <= 64; seed++) {
            SCOPED_TRACE(seed);
            load(start);
            gameSeed(seed);
            ASSERT_GT(pick(c.pick.column, c.pick.row), 0);
            settle();
            ASSERT_EQ(curTrans + curMove, 0);
            EXPECT_EQ(currentCount, nonEmptyCells());
            EXPECT_EQ(live(), expect);
        }
    }
}

TEST_F(Board, FallsOnGaplessBoardsNeverWaitForEachOther)
{
    // Every fall record moves a pixel in every tick once its delay has run out, and lands on a row
    // boundary: settling a gapless board keeps its timing however the falls are ordered.
    gameSeed(4242);
    int falls = 0;
    for (int round = 0; round < 200; round++) {
        Grid start{};
        for (int k = 0; k < BOARD_COLS; k++) {
            int h = gameRand() % (BOARD_ROWS + 1);
            for (int y = 0; y < h; y++)
                start[size_t(BOARD_ROWS - 1 - y)][size_t(k)] = uint8_t(1 + gameRand() % FRUIT_KINDS);
        }
        load(start);
        for (int p = 0; p < 6; p++) {
            std::vector<Pick> cells;
            for (int r = 0; r < BOARD_ROWS; r++)
                for (int k = 0; k < BOARD_COLS; k++)
                    if (currentLevel[r][k])
                        cells.push_back({k, r});
            if (cells.empty())
                break;
            Pick at = cells[size_t(gameRand()) % cells.size()];
            ASSERT_GT(pick(at.column, at.row), 0);
            while (curTrans > 0)
                tick();
            while (curMove > 0) {
                std::vector<FallRecord> before(animMove, animMove + curMove);
                tick();
                for (const FallRecord& f : before) {
                    const FallRecord* now = nullptr;
                    for (int i = 0; i < curMove; i++)
                        if (animMove[i].column == f.column && animMove[i].startRow == f.startRow)
                            now = &animMove[i];
                    if (!now) {
                        ASSERT_EQ(f.delay, 0);
                        ASSERT_EQ((f.pixels + 1) % 16, 0) << "lands on a row boundary";
                        falls++;
                    } else if (f.delay > 0) {
                        ASSERT_EQ(now->delay, f.delay - 1);
                        ASSERT_EQ(now->pixels, f.pixels);
                    } else {
                        ASSERT_EQ(now->pixels, f.pixels + 1) << "column " << f.column << " row " << f.startRow;
                    }
                }
            }
            ASSERT_EQ(currentCount, nonEmptyCells());
        }
    }
    EXPECT_GT(falls, 500);
}

TEST_F(Board, SolvedOnlyOnceTheLastFallHasLanded)
{
    load(bottomRows({"3.......", "1......."}), bottomRows({"2......."}));
    EXPECT_EQ(haveMadeit(), 0);
    ASSERT_EQ(pick(0, 9), 1);
    int ticks = 0;
    bool sawFall = false;
    while (curTrans > 0 || curMove > 0) {
        EXPECT_EQ(haveMadeit(), 0) << "tick " << ticks;
        sawFall |= curMove > 0;
        tick();
        ticks++;
    }
    EXPECT_TRUE(sawFall);
    EXPECT_EQ(haveMadeit(), 1) << "on the first tick after the fall lands";

    // The cells still equal the target, but another fruit is on its way down.
    ASSERT_GT(addMove(2, 5, 0, 3), 0);
    EXPECT_EQ(haveMadeit(), 0);
}

TEST_F(Board, TargetIsReadInPlaceFromTheLevelRecord)
{
    Grid target = bottomRows({"12345...", "5.4.3.2."});
    load(bottomRows({"11111111"}), target);
    for (int r = 0; r < BOARD_ROWS; r++)
        for (int c = 0; c < BOARD_COLS; c++)
            EXPECT_EQ(targetCell(r, c), target[size_t(r)][size_t(c)]);
    EXPECT_EQ(targetCell(10, 0), 0);
    EXPECT_EQ(targetCell(0, -1), 0);
}

}  // namespace
