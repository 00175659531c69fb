#include "app/sysclock.h"
#include "store/asplayer.h"
#include "store/config.h"
#include "store/crashwrite.h"
#include "store/hiscores.h"
#include "store/safefile.h"
#include "store/stderrof.h"
#include "support/tempdir.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

// Beside the record type, where the comparisons and the messages of the checks find them.
static bool operator==(const HiscoreEntry& a, const HiscoreEntry& b)
{
    // Compares all bytes of the record, including those after the name's terminator. Two entries
    // that print alike can therefore differ, and expected entries need zeroed name tails.
    return memcmp(&a, &b, sizeof a) == 0;
}

static std::ostream& operator<<(std::ostream& out, const HiscoreEntry& e)
{
    // strnlen bounds the read, since a name printed by a failing check may lack its terminator.
    return out << "{" << std::string(e.name, strnlen(e.name, sizeof e.name)) << " kind " << int(e.kind)
               << " spare " << int(e.spare[0]) << "," << int(e.spare[1]) << " score " << e.score << "}";
}

namespace {

const char* const HISCORE_PATH = "hiscores.dat";

// The names that switch a cheat on when they stand in the table.
const char* const cheatCodes[] = { "QUOVEXT", "BRENDIK", "PAKRUD", "GILVAM" };

using Table = std::vector<HiscoreEntry>;

Table table()
{
    return Table(std::begin(hiscores), std::end(hiscores));
}

void setTable(const Table& t)
{
    // Copies without a bounds check, so t must not hold more entries than hiscores. A shorter t
    // would leave the remaining entries as they were.
    std::copy(t.begin(), t.end(), hiscores);
}

HiscoreEntry entry(const char* name, int kind, int score, int spare = 0)
{
    // Zeroing first terminates the name and clears its tail, which the bytewise comparison relies
    // on. A name longer than HISCORE_NAME_MAX is cut there, and spare is split low byte first:
    // 0x0102 gives 2, 1.
    HiscoreEntry e = {};
    memcpy(e.name, name, strnlen(name, HISCORE_NAME_MAX));
    e.kind = uint8_t(kind);
    e.spare[0] = uint8_t(spare);
    e.spare[1] = uint8_t(spare >> 8);
    e.score = score;
    return e;
}

// Ten players' entries, best first, with distinct names, scores and spare bytes.
Table playerTable(int base = 0)
{
    // With base 0 the scores run from 5000 down to 1400 in steps of 400, and both spare bytes of
    // index k are k + 1. Distinct spare bytes reveal an entry that moved without them. The list
    // needs a name for every index below HISCORE_COUNT.
    const char* const names[] = { "ANNA", "BORIS", "CLEO", "DIMA", "EVE", "FINN", "GUS", "HEDDA", "IVO", "JUNE" };
    Table t;
    for (int k = 0; k < HISCORE_COUNT; k++)
        t.push_back(entry(names[k], HISCORE_PLAYER, base + 5000 - 400 * k, 0x0101 * (k + 1)));
    return t;
}

std::string readFile(const char* path)
{
    // A file that cannot be opened yields an empty string, just like an empty file, so a
    // comparison with a table's bytes fails instead of crashing.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file bytes of a table, built here from the layout rather than by the module.
std::string fileOf(const Table& t)
{
    std::string bytes;
    for (const HiscoreEntry& e : t) {
        bytes.append(e.name, sizeof e.name);
        bytes += char(e.kind);
        bytes += char(e.spare[0]);
        bytes += char(e.spare[1]);
        // The score goes out low byte first: 5000 is 0x1388 and becomes 88 13 00 00. The unsigned
        // cast gives negative scores a defined pattern too, so -1 becomes FF FF FF FF.
        for (int b = 0; b < 4; b++)
            bytes += char(uint32_t(e.score) >> (8 * b));
    }
    // Each output byte is the plain byte xored with the output byte before it, and the first with
    // the seed. The chain runs over the whole table without restarting at a record.
    unsigned char v = HISCORE_SEED;
    for (char& c : bytes) {
        v ^= uint8_t(c);
        c = char(v);
    }
    return bytes;
}

bool isDefaultName(const char* name)
{
    for (const char* n : score_names)
        if (strcmp(n, name) == 0)
            return true;
    return false;
}

// A freshly generated default table, as the first run makes it.
void expectDefaultTable()
{
    std::set<std::string> names;
    for (int k = 0; k < HISCORE_COUNT; k++) {
        SCOPED_TRACE(k);
        const HiscoreEntry& e = hiscores[k];
        EXPECT_TRUE(isDefaultName(e.name)) << e;
        names.insert(e.name);
        EXPECT_EQ(e.kind, HISCORE_DEFAULT);
        EXPECT_EQ(e.name[HISCORE_NAME_MAX], 0);
        EXPECT_EQ(e.spare[0] | e.spare[1], 0);
        // The last entry is measured from 0, the others from the entry below. Ten gaps of at least
        // 100 add up to the minimum of 1000 checked for the top score.
        int below = k == HISCORE_COUNT - 1 ? 0 : hiscores[k + 1].score;
        EXPECT_GE(e.score - below, 100);
        EXPECT_LE(e.score - below, 199);
    }
    EXPECT_EQ(names.size(), size_t(HISCORE_COUNT)) << "no default name twice";
    EXPECT_GE(hiscores[0].score, 1000);
    EXPECT_EQ(readFile(HISCORE_PATH), fileOf(table())) << "written at once";
}

class Hiscores : public ::testing::Test {
protected:
    TempWorkDir dir{"hiscores"};

    void SetUp() override
    {
        getConfigFolder();
        sysUseVirtualClock(4242);
        // hiscores is global and would otherwise carry the previous test's table into this one
        // when both run in one process.
        memset(hiscores, 0, sizeof hiscores);
    }

    void TearDown() override { sysUseRealClock(); }

    void loadFile(const std::string& bytes)
    {
        // The bytes go to disk as given, so callers pass them already scrambled, usually from
        // fileOf.
        dir.write(HISCORE_PATH, bytes);
        loadHiscores(0);
    }
};

TEST(HiscoreNames, DefaultNamesAreShortCapitalsAndNeverACheat)
{
    std::set<std::string> distinct;
    for (const char* name : score_names) {
        SCOPED_TRACE(name);
        size_t n = strlen(name);
        EXPECT_GE(n, 3u);
        EXPECT_LE(n, size_t(HISCORE_NAME_MAX));
        for (size_t i = 0; i < n; i++)
            EXPECT_TRUE((name[i] >= 'A' && name[i] <= 'Z') || (name[i] >= '0' && name[i] <= '9') || name[i] == ' ');
        // Default names stand in the table, so one equal to a code would switch that cheat on
        // without a player entering it.
        for (const char* code : cheatCodes)
            EXPECT_STRNE(name, code);
        EXPECT_STRNE(name, HISCORE_PENALTY_NAME);
        distinct.insert(name);
    }
    EXPECT_EQ(distinct.size(), std::size(score_names));
}

TEST(HiscoreScramble, ChainedXorByHand)
{
    // With seed 0x10 the chain gives 10^01 = 11, 11^02 = 13, 13^03 = 10 and 10^F0 = E0.
    unsigned char bytes[] = { 0x01, 0x02, 0x03, 0xF0 };
    codebuf(bytes, 4, 0x10);
    const unsigned char coded[] = { 0x11, 0x13, 0x10, 0xE0 };
    EXPECT_EQ(memcmp(bytes, coded, 4), 0);
    decodebuf(bytes, 4, 0x10);
    const unsigned char plain[] = { 0x01, 0x02, 0x03, 0xF0 };
    EXPECT_EQ(memcmp(bytes, plain, 4), 0);

    codebuf(bytes, 0, 0x10);
    codebuf(bytes, -1, 0x10);
    decodebuf(bytes, -5, 0x10);
    EXPECT_EQ(memcmp(bytes, plain, 4), 0) << "no length, no change";
}

TEST(HiscoreScramble, DecodeUndoesEncodeAndALastByteChangeStaysLast)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 50; round++) {
        unsigned char plain[HISCORE_FILE_SIZE], data[HISCORE_FILE_SIZE];
        for (unsigned char& b : plain)
            b = uint8_t(rng());
        unsigned char seed = uint8_t(rng());
        memcpy(data, plain, sizeof data);
        codebuf(data, HISCORE_FILE_SIZE, seed);
        unsigned char other[HISCORE_FILE_SIZE];
        memcpy(other, plain, sizeof other);
        // A coded byte depends only on the seed and the plain bytes up to it, so changing the last
        // plain byte must leave all earlier coded bytes alone. Xor with a nonzero value guarantees
        // that the byte really changes.
        other[HISCORE_FILE_SIZE - 1] ^= 0x5A;
        codebuf(other, HISCORE_FILE_SIZE, seed);
        EXPECT_EQ(memcmp(data, other, HISCORE_FILE_SIZE - 1), 0);
        EXPECT_NE(data[HISCORE_FILE_SIZE - 1], other[HISCORE_FILE_SIZE - 1]);
        decodebuf(data, HISCORE_FILE_SIZE, seed);
        EXPECT_EQ(memcmp(data, plain, sizeof data), 0);
    }
}

