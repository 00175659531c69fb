#include "app/random.h"
#include "content/levels/levelfile.h"
#include "content/levels/levelplay.h"
#include "content/members.h"
#include "game/board.h"
#include "game/levels.h"
#include "game/queues.h"
#include "scenes/bganims.h"
#include "store/stderrof.h"
#include "support/tempdir.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The same n and seed give the same bytes, so a failure can be repeated. Unsigned arithmetic wraps
// by definition, and the byte comes from bits 16 to 23 because the lowest bits of such a generator
// repeat after few steps.
Bytes pseudoRandomBytes(size_t n, unsigned seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        b[i] = uint8_t(seed >> 16);
    }
    return b;
}

// Built from a range and not from a C string, so zero bytes inside the data are kept.
std::string asString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A record whose start cell (0, 9) is value, target empty, and with the given solution bytes.
LevelRecord recordWithSteps(const std::vector<uint8_t>& steps, uint8_t value = 3)
{
    LevelRecord rec;
    // Unused step bytes are 0, which is a valid column and no end mark. Callers therefore supply
    // the 255 themselves unless they fill all the steps.
    rec.fill(0);
    rec[LEVEL_ROW_BYTES * 9] = value;
    for (size_t i = 0; i < steps.size(); i++)
        rec[LEVEL_BOARD_BYTES + i] = steps[i];
    return rec;
}

TEST(Scramble, EncodeAndDecodeAreInverseAtEverySize)
{
    // Size 1 is a lone count byte. 5 and 8 are the lengths of the two key tables and 40 is where
    // both start over together. 289 and 865 are a count byte with one and three records of 288
    // bytes, that is 160 for the boards and 64 steps of two.
    for (size_t size : {size_t(1), size_t(2), size_t(5), size_t(8), size_t(40), size_t(289), size_t(1 + 3 * 288)}) {
        SCOPED_TRACE(size);
        Bytes plain = pseudoRandomBytes(size, unsigned(size));
        Bytes data = plain;
        encodeLevelBytes(data.data(), long(data.size()));
        // A very short buffer could encode to itself by coincidence, so a difference is demanded
        // only of the longer ones.
        if (size > 4) {
            EXPECT_NE(data, plain);
        }
        decodeLevelBytes(data.data(), long(data.size()));
        EXPECT_EQ(data, plain);
    }
}

TEST(Scramble, OneByteFileDecodesOnlyTheCount)
{
    // The second byte lies outside the length passed in and shows whether the decoder reads the
    // length correctly. XOR with the same key twice gives back the 7.
    unsigned char one[2] = {uint8_t(7 ^ LEVEL_K0), 0x55};
    decodeLevelBytes(one, 1);
    EXPECT_EQ(one[0], 7);
    EXPECT_EQ(one[1], 0x55) << "the byte past the end is not part of the file";
}

TEST(Scramble, EachKeyChainsThePlainByteBefore)
{
    // The file format, written out for three bytes: plain 2, 9, 200.
    const uint8_t plain[3] = {2, 9, 200};
    // Apart from the table keys, byte 1 is 9 ^ 2 ^ 1 = 10 and byte 2 is 200 ^ 9 ^ 2 = 195. The
    // neighbour enters with its plain value, so encoding in place must not use a byte that has
    // already been encoded.
    unsigned char stored[3] = {
        uint8_t(plain[0] ^ LEVEL_K0),
        uint8_t(plain[1] ^ LEVEL_A[1] ^ LEVEL_B[1] ^ plain[0] ^ 1),
        uint8_t(plain[2] ^ LEVEL_A[2] ^ LEVEL_B[2] ^ plain[1] ^ 2),
    };
    unsigned char data[3];
    memcpy(data, plain, 3);
    encodeLevelBytes(data, 3);
    EXPECT_EQ(0, memcmp(data, stored, 3));
    decodeLevelBytes(data, 3);
    EXPECT_EQ(0, memcmp(data, plain, 3));
}

