/*
 * Tests the built level file and the code that generates, solves, replays, encodes and prints
 * levels. Some tests run the level tool as a command and match its text and exit status, while
 * others read the records and call the level functions directly. Randomised tests set two
 * independent routes against each other: the compact board of settlePicks against the game code,
 * and the solver against an exhaustive search. A level must be installed before playLevel can run
 * it, and liveBoard is read only after that. Installed levels are state shared by the whole
 * process, so the fixture frees them after each test.
 */
#include "content/levels/levelfile.h"
#include "content/levels/levelgen.h"
#include "content/levels/levelplay.h"
#include "content/levels/levelsolve.h"
#include "support/command.h"
#include "support/harness.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {

// The level file in the run directory. Tests only read it, and broken variants are written to
// scratch paths, so one test cannot spoil the input of another.
const std::string RUN_LEVELS = std::string(ZESTREL_RUN_DIR) + "/data/levels.bin";

// Runs the level tool; its standard output and error (or only the output), and its exit
// status in status.
std::string runTool(const std::string& args, int* status, bool withErrors = true)
{
    return runBuildTool("zestrel-levels", args, status, withErrors);
}

// Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a value.
// After a failed read the caller still carries on with whatever records holds, so a test that
// indexes by a fixed stage should assert the size first.
std::vector<LevelRecord> runLevels()
{
    std::vector<LevelRecord> records;
    std::string why;
    EXPECT_EQ(readLevelFile(RUN_LEVELS, records, why), 0) << why;
    return records;
}

// Binary mode keeps the bytes exactly as stored on each platform. A file that cannot be opened
// gives an empty result, not an error.
Bytes fileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Flips left and right only. The board is copied first, so the caller's grid stays as it was.
Grid mirror(const Grid& g)
{
    Grid m = g;
    for (auto& row : m)
        std::reverse(row.begin(), row.end());
    return m;
}

// The bottom rows of a board, top first; '.' is empty, and a row may run past the right edge.
Grid bottomRowsOf(const std::vector<std::string>& rows)
{
    // Value-initialised, so every cell that the strings do not cover is 0, which means empty.
    Grid g{};
    // The row that the first string lands on. With 10 board rows and three strings it is 7, so the
    // last string fills row 9, the bottom. There must be no more strings than board rows, or this
    // goes negative.
    int first = BOARD_ROWS - int(rows.size());
    for (size_t k = 0; k < rows.size(); k++)
        for (int c = 0; c < BOARD_COLS && c < int(rows[k].size()); c++)
            g[size_t(first) + k][size_t(c)] = uint8_t(rows[k][size_t(c)] == '.' ? 0 : rows[k][size_t(c)] - '0');
    return g;
}

// A settled random board: column heights and kinds from the generator.
Grid randomBoard(std::mt19937& rng, int columns, int maxHeight, int maxValue)
{
    // Heights run from 0 to maxHeight inclusive and kinds from 1 to maxValue. Each column is
    // filled upward from the bottom row, so nothing floats. maxHeight must not exceed BOARD_ROWS
    // and columns must not exceed BOARD_COLS. Changing the number or order of the generator calls
    // changes every board that a fixed seed gives.
    Grid g{};
    for (int c = 0; c < columns; c++) {
        int h = int(rng() % unsigned(maxHeight + 1));
        for (int y = 0; y < h; y++)
            g[size_t(BOARD_ROWS - 1 - y)][size_t(c)] = uint8_t(1 + rng() % unsigned(maxValue));
    }
    return g;
}

// A board with gaps: each cell of the first columns holds a fruit by chance, so fruits float.
Grid gappedBoard(std::mt19937& rng, int columns, int maxValue)
{
    // Only the five lowest rows are used, each cell with an even chance of holding a fruit. The
    // rows above stay empty, which keeps the number of possible picks small enough for the
    // exhaustive search.
    Grid g{};
    for (int c = 0; c < columns; c++)
        for (int r = BOARD_ROWS - 5; r < BOARD_ROWS; r++)
            if (rng() % 2)
                g[size_t(r)][size_t(c)] = uint8_t(1 + rng() % unsigned(maxValue));
    return g;
}

// Picks on fruit, chosen one after another on the compact board so each is legal there.
std::vector<Pick> randomPicks(std::mt19937& rng, const Grid& start, int count)
{
    // May hold fewer picks than count, because the loop stops when the board runs empty. An empty
    // start gives no picks at all, so callers skip that round.
    std::vector<Pick> picks;
    Grid g = start;
    for (int k = 0; k < count; k++) {
        std::vector<Pick> cells;
        for (int r = 0; r < BOARD_ROWS; r++)
            for (int c = 0; c < BOARD_COLS; c++)
                if (g[size_t(r)][size_t(c)])
                    cells.push_back({c, r});
        if (cells.empty())
            break;
        picks.push_back(cells[rng() % cells.size()]);
        // The board is settled before the next choice, so each pick names a cell as it stands
        // after the earlier picks, not on the start board. Legality is not asked for, since the
        // cell was just seen to hold a fruit.
        g = settlePicks(g, {picks.back()}, nullptr);
    }
    return picks;
}

// TearDown also runs after a failed ASSERT has left the test body early, so installed levels do
// not leak into the next test.
class LevelTool : public ::testing::Test {
protected:
    void TearDown() override { freeLevels(); }
};