TEST_F(Hiscores, FirstRunWritesADefaultTable)
{
    loadHiscores(0);
    expectDefaultTable();
}

TEST_F(Hiscores, ResetReplacesThePlayersTableWithADefaultOne)
{
    loadFile(fileOf(playerTable()));
    EXPECT_EQ(table(), playerTable());
    sysAdvance(777);
    loadHiscores(1);
    expectDefaultTable();
}

TEST_F(Hiscores, SavedTableLoadsAsItWasWritten)
{
    Table t = playerTable();
    t[9] = entry("12345678", HISCORE_PENALTY, 0, 0xFFFF);   // eight characters, a score of 0
    t[0].score = HISCORE_CEILING;                            // the ceiling itself is plausible
    setTable(t);
    ASSERT_EQ(saveBuffer(), 0);
    EXPECT_EQ(readFile(HISCORE_PATH), fileOf(t));
    // Without clearing the table, a load that did nothing would still pass the comparison below.
    memset(hiscores, 0, sizeof hiscores);
    loadHiscores(0);
    EXPECT_EQ(table(), t);
}

TEST_F(Hiscores, DefaultEntriesAndEmptyNamesGetFreshDefaultNames)
{
    Table t = playerTable();
    // Index 2 and 7 are redrawn for their kind, index 5 for its empty name although its kind is a
    // player's. The rest of each record must survive.
    t[2] = entry("OLDNAME", HISCORE_DEFAULT, t[2].score, 0x0303);
    t[5] = entry("", HISCORE_PLAYER, t[5].score, 0x0606);
    t[7] = entry("MANGO", HISCORE_DEFAULT, t[7].score);
    loadFile(fileOf(t));
    std::set<std::string> drawn;
    for (int k = 0; k < HISCORE_COUNT; k++) {
        SCOPED_TRACE(k);
        const HiscoreEntry& e = hiscores[k];
        if (k == 2 || k == 5 || k == 7) {
            EXPECT_TRUE(isDefaultName(e.name)) << e;
            drawn.insert(e.name);
            EXPECT_EQ(e.kind, t[size_t(k)].kind) << "the kind stays";
            EXPECT_EQ(e.score, t[size_t(k)].score);
            EXPECT_EQ(e.spare[0], t[size_t(k)].spare[0]);
        } else {
            EXPECT_EQ(e, t[size_t(k)]);
        }
    }
    EXPECT_EQ(drawn.size(), 3u);
    EXPECT_EQ(readFile(HISCORE_PATH), fileOf(t)) << "drawing names does not rewrite the file";
}

