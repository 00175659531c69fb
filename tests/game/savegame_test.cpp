#include "app/random.h"
#include "game/levels.h"
#include "game/savegame.h"
#include "store/config.h"
#include "store/crashwrite.h"
#include "store/stderrof.h"
#include "support/tempdir.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

const char* const SAVEGAME_PATH = "savegame.dat";

// A missing file gives an empty string, the same as an empty file.
std::string readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A level file image of count empty records, made the current level set.
void useLevelCount(int count)
{
    // One count byte followed by the records, so count has to fit in a byte. The zeroed buffer is
    // handed to setLevelData and not freed here.
    long size = 1 + long(count) * LEVEL_RECORD_SIZE;
    auto* plain = static_cast<unsigned char*>(calloc(size_t(size), 1));
    plain[0] = uint8_t(count);
    ASSERT_EQ(setLevelData(plain, size), LEVELS_OK);
}

// The file for nonce n holding the level copies low and high, built from the layout.
std::string fileFor(int n, int low, int high)
{
    // From the lowest byte up: nonce high, nonce low ^ first copy, nonce low, nonce high ^ second
    // copy. For nonce 0x1234 and level 42 (0x2A) that is 12, 1E, 34, 38, the word 0x38341E12
    // before masking.
    uint32_t w = uint32_t(n >> 8) | uint32_t((n & 0xFF) ^ low) << 8 | uint32_t(n & 0xFF) << 16
               | uint32_t((n >> 8) ^ high) << 24;
    w ^= SAVEGAME_MASK;
    std::string bytes;
    // Written lowest byte first whatever the byte order of the machine.
    for (int b = 0; b < 4; b++)
        bytes += char(w >> (8 * b));
    return bytes;
}

class SaveGame : public ::testing::Test {
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so the folder is there
    // for the whole test.
    TempWorkDir dir{"savegame"};

    void SetUp() override
    {
        getConfigFolder();
        useLevelCount(LEVEL_MAX_COUNT);
        saved = 0;
        gameSeed(1);
    }

    void TearDown() override { freeLevels(); }

    int loadFile(const std::string& bytes)
    {
        dir.write(SAVEGAME_PATH, bytes);
        return loadGame();
    }
};

TEST_F(SaveGame, SavedLevelsReadBack)
{
    // Covers both ends of the range: 254 is the highest level that reads back, even with 255
    // levels loaded.
    for (int level : { 1, 2, 17, 128, 200, 254 }) {
        SCOPED_TRACE(level);
        EXPECT_EQ(saveGame(level), 0);
        EXPECT_EQ(saved, level);
        std::string bytes = readFile(SAVEGAME_PATH);
        ASSERT_EQ(bytes.size(), 4u);
        // Read by the layout: the two level copies and a usable nonce.
        uint32_t w = 0;
        for (int b = 0; b < 4; b++)
            w |= uint32_t(uint8_t(bytes[size_t(b)])) << (8 * b);
        w ^= SAVEGAME_MASK;
        int high = int(w & 0xFF), low = int(w >> 16 & 0xFF);
        EXPECT_EQ(int(w >> 8 & 0xFF) ^ low, level);
        EXPECT_EQ(int(w >> 24) ^ high, level);
        int n = high << 8 | low;
        // The loader refuses these two nonces, so a save that used one could not be read back.
        EXPECT_TRUE(n != 0 && n != 0xFFFF);
        EXPECT_EQ(loadGame(), level);
    }
}

TEST_F(SaveGame, EachSaveDrawsANewNonce)
{
    std::set<std::string> files;
    for (int k = 0; k < 8; k++) {
        ASSERT_EQ(saveGame(5), 0);
        files.insert(readFile(SAVEGAME_PATH));
        EXPECT_EQ(loadGame(), 5);
    }
    // Two draws may happen to agree, so the test asks only for more than one distinct file among
    // the eight.
    EXPECT_GT(files.size(), 1u);
}

// A file as players have it on disk: nonce 0x1234, stage index 7, written with the mask
// the game shipped with. Changing the mask would make every saved stage read as none.
TEST_F(SaveGame, AFileWrittenByAnEarlierVersionStillReads)
{
    const char bytes[] = {'\xf3', '\xa5', '\x08', '\x4f'};
    EXPECT_EQ(loadFile(std::string(bytes, sizeof bytes)), 7);
}

// Masking with XOR keeps a flip in its place, and each byte takes part in only one of the two
// level copies. Flipping a bit of the nonce's high byte, for instance, changes the second copy and
// leaves the first, so they no longer agree.
TEST_F(SaveGame, AnySingleFlippedBitReadsAsNoSavedGame)
{
    for (int level : { 1, 9, 77, 254 }) {
        ASSERT_EQ(saveGame(level), 0);
        std::string good = readFile(SAVEGAME_PATH);
        for (int bit = 0; bit < 32; bit++) {
            SCOPED_TRACE(testing::Message() << "level " << level << " bit " << bit);
            std::string bad = good;
            bad[size_t(bit / 8)] = char(bad[size_t(bit / 8)] ^ (1 << (bit % 8)));
            EXPECT_EQ(loadFile(bad), 0);
        }
    }
}