TEST_F(LevelTool, TheBuiltLevelSetVerifiesThroughTheGameCode)
{
    // Starts at a value that is neither success nor an expected failure, so a run that never sets
    // it cannot pass the check.
    int status = -1;
    std::string out = runTool("verify " + RUN_LEVELS, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("120 levels, 120 OK, 0 failed"), std::string::npos) << out;
    EXPECT_NE(out.find("stage 1: OK, 1 picks"), std::string::npos);
    EXPECT_NE(out.find("stage 120: OK, 12 picks"), std::string::npos);
}

// One way to damage a single record, and the words that verify must then print for it. The lambdas
// in the table capture nothing, which is what lets them convert to the plain function pointer.
struct Breakage {
    const char* what;
    int stage;                                  // counted from 1
    void (*breakIt)(LevelRecord& rec);
    // Looked for only within the failure line of the damaged stage.
    const char* reason;
};

// The edits rely on the record layout. Start cell (c,r) is byte LEVEL_ROW_BYTES * r + c, and its
// target cell lies LEVEL_TARGET_OFFSET further on. From LEVEL_BOARD_BYTES on, the picks follow as
// column and row pairs up to LEVEL_SOLUTION_END, so offset 0 there is the first pick's column and
// offset 3 the second pick's row.
const Breakage breakages[] = {
    {"a solution column moved off the board", 37, [](LevelRecord& r) { r[LEVEL_BOARD_BYTES] = 9; },
     "pick 1 (9,"},
    {"a target cell changed", 5, [](LevelRecord& r) { r[LEVEL_ROW_BYTES * 9 + LEVEL_TARGET_OFFSET + 7] ^= 1; },
     "differs from the target"},
    {"a start cell holding 6", 64, [](LevelRecord& r) { r[LEVEL_ROW_BYTES * 9] = 6; }, "holds 6"},
    {"a start fruit lifted off its column", 2, [](LevelRecord& r) { r[0] = 3; }, "(0,0) floats above an empty cell"},
    {"the target made equal to the start", 90,
     [](LevelRecord& r) {
         // Copies all start cells over the target cells of the same record. The picks stay in
         // place, so the record is refused for its equal boards and not for a missing solution.
         for (int row = 0; row < BOARD_ROWS; row++)
             for (int c = 0; c < BOARD_COLS; c++)
                 r[size_t(LEVEL_ROW_BYTES * row + LEVEL_TARGET_OFFSET + c)] = r[size_t(LEVEL_ROW_BYTES * row + c)];
     },
     "the target equals the start"},
    {"a solution cut to nothing", 11, [](LevelRecord& r) { r[LEVEL_BOARD_BYTES] = LEVEL_SOLUTION_END; },
     "no stored solution"},
    {"a second pick moved to an empty cell", 12, [](LevelRecord& r) { r[LEVEL_BOARD_BYTES + 3] = 0; },
     "is on an empty cell"},
};

// Joins the fixture with the parameter source, so the parameterised cases get the same clean-up as
// the plain tests.
class BrokenCopy : public LevelTool, public ::testing::WithParamInterface<Breakage> {};