TEST(Scramble, PositionKeysWrapAfter256Bytes)
{
    Bytes plain(600, 0);
    Bytes data = plain;
    encodeLevelBytes(data.data(), long(data.size()));
    // With all-zero plain bytes each stored byte is its position key alone.
    for (size_t k : {size_t(255), size_t(256), size_t(257), size_t(599)})
        EXPECT_EQ(data[k], uint8_t(LEVEL_A[k % 8] ^ LEVEL_B[k % 5] ^ (k & 255))) << k;
}

class LevelFile : public ::testing::Test {
protected:
    // As a member it is created before the test body and removed after TearDown, so relative file
    // names stay valid throughout.
    TempWorkDir dir{"levels_file"};
    void TearDown() override { freeLevels(); }

    // cut drops bytes from the end after encoding, leaving a count byte that promises more than
    // the file holds. It must not exceed the file's size.
    void stage(const std::vector<LevelRecord>& records, long cut = 0) const
    {
        Bytes file = encodeLevelFile(records);
        file.erase(file.end() - cut, file.end());
        dir.write(LEVEL_FILE, asString(file));
    }
};

TEST_F(LevelFile, LoadBINFileReadsWholeFilesAndRefusesEmptyOrMissingOnes)
{
    // An arbitrary start value: a refused file must leave the size alone as well as return null.
    long size = -7;
    EXPECT_EQ(loadBINFile("nothing.bin", &size), nullptr);
    EXPECT_EQ(size, -7);
    dir.write("empty.bin", "");
    EXPECT_EQ(loadBINFile("empty.bin", &size), nullptr);
    EXPECT_EQ(size, -7);
    // The length is given because the data contains a zero byte, which would otherwise end the
    // string after one character.
    dir.write("five.bin", std::string("\x01\x00\xff\x10\x7f", 5));
    unsigned char* data = loadBINFile("five.bin", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(0, memcmp(data, "\x01\x00\xff\x10\x7f", 5));
    // The caller owns the returned buffer and releases it with free.
    free(data);
}

TEST_F(LevelFile, RefusedFilesKeepTheCurrentSet)
{
    LevelRecord a = recordWithSteps({0, 9, 255}), b = recordWithSteps({255}, 5);
    stage({a, b});
    ASSERT_EQ(loadLevelsFrom(LEVEL_FILE), LEVELS_OK);
    ASSERT_EQ(levelCount, 2);
    // The start cell of the second record is 5 here, and finding it again after each refusal shows
    // that the old data survived along with the count.
    EXPECT_EQ(levels[LEVEL_RECORD_SIZE + LEVEL_ROW_BYTES * 9], 5);

    // Even a count of zero is stored encoded; a raw zero byte would decode to some other count.
    Bytes countZero = {0};
    encodeLevelBytes(countZero.data(), 1);
    struct Case { const char* what; std::string bytes; int expect; };
    Bytes twoPromisedOneGiven = encodeLevelFile({a, b});
    // Keeps the count byte and the first record. Cutting after encoding is possible because
    // decoding a byte depends only on its position and the bytes before it.
    twoPromisedOneGiven.resize(1 + LEVEL_RECORD_SIZE);
    Bytes lastByteMissing = encodeLevelFile({a});
    lastByteMissing.pop_back();
    const Case cases[] = {
        {"empty file", "", LEVELS_UNREADABLE},
        {"count of zero", asString(countZero), LEVELS_EMPTY},
        {"second record missing", asString(twoPromisedOneGiven), LEVELS_SHORT},
        {"last byte missing", asString(lastByteMissing), LEVELS_SHORT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("bad.bin", c.bytes);
        EXPECT_EQ(loadLevelsFrom("bad.bin"), c.expect);
        EXPECT_EQ(levelCount, 2);
        EXPECT_EQ(levels[LEVEL_RECORD_SIZE + LEVEL_ROW_BYTES * 9], 5);
    }
    EXPECT_EQ(loadLevelsFrom("missing.bin"), LEVELS_UNREADABLE);
    EXPECT_EQ(levelCount, 2);
}

TEST_F(LevelFile, TrailingBytesAfterTheLastRecordAreIgnored)
{
    Bytes file = encodeLevelFile({recordWithSteps({255})});
    // The file has to be at least as long as the count demands, but need not match it exactly.
    file.push_back(0xAB);
    dir.write(LEVEL_FILE, asString(file));
    EXPECT_EQ(loadLevelsFrom(LEVEL_FILE), LEVELS_OK);
    EXPECT_EQ(levelCount, 1);
}

// The largest valid level file holds 255 levels; anything larger is refused before a
// byte of it is read, so a file of gigabytes costs nothing.
TEST_F(LevelFile, AFileLargerThan255LevelsIsRefusedUnread)
{
    stage(std::vector<LevelRecord>(LEVEL_MAX_COUNT, recordWithSteps({255}, 3)));
    ASSERT_EQ(loadLevelsFrom(LEVEL_FILE), LEVELS_OK);
    EXPECT_EQ(levelCount, LEVEL_MAX_COUNT) << "the largest valid file";
    struct Case {
        const char* what;
        long size;
    };
    const Case cases[] = {
        {"one byte more", LEVEL_FILE_MAX_SIZE + 1},
        {"64 MB", 64L << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = encodeLevelFile({recordWithSteps({255})});
        dir.write("large.bin", asString(file));
        ASSERT_EQ(truncate("large.bin", c.size), 0);   // sparse: no disk space taken
        long size = -7;
        int why = BIN_READ;
        EXPECT_EQ(loadBINFileAtMost("large.bin", LEVEL_FILE_MAX_SIZE, &size, &why), nullptr);
        EXPECT_EQ(why, BIN_TOO_LARGE);
        EXPECT_EQ(size, -7);
        EXPECT_EQ(loadLevelsFrom("large.bin"), LEVELS_TOO_LARGE);
        EXPECT_EQ(levelCount, LEVEL_MAX_COUNT) << "the current set stays";
    }
}

// A FIFO in the place of the level file or of test.bin is not read: the level file
// counts as unreadable, test.bin as missing, at once.
TEST_F(LevelFile, AFifoInThePlaceOfALevelFileIsNotRead)
{
    ASSERT_EQ(mkfifo(LEVEL_FILE, 0666), 0);
    ASSERT_EQ(mkfifo(TEST_LEVEL_FILE, 0666), 0);
    std::string complaint = complaintWithinSeconds(10, [] {
        if (loadLevelsFrom(LEVEL_FILE) != LEVELS_NOT_A_FILE)
            return std::string("the level file was not refused as no regular file");
        memset(testLevel, 7, LEVEL_BOARD_BYTES);
        loadLevel(-1);
        return std::string(testLevel[0] == 7 ? "" : "the test level changed");
    });
    EXPECT_EQ(complaint, "");
}

using LevelFileDeath = LevelFile;

TEST_F(LevelFileDeath, ALevelFileTooLargeOrNotAFileIsFatalAndSaysSo)
{
    dir.write(LEVEL_FILE, "");
    ASSERT_EQ(truncate(LEVEL_FILE, 2L << 30), 0);   // 2 GB, sparse
    EXPECT_EXIT(loadLevels(), ::testing::ExitedWithCode(1),
                "The level file is too large: larger than 255 levels can be: data/levels.bin");
    remove(LEVEL_FILE);
    ASSERT_EQ(mkdir(LEVEL_FILE, 0755), 0);
    EXPECT_EXIT(loadLevels(), ::testing::ExitedWithCode(1), "The level file is not a regular file: data/levels.bin");
}

// EXPECT_EXIT runs its statement in a child process, so the exit does not end this test and
// nothing loaded there is seen here. The message must match too, which tells the three causes
// apart although they share exit code 1.
TEST_F(LevelFileDeath, MissingEmptyOrShortLevelFileIsFatalAndNamesIt)
{
    EXPECT_EXIT(loadLevels(), ::testing::ExitedWithCode(1), "missing or empty: data/levels.bin");
    dir.write(LEVEL_FILE, "");
    EXPECT_EXIT(loadLevels(), ::testing::ExitedWithCode(1), "missing or empty: data/levels.bin");
    stage({recordWithSteps({255}), recordWithSteps({255})}, 1);
    EXPECT_EXIT(loadLevels(), ::testing::ExitedWithCode(1), "shorter than its level count says: data/levels.bin");
    Bytes none = {0};
    encodeLevelBytes(none.data(), 1);
    dir.write(LEVEL_FILE, asString(none));
    EXPECT_EXIT(loadLevels(), ::testing::ExitedWithCode(1), "no levels: data/levels.bin");
}

TEST_F(LevelFile, StartUpLoadsTheLevelFile)
{
    stage({recordWithSteps({255}), recordWithSteps({255}), recordWithSteps({255})});
    loadLevels();
    EXPECT_EQ(levelCount, 3);
    // The first byte of the file is the count, so the records begin one byte into the buffer.
    EXPECT_EQ(levels, levelsData + 1);
}

class LoadLevel : public ::testing::Test {
protected:
    TempWorkDir dir{"levels_load"};
    // loadLevel adds this global to the move budget, so a value left by another test would shift
    // the expected numbers.
    void SetUp() override { currentBonus = 0; }
    void TearDown() override { freeLevels(); }
};

TEST_F(LoadLevel, MoveBudgetIsTheSolutionLengthPlusTheBonus)
{
    std::vector<uint8_t> sixtyFour;
    // Fills all the steps and leaves no room for an end mark, so counting has to stop at the
    // maximum by itself.
    for (int s = 0; s < LEVEL_MAX_STEPS; s++) {
        sixtyFour.push_back(uint8_t(s % 8));
        sixtyFour.push_back(9);
    }
    struct Case { const char* what; std::vector<uint8_t> steps; int n; };
    const Case cases[] = {
        {"end mark first", {255, 0}, 0},
        {"three steps", {0, 9, 1, 9, 0, 9, 255, 255}, 3},
        {"end mark's row byte is not read", {2, 9, 255, 3}, 1},
        {"64 steps and no end mark", sixtyFour, 64},
    };
    std::vector<LevelRecord> records;
    for (const Case& c : cases)
        records.push_back(recordWithSteps(c.steps));
    ASSERT_EQ(installLevels(records), 0);
    // The bonus raises the budget but not the counted steps: with three steps and a bonus of 4,
    // currentMoves is 7 while the count stays 3.
    for (int bonus : {0, 4}) {
        currentBonus = bonus;
        for (size_t i = 0; i < std::size(cases); i++) {
            SCOPED_TRACE(cases[i].what);
            ASSERT_EQ(loadLevel(int(i)), 0);
            EXPECT_EQ(currentMoves, cases[i].n + bonus);
            EXPECT_EQ(countSolutionSteps(currentSource), cases[i].n);
            EXPECT_EQ(currentSol, currentSource + LEVEL_BOARD_BYTES);
        }
    }
}

TEST_F(LoadLevel, IndexPastTheLastLevelIsRefusedAndChangesNothing)
{
    ASSERT_EQ(installLevels({recordWithSteps({0, 9, 255})}), 0);
    ASSERT_EQ(loadLevel(0), 0);
    // Differs from the starting column 4, so a refused call that still reset the cursor would be
    // noticed.
    cursorX = 1;
    const unsigned char* before = currentSource;
    // With one level loaded only index 0 exists; 1 is the nearest index past the end.
    EXPECT_EQ(loadLevel(1), -1);
    EXPECT_EQ(loadLevel(255), -1);
    EXPECT_EQ(currentSource, before);
    EXPECT_EQ(cursorX, 1);
    freeLevels();
    EXPECT_EQ(loadLevel(0), -1) << "no level file loaded";
}

TEST_F(LoadLevel, StartsEveryAttemptFromTheStartBoardWithEmptyQueues)
{
    // The start board gets three fruits, at (0, 9), (3, 9) and (3, 8), which is the 3 expected in
    // currentCount. The single target cell differs from the start cell at the same place, so
    // mixing up the boards would show.
    LevelRecord rec = recordWithSteps({255});
    rec[LEVEL_ROW_BYTES * 9 + 3] = 4;
    rec[LEVEL_ROW_BYTES * 8 + 3] = 1;
    rec[LEVEL_ROW_BYTES * 9 + LEVEL_TARGET_OFFSET] = 2;
    ASSERT_EQ(installLevels({rec}), 0);
    ASSERT_EQ(loadLevel(0), 0);
    // Dirty everything an attempt leaves behind.
    actionX = 3;
    actionY = 9;
    doSwitch();
    addShine(9, 12, 2, 4);
    addEject(3, 1, 1);
    addMove(2, 5, 0, 3);
    cursorX = 0;
    cursorY = 0;
    cursorA = 99;
    curAction = 17;
    currentLevel[0][0] = 5;

    ASSERT_EQ(loadLevel(0), 0);
    EXPECT_EQ(cursorX, 4);
    EXPECT_EQ(cursorY, 5);
    EXPECT_EQ(cursorA, 0);
    EXPECT_EQ(curTrans + curMove + curShine + curEject + curAction, 0);
    EXPECT_EQ(currentCount, 3);
    for (int r = 0; r < BOARD_ROWS; r++)
        for (int c = 0; c < BOARD_COLS; c++) {
            EXPECT_EQ(currentLevel[r][c], rec[LEVEL_ROW_BYTES * r + c]) << c << "," << r;
            EXPECT_EQ(currentTrans[r][c], 0);
            EXPECT_EQ(currentShining[r][c], 0);
            // A shining row is twice as wide as the board, and both halves have to be cleared.
            EXPECT_EQ(currentShining[r][c + BOARD_COLS], 0);
        }
    EXPECT_EQ(targetCell(9, 0), 2);
}

TEST_F(LoadLevel, SceneTimersDrawTheirRandomNumbersInOrder)
{
    ASSERT_EQ(installLevels({recordWithSteps({255})}), 0);
    for (unsigned seed : {1u, 77u, 4242u}) {
        SCOPED_TRACE(seed);
        gameSeed(seed);
        int totemWait = 300 + 60 * (gameRand() & 15);
        int birdWait = 300 + 60 * (gameRand() & 3);
        int birds[WAITING_BIRDS][3];   // active, countdown, frame
        for (auto& b : birds) {
            b[0] = gameRand() & 1;
            if (b[0]) {
                b[1] = 16 + (gameRand() & 15);
                b[2] = 2 + (gameRand() & 1);
            }
        }
        int next = gameRand();

        for (auto& b : waitingBirds)
            for (int& f : b)
                f = -5;
        for (auto& f : animFlower)
            f[FLOWER_HIDDEN] = 0;
        curLionAnim = 5;
        curSunAnim = 2;
        flowerUp = 1;
        sleepTime = 900;
        gameSeed(seed);
        ASSERT_EQ(loadLevel(0), 0);
        EXPECT_EQ(gameRand(), next) << "exactly the listed draws";
        EXPECT_EQ(curTotemWait, totemWait);
        EXPECT_EQ(birdAnimWait, birdWait);
        for (int k = 0; k < WAITING_BIRDS; k++) {
            EXPECT_EQ(waitingBirds[k][PERCH_ACTIVE], birds[k][0]) << k;
            if (!birds[k][0]) {
                EXPECT_EQ(waitingBirds[k][PERCH_X], -5) << "an absent bird keeps its fields";
                continue;
            }
            EXPECT_EQ(waitingBirds[k][PERCH_COUNTDOWN], birds[k][1]) << k;
            EXPECT_EQ(waitingBirds[k][PERCH_FRAME], birds[k][2]) << k;
            EXPECT_EQ(waitingBirds[k][PERCH_X], 192 + 16 * k);
            EXPECT_EQ(waitingBirds[k][PERCH_Y], k < 2 ? 36 : 34);
        }
        EXPECT_EQ(curLionAnim, 4);
        EXPECT_EQ(curLionFrame, 0);
        EXPECT_EQ(curLionLoop, lionAnims[4].loops);
        EXPECT_EQ(curLionCount, 10);
        EXPECT_EQ(curTotemCount, 12);
        EXPECT_EQ(curTotemAnim, 0);
        EXPECT_EQ(curTotemFrame, 0);
        EXPECT_EQ(curTotemLoop, 1);
        EXPECT_EQ(curSunAnim, 0);
        EXPECT_EQ(curSunCount, 1);
        EXPECT_EQ(sleepTime, 0);
        EXPECT_EQ(flowerUp, 0);
        for (auto& f : animFlower)
            EXPECT_EQ(f[FLOWER_HIDDEN], 1);
    }
}

TEST_F(LoadLevel, TestLevelIsReplacedOnlyByA160ByteTestBin)
{
    Bytes first = testLevelBytes();
    ASSERT_EQ(first.size(), size_t(LEVEL_BOARD_BYTES));
    dir.write(TEST_LEVEL_FILE, asString(first));
    ASSERT_EQ(loadLevel(-1), 0);
    EXPECT_EQ(currentSource, testLevel);
    // The test level consists of the boards alone. It has no stored solution to point to or count,
    // so the budget is a constant.
    EXPECT_EQ(currentSol, nullptr);
    EXPECT_EQ(currentMoves, TEST_LEVEL_MOVES);
    EXPECT_EQ(0, memcmp(testLevel, first.data(), LEVEL_BOARD_BYTES));

    Bytes other = pseudoRandomBytes(161, 3);
    // One byte short, one byte long and empty: anything but the exact size must leave the earlier
    // test level in memory, and loading still succeeds with it.
    for (size_t size : {size_t(159), size_t(161), size_t(0)}) {
        SCOPED_TRACE(size);
        dir.write(TEST_LEVEL_FILE, asString(Bytes(other.begin(), other.begin() + long(size))));
        ASSERT_EQ(loadLevel(-1), 0);
        EXPECT_EQ(0, memcmp(testLevel, first.data(), LEVEL_BOARD_BYTES)) << "kept the last good test level";
    }
    // A missing file is handled like one of the wrong size.
    remove(TEST_LEVEL_FILE);
    ASSERT_EQ(loadLevel(-1), 0);
    EXPECT_EQ(0, memcmp(testLevel, first.data(), LEVEL_BOARD_BYTES));

    Bytes exact(other.begin(), other.begin() + LEVEL_BOARD_BYTES);
    dir.write(TEST_LEVEL_FILE, asString(exact));
    ASSERT_EQ(loadLevel(-1), 0);
    EXPECT_EQ(0, memcmp(testLevel, exact.data(), LEVEL_BOARD_BYTES));
    // The board in play must come from the new bytes too, not just the buffer behind it.
    EXPECT_EQ(currentLevel[9][7], exact[LEVEL_ROW_BYTES * 9 + 7]);
}

TEST_F(LoadLevel, SampleTestLevelIsSolvedByItsTwoPicks)
{
    dir.write(TEST_LEVEL_FILE, asString(testLevelBytes()));
    ASSERT_EQ(loadLevel(-1), 0);
    EXPECT_EQ(haveMadeit(), 0);
    EXPECT_GT(playPick(2, 8), 0);
    // Still unsolved after the first pick, so the second one is needed and the check does not
    // simply report success after any pick.
    EXPECT_EQ(haveMadeit(), 0);
    EXPECT_GT(playPick(5, 8), 0);
    EXPECT_EQ(haveMadeit(), 1);
}

}  // namespace