TEST_F(Hiscores, ImplausibleRecordGivesThePenaltyTable)
{
    struct Case {
        const char* what;
        int index;
        void (*damage)(HiscoreEntry&);
    };
    // The damage is done to the plain record before encoding, so the file is complete and
    // correctly scrambled and only one value is implausible. In the byte 8 case the name DIMA
    // already ends at byte 4, yet the record must still be rejected.
    const Case cases[] = {
        { "score above the ceiling", 4, [](HiscoreEntry& e) { e.score = HISCORE_CEILING + 1; } },
        { "score far above", 0, [](HiscoreEntry& e) { e.score = 0x7FFFFFFF; } },
        { "negative score", 9, [](HiscoreEntry& e) { e.score = -1; } },
        { "byte 8 not 0", 3, [](HiscoreEntry& e) { e.name[8] = 'X'; } },
        { "kind 3", 6, [](HiscoreEntry& e) { e.kind = 3; } },
        { "kind 255", 9, [](HiscoreEntry& e) { e.kind = 255; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table t = playerTable();
        c.damage(t[size_t(c.index)]);
        loadFile(fileOf(t));
        Table penalty;
        // One bad record condemns the whole table, but each entry keeps its own spare bytes; index
        // 3 of the player table keeps 0x0404.
        for (const HiscoreEntry& e : t)
            penalty.push_back(entry(HISCORE_PENALTY_NAME, HISCORE_PENALTY, HISCORE_PENALTY_SCORE,
                                    e.spare[0] | e.spare[1] << 8));
        EXPECT_EQ(table(), penalty);
        EXPECT_EQ(readFile(HISCORE_PATH), fileOf(penalty)) << "written at once";
        memset(hiscores, 0, sizeof hiscores);
        loadHiscores(0);
        EXPECT_EQ(table(), penalty) << "the penalty table passes at the next load";
    }
}

// A file cut short anywhere was not written whole: it reads as no file at all.
TEST_F(Hiscores, ShortFileAtEveryLengthGivesADefaultTable)
{
    std::string full = fileOf(playerTable());
    // Starts with an empty file and stops one byte short of the full size, which would load
    // normally. The early return keeps one fault from being reported again at every length.
    for (size_t n = 0; n < full.size(); n++) {
        SCOPED_TRACE(n);
        loadFile(full.substr(0, n));
        expectDefaultTable();
        if (HasFailure())
            return;
    }
}

TEST_F(Hiscores, BytesPastTheTableAreIgnored)
{
    loadFile(fileOf(playerTable()) + "trailing junk");
    EXPECT_EQ(table(), playerTable());
}

// Random damage anywhere in the file: whatever the outcome, the table in memory is one
// the game can show and compare with (every record plausible, names terminated).
TEST_F(Hiscores, DamagedFileAlwaysLeavesAPlausibleTable)
{
    std::mt19937 rng(99);
    std::string good = fileOf(playerTable());
    for (int round = 0; round < 300; round++) {
        std::string bytes = good;
        int hits = 1 + int(rng() % 4);
        // Decoding xors each byte with the coded byte before it, so one changed byte in the file
        // alters two decoded bytes, its own and the next, possibly across a record border. Hits
        // may coincide or write the value already there.
        for (int h = 0; h < hits; h++)
            bytes[rng() % bytes.size()] = char(rng());
        SCOPED_TRACE(round);
        loadFile(bytes);
        for (const HiscoreEntry& e : hiscores)
            ASSERT_TRUE(hiscorePlausible(&e)) << e;
    }
}

// The insertion, against a plain list: the new entry goes below every equal score,
// the last entry falls off, and the entry at the new rank lends it its spare bytes.
TEST_F(Hiscores, InsertionKeepsTheOrderAndSaves)
{
    struct Case {
        const char* what;
        int score;
        const char* name;
        int rank;
    };
    const Case cases[] = {
        { "above all", 9999, "TOP", 0 },
        { "equal to index 3, above index 4", 5000 - 400 * 3, "TIE", 4 },
        { "one above index 9", 5000 - 400 * 9 + 1, "LAST", 9 },
        { "between 0 and 1", 4800, "MID", 1 },
        { "eight characters", 4700, "ABCDEFGH", 1 },
        { "longer name is cut", 4700, "ABCDEFGHIJK", 1 },
        { "empty name", 4700, "", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table before = playerTable();
        setTable(before);
        ASSERT_EQ(saveBuffer(), 0);   // the entry goes into the table as the file holds it
        Table expected = before;
        HiscoreEntry added = entry(c.name, HISCORE_PLAYER, c.score);
        size_t at = 0;
        while (at < expected.size() && expected[at].score >= c.score)
            at++;
        memcpy(added.spare, before[at].spare, sizeof added.spare);
        expected.insert(expected.begin() + long(at), added);
        expected.pop_back();

        EXPECT_EQ(saveHiscores(c.score, c.name), c.rank);
        EXPECT_EQ(int(at), c.rank);
        EXPECT_EQ(table(), expected);
        EXPECT_EQ(hiscores[c.rank].name[HISCORE_NAME_MAX], 0);
        EXPECT_EQ(readFile(HISCORE_PATH), fileOf(expected));
    }
}

TEST_F(Hiscores, ScoreThatDoesNotBeatTheLastIsRefused)
{
    setTable(playerTable());
    ASSERT_EQ(saveBuffer(), 0);
    // Equalling the last score, 1400, is not enough to enter. A refusal must leave both memory and
    // file untouched.
    EXPECT_EQ(saveHiscores(hiscores[9].score, "SAME"), -1);
    EXPECT_EQ(saveHiscores(0, "ZERO"), -1);
    EXPECT_EQ(table(), playerTable());
    EXPECT_EQ(readFile(HISCORE_PATH), fileOf(playerTable()));
}

TEST_F(Hiscores, FailedWriteKeepsTheTableAndTheOldFile)
{
    setTable(playerTable());
    ASSERT_EQ(saveBuffer(), 0);
    char missing[] = "no such folder";
    char* folder = configFolder;
    configFolder = missing;
    int written = 1;
    std::string said = stderrOf([&] { EXPECT_EQ(saveHiscores(9999, "LOST", &written), 0); });
    EXPECT_EQ(written, 0) << "the caller is told";
    EXPECT_EQ(said, "zestrel: cannot save no such folder/hiscores.dat: No such file or directory\n") << "once";
    EXPECT_EQ(saveBuffer(), -1);
    configFolder = folder;
    EXPECT_STREQ(hiscores[0].name, "LOST") << "the table in memory has the entry";
    EXPECT_EQ(readFile(HISCORE_PATH), fileOf(playerTable()));
}

// Only a file that is not there starts a new table. One that is there but cannot be read
// (no permission, a read error, a folder or a FIFO in its place) may hold the player's scores: the game
// plays on with a default table in memory, never writes over the file, and says so when
// a score would have been saved. Reading never hangs on a FIFO.
TEST_F(Hiscores, AFileThatCannotBeReadIsNeverWrittenOver)
{
    const std::string players = fileOf(playerTable());
    struct Case {
        const char* what;
        void (*make)(const std::string& bytes);
        mode_t kind;
    };
    const Case cases[] = {
        {"no permission to read it", [](const std::string& bytes) {
             std::ofstream(HISCORE_PATH, std::ios::binary) << bytes;
             chmod(HISCORE_PATH, 0);
         }, S_IFREG},
        {"a folder in its place", [](const std::string&) { mkdir(HISCORE_PATH, 0755); }, S_IFDIR},
        {"a FIFO in its place", [](const std::string&) { mkfifo(HISCORE_PATH, 0666); }, S_IFIFO},
        // A regular file whose first read fails with EIO: the reader's own memory at address 0.
        {"a read error", [](const std::string&) { symlink("/proc/self/mem", HISCORE_PATH); }, S_IFLNK},
    };
    ASSERT_EQ(chown(".", playerUid(), playerGid()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        remove(HISCORE_PATH);
        c.make(players);
        std::string complaint = complaintAsPlayer([] {
            return complaintWithinSeconds(10, [] {
                loadHiscores(0);
                for (const HiscoreEntry& e : hiscores)
                    if (e.kind != HISCORE_DEFAULT)
                        return std::string("no default table in memory");
                int written = 1;
                std::string said = stderrOf([&] {
                    if (saveHiscores(HISCORE_CEILING, "NEW", &written) != 0)
                        written = 2;
                });
                if (written != 0)
                    return std::string("the entry was not refused a save");
                if (said != "zestrel: cannot save hiscores.dat: the file there cannot be read, so it is not written over\n")
                    return "said: " + said;
                return std::string(strcmp(hiscores[0].name, "NEW") == 0 ? "" : "the entry is not in the table in memory");
            });
        });
        EXPECT_EQ(complaint, "");
        struct stat st = {};
        ASSERT_EQ(lstat(HISCORE_PATH, &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
        if (c.kind == S_IFREG) {
            chmod(HISCORE_PATH, 0644);   // for a test run by the player itself
            EXPECT_EQ(readFile(HISCORE_PATH), players);
        }
        EXPECT_EQ(countTemporaryFiles(), 0);
        if (c.kind == S_IFDIR)
            rmdir(HISCORE_PATH);
    }
}

// Two copies of the game, each with the table it read at start: each entry goes into the
// table as the file holds it when the score is entered, so neither is lost.
TEST_F(Hiscores, TwoCopiesBothKeepTheirEntries)
{
    setTable(playerTable());
    ASSERT_EQ(saveBuffer(), 0);
    loadHiscores(0);
    const Table firstCopy = table();
    loadHiscores(0);   // the second copy starts, then enters a score
    EXPECT_EQ(saveHiscores(4500, "SECOND"), 2);
    setTable(firstCopy);   // the first copy never saw it, and enters its own
    EXPECT_EQ(saveHiscores(4700, "FIRST"), 1);
    EXPECT_EQ(hiscores[3], entry("SECOND", HISCORE_PLAYER, 4500, 0x0303)) << "shown at once";

    loadHiscores(0);
    const char* const order[] = { "ANNA", "FIRST", "BORIS", "SECOND", "CLEO", "DIMA", "EVE", "FINN", "GUS", "HEDDA" };
    for (int k = 0; k < HISCORE_COUNT; k++)
        EXPECT_STREQ(hiscores[k].name, order[k]) << k;
}

// The read, the insertion and the save of one copy are one turn: a copy that enters a
// score while another holds the lock waits for it, and then reads what it wrote.
TEST_F(Hiscores, AnEntryWaitsForTheOtherCopysTurn)
{
    setTable(playerTable());
    ASSERT_EQ(saveBuffer(), 0);
    int lock = lockSaves(HISCORE_PATH);
    ASSERT_GE(lock, 0);
    pid_t child = fork();
    if (child == 0) {
        close(lock);   // the other copy's own handle is not this one's
        _exit(saveHiscores(9000, "WAITED") == 1 ? 0 : 1);
    }
    usleep(300000);
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the other copy did not wait";
    Table other = playerTable();
    other[0] = entry("FIRST", HISCORE_PLAYER, 9500);
    setTable(other);
    ASSERT_EQ(saveBuffer(), 0);
    unlockSaves(lock);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    loadHiscores(0);
    EXPECT_STREQ(hiscores[0].name, "FIRST");
    EXPECT_STREQ(hiscores[1].name, "WAITED");
}

class HiscoreCrash : public Hiscores {
protected:
    const Table oldTable = playerTable();
    const Table newTable = playerTable(777);

    void writeOld()
    {
        setTable(oldTable);
        // A failing ASSERT here returns only from writeOld, and the calling test carries on.
        ASSERT_EQ(saveBuffer(), 0);
    }

    Table reread()
    {
        // Zeroing makes sure that the result comes from the load and not from the table set before
        // the save.
        memset(hiscores, 0, sizeof hiscores);
        loadHiscores(0);
        return table();
    }
};

TEST_F(HiscoreCrash, FullDiskAtEveryByteKeepsTheOldTable)
{
    writeOld();
    // The lambda runs in the child, where a failed gtest check would not reach the parent's
    // results, so it reports by returning text. Every limit is below the file size, so each save
    // must fail.
    std::string complaint = complaintUnderSizeLimits([this](rlim_t) -> std::string {
        setTable(newTable);
        if (saveBuffer() != -1)
            return "the failed write was not reported";
        if (countTemporaryFiles() != 0)
            return "a temporary file was left behind";
        return reread() == oldTable ? "" : "the old table was lost";
    }, HISCORE_FILE_SIZE);
    EXPECT_EQ(complaint, "");
}

TEST_F(HiscoreCrash, CrashAtAnyByteKeepsTheOldTable)
{
    writeOld();
    auto writeNew = [this]() {
        setTable(newTable);
        return saveBuffer();
    };
    for (rlim_t limit : crashPoints(HISCORE_FILE_SIZE)) {
        SCOPED_TRACE(limit);
        int status = crashAtSizeLimit(writeNew, limit);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
        ASSERT_EQ(reread(), oldTable);
    }
    // With room for the whole file the same write must finish, which shows that the limit caused
    // the earlier deaths. It has to come last, as it replaces the old table that the loop expects.
    EXPECT_EQ(crashAtSizeLimit(writeNew, HISCORE_FILE_SIZE), 0);
    EXPECT_EQ(reread(), newTable);
}

TEST_F(HiscoreCrash, KillAtAnyMomentLeavesTheOldOrTheNewTable)
{
    // Thirty delays from 0 to 5800 microseconds. Each round saves the old table again, as the
    // child may have left either one behind.
    for (int delay = 0; delay < 6000; delay += 200) {
        SCOPED_TRACE(delay);
        writeOld();
        killDuringWrites([this](int i) {
            // Starts with the new table and alternates, so successive saves change the file.
            // Killed before its first save completes, the child must leave the old table.
            setTable(i % 2 ? oldTable : newTable);
            saveBuffer();
        }, delay);
        Table got = reread();
        ASSERT_TRUE(got == oldTable || got == newTable);
    }
}

}  // namespace