TEST_P(BrokenCopy, VerifyNamesTheBrokenLevelAndFails)
{
    const Breakage& b = GetParam();
    std::vector<LevelRecord> records = runLevels();
    // Must be fatal: the next step indexes by stage, and a short list would be read past its end.
    ASSERT_EQ(records.size(), size_t(LEVEL_SET_SIZE));
    b.breakIt(records[size_t(b.stage - 1)]);
    std::string path = scratchPath("broken_levels.bin");
    // The edit is made on the plain record and the whole set is encoded again, so the damage stays
    // within one level instead of spreading through the scrambled bytes.
    ASSERT_EQ(writeBytes(path, encodeLevelFile(records)), 0);
    int status = -1;
    std::string out = runTool("verify " + path, &status);
    EXPECT_EQ(status, 1);
    std::string line = "stage " + std::to_string(b.stage) + ": FAILED: ";
    size_t at = out.find(line);
    ASSERT_NE(at, std::string::npos) << out;
    // Cuts out the one line for this stage. Searching the whole output would also accept the right
    // reason printed for the wrong stage.
    std::string failure = out.substr(at, out.find('\n', at) - at);
    EXPECT_NE(failure.find(b.reason), std::string::npos) << failure;
    // The other 119 levels must still pass, which shows that verify goes on after a failure and
    // does not blame the neighbours.
    EXPECT_NE(out.find("120 levels, 119 OK, 1 failed"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenCopy, ::testing::ValuesIn(breakages));

TEST_F(LevelTool, ChangedScrambledBytesNameTheLevelsTheyBreak)
{
    // Each plain byte is keyed with the one before it, so one changed byte changes every byte
    // after it; the same change in the next byte as well cancels out and leaves one byte changed.
    const long at = 1 + 79 * LEVEL_RECORD_SIZE + LEVEL_BOARD_BYTES;   // stage 80's first pick column
    // The stages expected to fail run from 80 to lastFailed. For one byte that is 80 to 120, or 41
    // stages, which leaves the 79 before them OK.
    struct Case { const char* what; int bytes; const char* summary; int lastFailed; };
    const Case cases[] = {
        {"one byte: stage 80 and every stage after it", 1, "120 levels, 79 OK, 41 failed", 120},
        {"two bytes, the same change: stage 80 alone", 2, "120 levels, 119 OK, 1 failed", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read afresh for each case, so the flips of the first case are not carried into the
        // second.
        Bytes file = fileBytes(RUN_LEVELS);
        // One byte stands ahead of the records, which is why the offset above starts with 1. A
        // different size would mean that the offset points at some other field.
        ASSERT_EQ(file.size(), size_t(1 + LEVEL_SET_SIZE * LEVEL_RECORD_SIZE));
        for (int k = 0; k < c.bytes; k++)
            file[size_t(at + k)] ^= 0x80;   // a top bit sends the pick column off the board
        std::string path = scratchPath("flipped_levels.bin");
        ASSERT_EQ(writeBytes(path, file), 0);
        int status = -1;
        std::string out = runTool("verify " + path, &status);
        EXPECT_EQ(status, 1);
        std::vector<int> failed;
        std::string line, last;
        std::istringstream lines(out);
        while (std::getline(lines, line)) {
            int stage = 0;
            // sscanf returns 1 as soon as the number is read, even when the text after it does not
            // match, so a line such as "stage 3: OK" also gives 1. The separate search for ":
            // FAILED: " is what tells failures from passes.
            if (sscanf(line.c_str(), "stage %d: FAILED", &stage) == 1 && line.find(": FAILED: ") != std::string::npos)
                failed.push_back(stage);
            // Stage 80 must fail for its pick column, not merely fail. Later stages may give other
            // reasons, so only their numbers are gathered.
            if (line.rfind("stage 80: ", 0) == 0) {
                EXPECT_EQ(line.rfind("stage 80: FAILED: pick 1 (", 0), 0u) << line.substr(0, 80);
                EXPECT_NE(line.find(") is outside the board"), std::string::npos) << line.substr(0, 80);
            }
            // After the loop this holds the final line without its newline, so the comparison
            // below also proves that nothing is printed after the summary.
            last = line;
        }
        EXPECT_EQ(last, c.summary);
        // Comparing whole lists checks the order too, and catches a stage reported twice or left
        // out.
        std::vector<int> expect;
        for (int stage = 80; stage <= c.lastFailed; stage++)
            expect.push_back(stage);
        EXPECT_EQ(failed, expect);
    }
}

TEST_F(LevelTool, CommandLineMistakesAreReported)
{
    // Status 2 stands for a mistake in the command line and 1 for a file that cannot be used. The
    // usage flag tells whether the output has to mention --help.
    struct Case { const char* what; std::string args; int status; const char* says; bool usage; };
    std::string missing = scratchPath("no_such_levels.bin");
    const Case cases[] = {
        {"no command", "", 2, "usage: zestrel-levels generate FILE", true},
        {"unknown command", "frobnicate x", 2, "usage: zestrel-levels generate FILE", true},
        {"help with more words", "--help x", 2, "usage: zestrel-levels generate FILE", true},
        {"a file too many", "verify a b", 2, "usage: zestrel-levels generate FILE", true},
        {"stage past the last", "show " + RUN_LEVELS + " 121", 2, "stage must be 1 to 120", true},
        {"stage zero", "solve " + RUN_LEVELS + " 0", 2, "stage must be 1 to 120", true},
        {"bad depth", "solve " + RUN_LEVELS + " 3 --depth 0", 2, "usage: zestrel-levels generate FILE", true},
        {"unknown option", "stats " + RUN_LEVELS + " --fast", 2, "usage: zestrel-levels generate FILE", true},
        {"missing file", "verify " + missing, 1, "cannot be read", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int status = -1;
        std::string out = runTool(c.args, &status);
        EXPECT_EQ(status, c.status) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        // Compares two truth values, so it works both ways: a bad command line must point to the
        // help, and an unreadable file must not.
        EXPECT_EQ(out.find("--help") != std::string::npos, c.usage) << out;
        // Runs the tool a second time with standard output alone. This overwrites status, so it
        // has to come after the status check.
        EXPECT_EQ(runTool(c.args, &status, false).find("usage"), std::string::npos) << "mistakes go to standard error";
    }
}

TEST_F(LevelTool, HelpPrintsTheUsageAndSucceeds)
{
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        int status = -1;
        // Leaving out standard error proves that requested help goes to standard output, unlike
        // the usage text after a mistake.
        std::string out = runTool(flag, &status, false);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out.rfind("usage: zestrel-levels generate FILE\n", 0), 0u) << out;
        EXPECT_NE(out.find("zestrel-levels stats FILE"), std::string::npos) << out;
    }
}

// The expected text is tied to the generated content of stage 1, so a change to the generator that
// alters this stage also needs new strings here.
TEST_F(LevelTool, ShowPrintsBothBoardsAndThePicks)
{
    int status = -1;
    std::string out = runTool("show " + RUN_LEVELS + " 1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("stage 1: 1 picks"), std::string::npos) << out;
    EXPECT_NE(out.find("  ..3333..  ..2123..  8"), std::string::npos) << out;
    EXPECT_NE(out.find("solution 3,8"), std::string::npos) << out;
}

TEST_F(LevelTool, DecodeThenEncodeGivesBackTheSameFile)
{
    std::string text = scratchPath("levels_round.txt"), bin = scratchPath("levels_round.bin");
    int status = -1;
    runTool("decode " + RUN_LEVELS + " " + text, &status);
    // Fatal, because the encode step reads the text that this step wrote.
    ASSERT_EQ(status, 0);
    std::string out = runTool("encode " + text + " " + bin, &status);
    ASSERT_EQ(status, 0) << out;
    // A byte-for-byte match shows that the text form loses nothing: boards, picks and their order
    // all come back.
    EXPECT_EQ(fileBytes(bin), fileBytes(RUN_LEVELS));
}

TEST_F(LevelTool, TextFormatReportsTheLineAndTheFault)
{
    const std::string rows = "........ ........\n........ ........\n........ ........\n........ ........\n"
                             "........ ........\n........ ........\n........ ........\n........ ........\n"
                             "........ ........\n";
    struct Case { const char* what; std::string text; const char* why; };
    // The large numbers are picked to look legal if cut to 32 bits: 4294967297 would become 1 and
    // 4294967305 would become 9. They must be refused and not wrapped onto the board. The error
    // quotes the pick as written, which a check after conversion could not do.
    const Case cases[] = {
        {"board row before a level", "# x\n..1..... ........\n", "line 2: expected 'level'"},
        {"nine rows", "level 1\n" + rows + "solution 1,9\n", "line 11: a level needs 10 board rows"},
        {"a 6 on the board", "level\n" + rows + "..6..... ........\nsolution\n", "line 11: cells are"},
        {"short row", "level\n" + rows + "..1.... ........\nsolution\n", "line 11: a board row is"},
        {"pick off the board", "level\n" + rows + "........ ........\nsolution 8,1\n", "line 12: bad pick '8,1'"},
        {"pick missing its row", "level\n" + rows + "........ ........\nsolution 3\n", "line 12: bad pick '3'"},
        {"column past the range of int", "level\n" + rows + "........ ........\nsolution 0,9 4294967297,8\n",
         "line 12: bad pick '4294967297,8'"},
        {"row past the range of int", "level\n" + rows + "........ ........\nsolution 1,4294967305\n",
         "line 12: bad pick '1,4294967305'"},
        {"a long run of digits", "level\n" + rows + "........ ........\nsolution 1,99999999999999999999\n",
         "line 12: bad pick"},
        {"a negative row", "level\n" + rows + "........ ........\nsolution 1,-0\n", "line 12: bad pick '1,-0'"},
        {"a signed column", "level\n" + rows + "........ ........\nsolution +1,8\n", "line 12: bad pick '+1,8'"},
        {"a space inside a pick", "level\n" + rows + "........ ........\nsolution 1, 8\n", "line 12: bad pick '1,'"},
        {"no solution line", "level\n" + rows + "........ ........\n", "the last level has no solution line"},
        {"nothing at all", "# only a comment\n", "no levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<LevelRecord> records;
        std::string why;
        EXPECT_EQ(levelsFromText(c.text, records, why), -1);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    std::vector<LevelRecord> records;
    std::string why;
    // The accepted form: no number after "level", and 0 as well as a dot for an empty cell. The
    // target holds a 2 although the start has only a 1 and a 5, so reading the text checks its
    // form, not whether the picks solve the level.
    ASSERT_EQ(levelsFromText("level\n" + rows + "0...1..5 ..2.....\nsolution 4,09 0,9\n", records, why), 0) << why;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(startGrid(records[0])[9][4], 1);
    EXPECT_EQ(startGrid(records[0])[9][7], 5);
    EXPECT_EQ(targetGrid(records[0])[9][2], 2);
    std::vector<Pick> picks = solutionOf(records[0]);
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[0].row, 9) << "leading zeros are allowed";
    EXPECT_EQ(picks[1].column, 0);
    EXPECT_EQ(picks[1].row, 9);
}

TEST_F(LevelTool, DecodeRefusesLevelsTheTextFormCannotHold)
{
    // What decode writes must encode again; a cell above 5 or a pick off the board cannot.
    struct Case { const char* what; void (*breakIt)(LevelRecord& rec); const char* says; };
    // Each edit sits just where the message must point. Byte 2 of row 9 is start cell (2,9), the
    // first target byte of row 4 is target cell (0,4), and a pick row of 10 is one past the last
    // row.
    const Case cases[] = {
        {"a start cell of 6", [](LevelRecord& r) { r[LEVEL_ROW_BYTES * 9 + 2] = 6; },
         "stage 7: start cell (2,9) holds 6"},
        {"a target cell of 200", [](LevelRecord& r) { r[LEVEL_ROW_BYTES * 4 + LEVEL_TARGET_OFFSET] = 200; },
         "stage 7: target cell (0,4) holds 200"},
        {"a pick off the board", [](LevelRecord& r) { r[LEVEL_BOARD_BYTES + 1] = 10; },
         "stage 7: pick 1 ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<LevelRecord> records = runLevels();
        ASSERT_GE(records.size(), 7u);
        // Index 6 is stage 7, the stage named in the expected messages, and the reason for asking
        // for at least seven records.
        c.breakIt(records[6]);
        std::string bin = scratchPath("undecodable.bin"), text = scratchPath("undecodable.txt");
        ASSERT_EQ(writeBytes(bin, encodeLevelFile(records)), 0);
        // Removes text left by an earlier case or an earlier run; otherwise the last check would
        // find the old file and fail.
        std::remove(text.c_str());
        int status = -1;
        std::string out = runTool("decode " + bin + " " + text, &status);
        EXPECT_EQ(status, 1) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_FALSE(std::ifstream(text).good()) << "no text is written";
    }
}

TEST_F(LevelTool, GenerationIsRepeatableAndIsWhatTheBuildWrote)
{
    LevelSetStats first, second;
    // Generating twice in one process catches state that leaks from one run into the next, such as
    // a random generator that is not seeded again.
    std::vector<LevelRecord> a = generateLevelSet(&first);
    std::vector<LevelRecord> b = generateLevelSet(&second);
    ASSERT_EQ(a.size(), size_t(LEVEL_SET_SIZE));
    EXPECT_EQ(a, b);
    // Ties the generator linked into this test to the file on disk, so a level file left over from
    // before a generator change fails here.
    EXPECT_EQ(encodeLevelFile(a), fileBytes(RUN_LEVELS));
    EXPECT_EQ(first.proven, LEVEL_SET_SIZE) << "every stored solution is proven shortest";
    EXPECT_EQ(first.proven, second.proven);
}

TEST_F(LevelTool, LevelSetRampsUpAndNoTwoLevelsAreAlike)
{
    std::vector<LevelRecord> records = runLevels();
    ASSERT_EQ(records.size(), size_t(LEVEL_SET_SIZE));
    // Each stage must need as many picks as the one before or one more. Together with the start at
    // 1 and the final check for 12, this means that every length from 1 to 12 occurs.
    int previous = 1;
    for (size_t i = 0; i < records.size(); i++) {
        SCOPED_TRACE(i + 1);
        Grid start = startGrid(records[i]), target = targetGrid(records[i]);
        int picks = int(solutionOf(records[i]).size());
        EXPECT_GE(picks, previous) << "never easier than the stage before";
        EXPECT_LE(picks, previous + 1) << "one more pick at a time";
        previous = picks;
        EXPECT_NE(start, target);
        if (i < 6) {
            EXPECT_EQ(picks, 1);
            EXPECT_LE(fruitCount(start), 20) << "first stages are sparse";
            EXPECT_LE(kindCount(start), 2);
        }
        if (i >= 100) {
            EXPECT_GE(fruitCount(start), 30) << "last stages fill the board";
        }
        // Compares each stage with all earlier ones, so each pair is met once: 7140 pairs for 120
        // stages.
        for (size_t j = 0; j < i; j++) {
            Grid other = startGrid(records[j]);
            EXPECT_NE(other, start) << "same start as stage " << j + 1;
            EXPECT_NE(other, mirror(start)) << "mirrored start of stage " << j + 1;
            EXPECT_NE(targetGrid(records[j]), target) << "same target as stage " << j + 1;
        }
    }
    EXPECT_EQ(previous, 12);
    EXPECT_GE(rampPicks(LEVEL_SET_SIZE - 1), 12);
}

TEST_F(LevelTool, SimilarityCountsSharedFruitUnderShiftsAndMirrors)
{
    Grid base = bottomRowsOf({"..3.....", ".2441...", "5333222."});   // 12 fruits
    Grid shifted = bottomRowsOf({"...3....", "..2441..", ".5333222"});
    Grid pastEdge = bottomRowsOf({"....3...", "...2441.", "..5333222"});   // the last 2 is cut off
    Grid fewer = bottomRowsOf({"........", ".2441...", "5333222."});
    // The fives lie in the two upper rows, while the only 5 of the base is in the bottom row. No
    // sideways shift or mirror brings them together, but a shift downward would, so the expected 0
    // also shows that boards are not moved up or down.
    Grid other = bottomRowsOf({"......5.", "....5.5.", "........"});
    struct Case { const char* what; Grid b; int percent; };
    // Percentages are cut, not rounded: 11 shared of 12 is 91.67 and counts as 91. The board
    // pushed past the edge also keeps 11 of its 12 fruits, which gives the same figure.
    const Case cases[] = {
        {"the same board", base, 100},
        {"moved a column right", shifted, 100},
        {"moved two columns right, a fruit past the edge", pastEdge, 91},
        {"mirrored", mirror(base), 100},
        {"mirrored and moved", mirror(shifted), 100},
        {"one fruit fewer", fewer, 91},                 // 11 shared of 12
        {"nothing shared", other, 0},
        {"an empty board", Grid{}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(boardSimilarity(base, c.b), c.percent);
        EXPECT_EQ(boardSimilarity(c.b, base), c.percent) << "symmetric";
    }
    // A stage is as close as the closer of its two boards.
    LevelRecord a = makeRecord(base, other, {}), b = makeRecord(fewer, Grid{}, {});
    // The starts are 91 alike and the targets 0, so the stage counts as 91. In the next check it
    // is the targets that agree, mirrored, which gives 100.
    EXPECT_EQ(stageSimilarity(a, b), 91);
    EXPECT_EQ(stageSimilarity(makeRecord(other, base, {}), makeRecord(Grid{}, mirror(base), {})), 100);
}

TEST_F(LevelTool, NoTwoStagesAreNearlyAlike)
{
    std::vector<LevelRecord> records = runLevels();
    ASSERT_EQ(records.size(), size_t(LEVEL_SET_SIZE));
    // Worked out here from the records, then looked for in the tool's own output, so the figure
    // printed by stats is checked and not just its presence.
    int closest = 0;
    for (size_t i = 0; i < records.size(); i++)
        for (size_t j = 0; j < i; j++) {
            int alike = stageSimilarity(records[j], records[i]);
            EXPECT_LE(alike, MAX_STAGE_SIMILARITY) << "stages " << j + 1 << " and " << i + 1;
            closest = std::max(closest, alike);
        }
    int status = -1;
    std::string out = runTool("stats " + RUN_LEVELS, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find(", " + std::to_string(closest) + "% alike (the generator allows 50%)"), std::string::npos)
        << out;
}

TEST_F(LevelTool, SecondHalfAsksForMoreKindsAndForPicksThatAreNotFullCrosses)
{
    std::vector<LevelRecord> records = runLevels();
    ASSERT_EQ(records.size(), size_t(LEVEL_SET_SIZE));
    int lastKinds = 0, bySearch = 0, bySearchSecondHalf = 0;
    for (size_t i = 0; i < records.size(); i++) {
        Grid start = startGrid(records[i]), target = targetGrid(records[i]);
        int stored = int(solutionOf(records[i]).size());
        // Sums the kinds over the last 40 stages, so the limit of 4 * 40 = 160 demands an average
        // of four while single stages may show fewer.
        if (i >= records.size() - 40)
            lastKinds += kindCount(start);
        // Below the stored length the counting bound leaves room: some pick of every shortest
        // solution removes less than a full cross, and only the search shows the length is needed.
        if (picksLowerBound(start, target) < stored) {
            bySearch++;
            // The comparison adds 1 for stages in the second half and 0 for the others.
            bySearchSecondHalf += i >= records.size() / 2;
        }
    }
    EXPECT_GE(lastKinds, 4 * 40) << "the last 40 stages show at least four kinds on average";
    EXPECT_GE(bySearch, 40);
    EXPECT_GE(bySearchSecondHalf, 30);
}

TEST_F(LevelTool, LastStagesDependOnTheOrderOfTheirPicks)
{
    std::vector<LevelRecord> records = runLevels();
    for (size_t i = records.size() - 10; i < records.size(); i++) {
        SCOPED_TRACE(i + 1);
        Grid start = startGrid(records[i]), target = targetGrid(records[i]);
        std::vector<Pick> picks = solutionOf(records[i]);
        int matters = 0;
        // Written as k + 1 < size because size - 1 would wrap round for an empty list. A list of n
        // picks has n - 1 neighbouring pairs.
        for (size_t k = 0; k + 1 < picks.size(); k++) {
            std::vector<Pick> swapped = picks;
            std::swap(swapped[k], swapped[k + 1]);
            bool legal = true;
            // The order of the two conditions counts: settlePicks must run first, since it sets
            // legal. A swap matters if it ends on another board or makes some pick illegal.
            if (settlePicks(start, swapped, &legal) != target || !legal)
                matters++;
        }
        // Doubling avoids a division that would round down. Twelve picks have 11 pairs, so at
        // least 6 must matter: 5 doubled is 10, which is too few.
        EXPECT_GE(matters * 2, int(picks.size()) - 1) << "at least half the neighbouring picks must keep their order";
        std::vector<Pick> reversed(picks.rbegin(), picks.rend());
        bool legal = true;
        EXPECT_TRUE(settlePicks(start, reversed, &legal) != target || !legal);
    }
}

TEST_F(LevelTool, CompactBoardEndsWhereTheGameCodeSettles)
{
    // A fixed seed gives the same boards on every run, so the round number in a failure message is
    // enough to reproduce it.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 150; round++) {
        SCOPED_TRACE(round);
        // Every third start has gaps, which the first pick fills.
        Grid start = round % 3 == 2 ? gappedBoard(rng, BOARD_COLS, FRUIT_KINDS)
                                    : randomBoard(rng, BOARD_COLS, BOARD_ROWS, FRUIT_KINDS);
        std::vector<Pick> picks = randomPicks(rng, start, 1 + round % 8);
        if (picks.empty())
            continue;
        // Starts as false so that the check passes only if settlePicks really reports the picks as
        // legal.
        bool legal = false;
        Grid end = settlePicks(start, picks, &legal);
        ASSERT_TRUE(legal);
        // Installs a set of one level, which is why playLevel is given index 0. The record's
        // target is the end found by the compact board, so the game code must arrive at that same
        // board to count the level as solved.
        ASSERT_EQ(installLevels({makeRecord(start, end, picks)}), 0);
        std::string why;
        EXPECT_EQ(playLevel(0, picks, why), 0) << why;
        EXPECT_EQ(liveBoard(), end);
    }
}

TEST_F(LevelTool, SolverFindsTheSameShortestLengthAsAnExhaustiveSearch)
{
    std::mt19937 rng(77);
    for (int round = 0; round < 60; round++) {
        SCOPED_TRACE(round);
        // At most 5 columns of 3 fruits, so 15 fruits and at most 15 choices per pick. That keeps
        // three picks tried in full within a few thousand boards.
        Grid start = randomBoard(rng, 5, 3, 3);
        // One to three picks, so the target is known to be reachable within the depth of the
        // search below. The shortest way may still be shorter than the picks that made it.
        std::vector<Pick> picks = randomPicks(rng, start, 1 + round % 3);
        if (picks.empty())
            continue;
        Grid target = settlePicks(start, picks, nullptr);
        // Every sequence of up to three picks, breadth first.
        int shortest = -1;
        std::vector<Grid> layer = {start};
        // Stops after the first depth that reaches the target. All shorter sequences have been
        // tried by then, which is what makes this depth the shortest.
        for (int depth = 1; depth <= 3 && shortest < 0; depth++) {
            std::vector<Grid> next;
            for (const Grid& g : layer)
                for (int r = 0; r < BOARD_ROWS; r++)
                    for (int c = 0; c < BOARD_COLS; c++) {
                        if (!g[size_t(r)][size_t(c)])
                            continue;
                        Grid child = settlePicks(g, {{c, r}}, nullptr);
                        if (child == target)
                            shortest = depth;
                        next.push_back(child);
                    }
            layer.swap(next);
        }
        ASSERT_GT(shortest, 0);
        EXPECT_LE(picksLowerBound(start, target), shortest) << "the bound never overestimates";
        EXPECT_GE(picksLowerBound(start, target), 1);
        SolveResult result = solveShortest(start, target, 3, 10000000);
        ASSERT_EQ(result.status, SOLVE_FOUND);
        EXPECT_EQ(int(result.picks.size()), shortest);
        // The solver also reports the greatest length it has ruled out. With a shortest solution
        // of 3 picks this must be 2.
        EXPECT_EQ(result.provenAbove, shortest - 1);
        bool legal = false;
        EXPECT_EQ(settlePicks(start, result.picks, &legal), target);
        EXPECT_TRUE(legal);
    }
}

// Length of the shortest pick sequence from start to target, trying every sequence of up to
// maxDepth picks breadth first; -1 when there is none.
int exhaustiveShortest(const Grid& start, const Grid& target, int maxDepth)
{
    // Holds pick sequences, not boards, beginning with the empty sequence. The empty one is never
    // compared with the target, so equal boards do not give 0; callers have to rule that case out.
    std::vector<std::vector<Pick>> layer = {{}};
    for (int depth = 1; depth <= maxDepth; depth++) {
        std::vector<std::vector<Pick>> next;
        for (const std::vector<Pick>& seq : layer) {
            // Replays the whole sequence from the start, and only the fruit on the resulting board
            // is tried as the next pick. This makes every longer sequence legal.
            Grid g = settlePicks(start, seq, nullptr);
            for (int r = 0; r < BOARD_ROWS; r++)
                for (int c = 0; c < BOARD_COLS; c++) {
                    if (!g[size_t(r)][size_t(c)])
                        continue;
                    std::vector<Pick> longer = seq;
                    longer.push_back({c, r});
                    // Returning at the first match is enough, since every sequence of a smaller
                    // length has already failed.
                    if (settlePicks(start, longer, nullptr) == target)
                        return depth;
                    next.push_back(longer);
                }
        }
        layer.swap(next);
    }
    return -1;
}

TEST_F(LevelTool, SolverMatchesAnExhaustiveSearchOnGappedStartBoards)
{
    // The first pick fills the gaps of every column, so it does not commute with later picks
    // however far apart they are.
    std::mt19937 rng(4711);
    int tried = 0;
    for (int round = 0; round < 150; round++) {
        SCOPED_TRACE(round);
        Grid start = gappedBoard(rng, 8, 4);
        std::vector<Pick> picks = randomPicks(rng, start, 1 + round % 3);
        if (picks.empty())
            continue;
        Grid target = settlePicks(start, picks, nullptr);
        // A target equal to the start needs no picks, which exhaustiveShortest does not report, so
        // such rounds are left out.
        if (target == start)
            continue;
        int shortest = exhaustiveShortest(start, target, 3);
        ASSERT_GT(shortest, 0);
        EXPECT_LE(picksLowerBound(start, target), shortest) << "the bound never overestimates";
        // Asks for one pick fewer than needed and demands a definite "none". Running out of nodes
        // would be another status and fail the test. For a shortest length of 1 the limit is 0.
        SolveResult below = solveShortest(start, target, shortest - 1, 10000000);
        EXPECT_EQ(below.status, SOLVE_NONE);
        SolveResult found = solveShortest(start, target, 3, 10000000);
        ASSERT_EQ(found.status, SOLVE_FOUND) << "no solution claimed, exhaustive search found " << shortest;
        EXPECT_EQ(int(found.picks.size()), shortest);
        EXPECT_EQ(found.provenAbove, shortest - 1);
        EXPECT_EQ(settlePicks(start, found.picks, nullptr), target);
        tried++;
    }
    // Guards against the skips above: without this the test could pass with hardly any board
    // compared.
    EXPECT_GT(tried, 100);

    // The level tool on a gapped level whose two picks must come in this order.
    std::string text = "level 1\n.......2 ........\n";
    // Rows 1 to 8 are empty, which makes ten board rows with the first and the last.
    for (int r = 1; r < 9; r++)
        text += "........ ........\n";
    // The 2 in column 7 floats at row 0, so it can be picked there only by the first pick. If 0,9
    // came first, every column would settle, the 2 would drop to row 8 above the 3, and 7,0 would
    // be an empty cell.
    text += "1......3 .......3\nsolution 7,0 0,9\n";
    std::string txt = scratchPath("gapped_order.txt"), bin = scratchPath("gapped_order.bin");
    ASSERT_EQ(writeBytes(txt, Bytes(text.begin(), text.end())), 0);
    int status = -1;
    runTool("encode " + txt + " " + bin, &status);
    ASSERT_EQ(status, 0);
    std::string out = runTool("solve " + bin + " 1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("shortest: 2 picks: 7,0 0,9"), std::string::npos) << out;
    EXPECT_NE(out.find("replayed in the game code: solves the level"), std::string::npos) << out;
    out = runTool("stats " + bin, &status);
    EXPECT_NE(out.find("proven shortest: 1 of 1 levels"), std::string::npos) << out;
}

TEST_F(LevelTool, SolverConfirmsStoredSolutionsOfTheSet)
{
    std::vector<LevelRecord> records = runLevels();
    // playLevel below takes a stage index into the installed set, so all records go in once before
    // the loop.
    ASSERT_EQ(installLevels(records), 0);
    for (int stage : {1, 9, 30, 61, 95, 120}) {
        SCOPED_TRACE(stage);
        const LevelRecord& rec = records[size_t(stage - 1)];
        int stored = int(solutionOf(rec).size());
        // Searching one pick below the stored length is what proves the stored solution shortest.
        // A result of "none" counts only if the search finished within its budget, which the
        // status and provenAbove confirm together.
        SolveResult below = solveShortest(startGrid(rec), targetGrid(rec), stored - 1, PROOF_NODE_BUDGET);
        EXPECT_EQ(below.status, SOLVE_NONE) << "no shorter solution";
        EXPECT_EQ(below.provenAbove, stored - 1);
        if (stored > 6)
            continue;   // finding one at full length is the slow part; the short ones show it
        SolveResult found = solveShortest(startGrid(rec), targetGrid(rec), stored, 5000000);
        ASSERT_EQ(found.status, SOLVE_FOUND);
        EXPECT_EQ(int(found.picks.size()), stored);
        std::string why;
        EXPECT_EQ(playLevel(stage - 1, found.picks, why), 0) << why;
    }
}

TEST_F(LevelTool, SolveSaysWhenTheStoredSolutionIsLongerThanNeeded)
{
    // Picking the kind-1 fruit first and then the one below takes two picks; picking the
    // kind-2 fruit at once empties both.
    std::string text = "level\n";
    // Eight empty rows above the two with fruit, for ten in all.
    for (int r = 0; r < 8; r++)
        text += "........ ........\n";
    text += "..1..... ........\n..2..... ........\nsolution 2,8 2,9\n";
    std::string txt = scratchPath("long_solution.txt"), bin = scratchPath("long_solution.bin");
    ASSERT_EQ(writeBytes(txt, Bytes(text.begin(), text.end())), 0);
    int status = -1;
    runTool("encode " + txt + " " + bin, &status);
    ASSERT_EQ(status, 0);
    std::string out = runTool("verify " + bin, &status);
    // Verify accepts the level because its picks do reach the target; needless length is reported
    // only by solve.
    EXPECT_EQ(status, 0) << out;
    out = runTool("solve " + bin + " 1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("shortest: 1 picks: 2,9"), std::string::npos) << out;
    EXPECT_NE(out.find("replayed in the game code: solves the level"), std::string::npos) << out;
    EXPECT_NE(out.find("longer than needed (2 > 1)"), std::string::npos) << out;

    out = runTool("solve " + RUN_LEVELS + " 3", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("the stored solution is a shortest one"), std::string::npos) << out;
    // A depth below the needed length makes the tool state how far it has looked, not claim that
    // the level cannot be solved.
    out = runTool("solve " + RUN_LEVELS + " 50 --depth 2", &status);
    EXPECT_NE(out.find("no solution of 2 picks or fewer exists"), std::string::npos) << out;
}

TEST_F(LevelTool, StatsCountsTheProvenShortestLevels)
{
    int status = -1;
    std::string out = runTool("stats " + RUN_LEVELS, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("proven shortest: 120 of 120 levels; 0 longer than needed"), std::string::npos) << out;

    // One line per block of 20 stages, with the figures the records give.
    std::vector<LevelRecord> records = runLevels();
    ASSERT_EQ(records.size(), size_t(LEVEL_SET_SIZE));
    for (int block = 0; block < LEVEL_SET_SIZE / 20; block++) {
        SCOPED_TRACE(block);
        // fewest starts above any stored length and most below, so the first stage of the block
        // sets both.
        int kinds = 0, byCount = 0, fewest = 99, most = 0;
        for (int i = 20 * block; i < 20 * block + 20; i++) {
            Grid start = startGrid(records[size_t(i)]), target = targetGrid(records[size_t(i)]);
            int stored = int(solutionOf(records[size_t(i)]).size());
            kinds += kindCount(start);
            // Adds 1 when the counting bound alone reaches the stored length. The rest of the 20
            // needed the search, which holds because all 120 levels were shown to be proven above.
            byCount += picksLowerBound(start, target) >= stored;
            fewest = std::min(fewest, stored);
            most = std::max(most, stored);
        }
        char line[200];
        // Builds the complete line with its newline, so each figure must match to the last digit.
        // For example, 83 kinds over 20 stages print as 4.15.
        snprintf(line, sizeof line,
                 "stages %d-%d: %d-%d picks, %.2f kinds on average, proven shortest 20 (by counting %d, by search %d)\n",
                 20 * block + 1, 20 * block + 20, fewest, most, kinds / 20.0, byCount, 20 - byCount);
        EXPECT_NE(out.find(line), std::string::npos) << line << out.substr(out.size() - 800);
    }
}

}  // namespace