TEST_F(SaveGame, FilesAreCheckedFieldByField)
{
    struct Case {
        const char* what;
        std::string bytes;
        int expected;
    };
    // Valid entries sit next to the refused ones: nonces 1 and 0xFFFE pass while 0 and 0xFFFF
    // fail. Files shorter than four bytes read as 0, and bytes after the fourth are ignored.
    const Case cases[] = {
        { "valid",                         fileFor(0x1234, 42, 42),              42 },
        { "valid, nonce 1",                fileFor(0x0001, 3, 3),                3 },
        { "valid, nonce 0xFFFE",           fileFor(0xFFFE, 3, 3),                3 },
        { "nonce 0",                       fileFor(0x0000, 42, 42),              0 },
        { "nonce 0xFFFF",                  fileFor(0xFFFF, 42, 42),              0 },
        { "copies differ",                 fileFor(0x1234, 42, 43),              0 },
        { "level 0",                       fileFor(0x1234, 0, 0),                0 },
        { "level 255 with 255 levels",     fileFor(0x1234, 255, 255),            0 },
        { "no file content",               "",                                   0 },
        { "one byte",                      fileFor(0x1234, 42, 42).substr(0, 1), 0 },
        { "two bytes",                     fileFor(0x1234, 42, 42).substr(0, 2), 0 },
        { "three bytes",                   fileFor(0x1234, 42, 42).substr(0, 3), 0 },
        { "bytes past the word",           fileFor(0x1234, 42, 42) + "xyz",      42 },
        { "unmasked word",                 std::string("\x12\x2a\x34\x2a", 4),  0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(loadFile(c.bytes), c.expected);
    }
    remove(SAVEGAME_PATH);
    EXPECT_EQ(loadGame(), 0) << "no file";
}

TEST_F(SaveGame, LevelsBeyondTheLoadedLevelFileReadAsNone)
{
    useLevelCount(40);
    // A saved level must be below the number of loaded levels: with 30 loaded, 29 reads back and
    // 30 gives 0.
    for (int level : { 1, 29, 30, 35, 39 }) {
        ASSERT_EQ(saveGame(level), 0);
        useLevelCount(30);
        SCOPED_TRACE(level);
        EXPECT_EQ(loadGame(), level < 30 ? level : 0);
        // With the larger set back, the same file gives its level again, so the refused load must
        // not have altered it.
        useLevelCount(40);
        EXPECT_EQ(loadGame(), level);
    }
}

TEST_F(SaveGame, LevelsOutsideTheFileFormatAreNeverWritten)
{
    ASSERT_EQ(saveGame(12), 0);
    std::string before = readFile(SAVEGAME_PATH);
    // Cut down to a byte, 256 and -256 would become 0 and 268 would become 12, the level already
    // saved. The return value, saved and the raw file are therefore all compared.
    for (int level : { -1, 0, 256, -256, 12 + 256 }) {
        SCOPED_TRACE(level);
        EXPECT_EQ(saveGame(level), -1);
        EXPECT_EQ(saved, 12);
        EXPECT_EQ(readFile(SAVEGAME_PATH), before);
    }
}

TEST_F(SaveGame, FailedWriteStillSetsSavedAndKeepsTheOldFile)
{
    ASSERT_EQ(saveGame(12), 0);
    char missing[] = "no such folder";
    char* folder = configFolder;
    configFolder = missing;
    std::string said = stderrOf([] { EXPECT_EQ(saveGame(13), -1); });
    EXPECT_EQ(said, "zestrel: cannot save no such folder/savegame.dat: No such file or directory\n");
    configFolder = folder;
    EXPECT_EQ(saved, 13) << "the menu offers the stage for the rest of the run";
    EXPECT_EQ(loadGame(), 12);
}

// The title menu reads the saved game when it opens: a FIFO there must not freeze it.
TEST_F(SaveGame, AFifoInThePlaceOfTheFileReadsAsNoSavedGame)
{
    ASSERT_EQ(mkfifo(SAVEGAME_PATH, 0666), 0);
    EXPECT_EQ(complaintWithinSeconds(10, [] { return std::string(loadGame() == 0 ? "" : "a saved game"); }), "");
}

TEST_F(SaveGame, FullDiskAtEveryByteKeepsTheOldSave)
{
    ASSERT_EQ(saveGame(12), 0);
    // The callback returns an empty string when all is well, else what went wrong. The 4 is the
    // length of a full save file.
    std::string complaint = complaintUnderSizeLimits([](rlim_t) -> std::string {
        if (saveGame(34) != -1)
            return "the failed write was not reported";
        if (countTemporaryFiles() != 0)
            return "a temporary file was left behind";
        return loadGame() == 12 ? "" : "the old save was lost";
    }, 4);
    EXPECT_EQ(complaint, "");
}

TEST_F(SaveGame, CrashAtAnyByteKeepsTheOldSave)
{
    ASSERT_EQ(saveGame(12), 0);
    for (rlim_t limit : crashPoints(4)) {
        SCOPED_TRACE(limit);
        int status = crashAtSizeLimit([] { return saveGame(34); }, limit);
        // The process running the save must really have died from exceeding the file size limit,
        // otherwise the load below would prove nothing.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
        ASSERT_EQ(loadGame(), 12);
    }
    // A limit of 4 bytes just fits the file, so the same call now ends normally and the new level
    // replaces the old one.
    EXPECT_EQ(crashAtSizeLimit([] { return saveGame(34); }, 4), 0);
    EXPECT_EQ(loadGame(), 34);
}

TEST_F(SaveGame, KillAtAnyMomentLeavesTheOldOrTheNewSave)
{
    for (int delay = 0; delay < 6000; delay += 200) {
        SCOPED_TRACE(delay);
        ASSERT_EQ(saveGame(12), 0);
        // Even rounds write 34 and odd ones 12, and the delay before the kill grows from 0 to 5800
        // over 30 rounds. Either level is a right answer, but 0 would mean that a half-written
        // file was seen.
        killDuringWrites([](int i) { saveGame(i % 2 ? 12 : 34); }, delay);
        int got = loadGame();
        ASSERT_TRUE(got == 12 || got == 34) << got;
    }
}

}  // namespace
