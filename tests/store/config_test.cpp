#include "app/startup.h"
#include "audio/music.h"
#include "input/keyhelper.h"
#include "store/config.h"
#include "store/crashwrite.h"
#include "store/stderrof.h"
#include "support/tempdir.h"

#include <climits>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace {

// The 28 lines of zestrel.cfg in file order and the setting each carries; bit is the
// mpFlags bit of a flag line, 0 for a plain value.
struct Line {
    const char* key;
    // Points at the live global, so reading or writing through it acts on the program's current
    // settings. The five flag lines share mpFlags and differ only in bit.
    int* value;
    int bit;
};
// The order counts: the vectors in the tests are matched to these entries by position, and the
// truncation test walks the saved file in step with them.
const Line lines[] = {
    { "mus_volume", &_mus_volume_100_, 0 },
    { "sfx_volume", &_sfx_volume_100_, 0 },
    { "j_jump", &JUMP_BUTTON, 0 },
    { "j_pause", &PAUSE_BUTTON, 0 },
    { "j_start", &START_BUTTON, 0 },
    { "j_up", &UP_BUTTON, 0 },
    { "j_down", &DOWN_BUTTON, 0 },
    { "j_left", &LEFT_BUTTON, 0 },
    { "j_right", &RIGHT_BUTTON, 0 },
    { "k_jump", &JUMP_KEY, 0 },
    { "k_pause", &PAUSE_KEY, 0 },
    { "k_start", &START_KEY, 0 },
    { "k_up", &UP_KEY, 0 },
    { "k_down", &DOWN_KEY, 0 },
    { "k_left", &LEFT_KEY, 0 },
    { "k_right", &RIGHT_KEY, 0 },
    { "mpFlagsOVERSAMPLING", &mpFlags, 1 },
    { "mpResamplingMode", &mpResamplingMode, 0 },
    { "mpFlagsNOISE_REDUCTION", &mpFlags, 2 },
    { "mpFlagsREVERB", &mpFlags, 4 },
    { "mpReverbDepth", &mpReverbDepth, 0 },
    { "mpReverbDelay", &mpReverbDelay, 0 },
    { "mpFlagsMEGABASS", &mpFlags, 8 },
    { "mpBassAmount", &mpBassAmount, 0 },
    { "mpBassRange", &mpBassRange, 0 },
    { "mpFlagsSURROUND", &mpFlags, 16 },
    { "mpSurroundDepth", &mpSurroundDepth, 0 },
    { "mpSurroundDelay", &mpSurroundDelay, 0 },
};
// The literal vectors hold 28 values each, so adding a line here means extending them too.
static_assert(std::size(lines) == 28);

int lineIndex(const std::string& key)
{
    for (size_t i = 0; i < std::size(lines); i++)
        if (key == lines[i].key)
            return int(i);
    // Returning 0 after the failure keeps the caller's index valid, so the test goes on and is
    // reported as failed.
    ADD_FAILURE() << "no line " << key;
    return 0;
}

// Takes a copy of all settings in table order. A flag line becomes 0 or 1, as in the file: with
// mpFlags at 3, the entries for bits 1 and 2 are 1 and those for 4, 8 and 16 are 0.
std::vector<int> settings()
{
    std::vector<int> v;
    for (const Line& l : lines)
        v.push_back(l.bit ? (*l.value & l.bit) != 0 : *l.value);
    return v;
}

// The reverse of settings; v needs an entry for each table line. Flags are set or cleared one bit
// at a time, so the lines sharing mpFlags do not disturb each other: from 3, clearing noise
// reduction and setting reverb gives 5.
void setSettings(const std::vector<int>& v)
{
    for (size_t i = 0; i < std::size(lines); i++) {
        const Line& l = lines[i];
        if (!l.bit)
            *l.value = v[i];
        else if (v[i])
            *l.value |= l.bit;
        else
            *l.value &= ~l.bit;
    }
}

void resetSettings()
{
    resetDefaultControls();
    _mus_volume_100_ = 100;
    _sfx_volume_100_ = 15;
    // Bits 1 and 2: oversampling and noise reduction are on, the other effects off.
    mpFlags = 3;
    mpResamplingMode = 1;
    // The delays and the bass range start at 0, which is below the smallest value that loading
    // accepts from a file. A 0 here therefore means that no line has set them.
    mpReverbDepth = mpReverbDelay = mpBassAmount = mpBassRange = 0;
    mpSurroundDepth = mpSurroundDelay = 0;
}

// What dumpConfig writes straight after resetSettings, in the order of the lines table. The
// default keys are not letters, so they appear as numbers.
const char* const defaultText =
    "mus_volume=100\nsfx_volume=15\n"
    "j_jump=0\nj_pause=3\nj_start=7\nj_up=1\nj_down=4\nj_left=8\nj_right=2\n"
    "k_jump=306\nk_pause=27\nk_start=13\nk_up=273\nk_down=274\nk_left=276\nk_right=275\n"
    "mpFlagsOVERSAMPLING=1\nmpResamplingMode=1\nmpFlagsNOISE_REDUCTION=1\nmpFlagsREVERB=0\n"
    "mpReverbDepth=0\nmpReverbDelay=0\nmpFlagsMEGABASS=0\nmpBassAmount=0\nmpBassRange=0\n"
    "mpFlagsSURROUND=0\nmpSurroundDepth=0\nmpSurroundDelay=0\n";

const char* const CONFIG_PATH = "zestrel.cfg";

// Reads in binary so that the bytes can be compared and counted exactly. A file that cannot be
// opened gives an empty string.
std::string readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary folder is a member, so it exists before SetUp runs and getConfigFolder already
// works inside it.
class ConfigFile : public ::testing::Test {
protected:
    TempWorkDir dir{"config"};
    std::vector<int> defaults;

    void SetUp() override
    {
        resetSettings();
        defaults = settings();
        getConfigFolder();
    }

    // The settings are globals of the whole test program, so the defaults are put back for
    // whatever test runs next.
    void TearDown() override { resetSettings(); }

    // Loads on top of the current settings without resetting them first. Tests that need the
    // defaults call resetSettings beforehand, while the test of absent keys relies on its changes
    // staying in place.
    std::vector<int> loadText(const std::string& text)
    {
        dir.write(CONFIG_PATH, text);
        loadConfig();
        return settings();
    }
};

TEST_F(ConfigFile, PathsAreComposedInTheWorkingDirectory)
{
    EXPECT_STREQ(configFolder, "./");
    // A "./" is put in front and a slash after the folder, so the folder "./" yields this doubled
    // form, which still names the same file. A null folder leaves out that middle part.
    EXPECT_STREQ(filename(configFolder, "zestrel", "cfg"), "././/zestrel.cfg");
    EXPECT_STREQ(filename(nullptr, "hiscores", "dat"), "./hiscores.dat");
    EXPECT_EQ(filename(configFolder, "savegame", "dat"), fname_buf) << "every path shares one buffer";

    std::string longName(FNAME_BUF_SIZE, 'n');
    EXPECT_EQ(filename(nullptr, longName.c_str(), "dat"), nullptr) << "a path that does not fit";
    // The longest name that fits: the buffer less one byte for the terminator and the six
    // characters of "./" and ".dat".
    std::string fits(FNAME_BUF_SIZE - 1 - strlen("./.dat"), 'n');
    EXPECT_NE(filename(nullptr, fits.c_str(), "dat"), nullptr);
}

TEST_F(ConfigFile, NoFileKeepsTheDefaultsAndSavingWritesTheDefaultLines)
{
    loadConfig();
    EXPECT_EQ(settings(), defaults);
    ASSERT_EQ(dumpConfig(), 0);
    EXPECT_EQ(readFile(CONFIG_PATH), defaultText);
    // A finished save must not leave its temporary file behind.
    EXPECT_EQ(countTemporaryFiles(), 0);
}

TEST_F(ConfigFile, EveryLineSurvivesWritingAndReading)
{
    // Distinct in-range values everywhere; keys mix letters, a digit and other symbols.
    const std::vector<int> chosen = {
        35, 70,                                   // volumes
        11, 12, 13, 14, 15, 16, 17,               // buttons
        'q', SDLK_F1, 'z', 'a', '0', SDLK_SPACE, SDLK_RSHIFT,
        1, 2, 0, 1, 33, 150, 0, 44, 55, 1, 66, 22,
    };
    // The values go in by position. The digit key '0' is written as its code 48, since a bare 0 in
    // the file would be read as the number 0, which is no valid key.
    setSettings(chosen);
    ASSERT_EQ(dumpConfig(), 0);
    EXPECT_EQ(readFile(CONFIG_PATH),
              "mus_volume=35\nsfx_volume=70\n"
              "j_jump=11\nj_pause=12\nj_start=13\nj_up=14\nj_down=15\nj_left=16\nj_right=17\n"
              "k_jump=q\nk_pause=282\nk_start=z\nk_up=a\nk_down=48\nk_left=32\nk_right=303\n"
              "mpFlagsOVERSAMPLING=1\nmpResamplingMode=2\nmpFlagsNOISE_REDUCTION=0\nmpFlagsREVERB=1\n"
              "mpReverbDepth=33\nmpReverbDelay=150\nmpFlagsMEGABASS=0\nmpBassAmount=44\nmpBassRange=55\n"
              "mpFlagsSURROUND=1\nmpSurroundDepth=66\nmpSurroundDelay=22\n");

    resetSettings();
    mpFlags = 0;   // a 0 in the file never clears a flag, so start from none
    loadConfig();
    EXPECT_EQ(settings(), chosen);
}

TEST_F(ConfigFile, KeysAreWrittenAsLettersOnlyFromAToZ)
{
    struct Case {
        int key;
        const char* line;
    };
    // 96 and 123 are the codes just outside a to z, so they must be written as numbers. The
    // newline in each expected line makes sure the whole value is matched and not just its
    // beginning.
    const Case cases[] = {
        { 'a', "k_left=a\n" }, { 'z', "k_left=z\n" }, { 'a' - 1, "k_left=96\n" },
        { 'z' + 1, "k_left=123\n" }, { '0', "k_left=48\n" }, { SDLK_LEFT, "k_left=276\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LEFT_KEY = c.key;
        ASSERT_EQ(dumpConfig(), 0);
        EXPECT_NE(readFile(CONFIG_PATH).find(c.line), std::string::npos);
        // Moves the key away from the saved value, so that the load has to bring it back.
        LEFT_KEY = DEFAULT_LEFT_KEY;
        loadConfig();
        EXPECT_EQ(LEFT_KEY, c.key);
    }
}

// Each case loads a file into the default settings and names the one line whose setting
// it changes; every other setting must keep its default.
struct ReadCase {
    const char* what;
    const char* text;
    const char* key;
    // In the form that settings returns, so for a flag line it is 0 or 1 and not the value of
    // mpFlags.
    int expected;
};

// Mixer amounts outside their range go to the nearer end, as 10 becomes 40 and 250 becomes 200 for
// the reverb delay. A resampling mode outside 0 to 3 becomes 1. Bad keys and negative buttons
// leave the mapping as it was. For volumes and mixer amounts the last line wins, for keys the
// first. Oversized numbers must saturate and not wrap: 4294967346 cut to 32 bits would be 50,
// which is in range and would go unnoticed, so 100 is expected.
const ReadCase readCases[] = {
    // what                               text                                          key                    expected
    { "volume in range",                 "mus_volume=42\n",                            "mus_volume",          42 },
    { "volume 0",                        "sfx_volume=0\n",                             "sfx_volume",          0 },
    { "volume above 100",                "mus_volume=250\n",                           "mus_volume",          100 },
    { "volume negative",                 "mus_volume=-5\n",                            "mus_volume",          100 },
    { "volume not a number",             "mus_volume=abc\n",                           "mus_volume",          0 },
    { "blanks and a sign",               "sfx_volume= \t+7\n",                         "sfx_volume",          7 },
    { "volume overflowing int",          "mus_volume=99999999999999999999\n",          "mus_volume",          100 },
    { "volume overflowing negative",     "mus_volume=-99999999999999999999\n",         "mus_volume",          100 },
    { "later volume line wins",          "sfx_volume=10\nsfx_volume=20\n",             "sfx_volume",          20 },
    { "resampling in range",             "mpResamplingMode=3\n",                       "mpResamplingMode",    3 },
    { "resampling 0",                    "mpResamplingMode=0\n",                       "mpResamplingMode",    0 },
    { "resampling above 3",              "mpResamplingMode=7\n",                       "mpResamplingMode",    1 },
    { "resampling negative",             "mpResamplingMode=-1\n",                      "mpResamplingMode",    1 },
    { "reverb depth below 0",            "mpReverbDepth=-3\n",                         "mpReverbDepth",       0 },
    { "reverb depth above 100",          "mpReverbDepth=101\n",                        "mpReverbDepth",       100 },
    { "reverb delay below 40",           "mpReverbDelay=10\n",                         "mpReverbDelay",       40 },
    { "reverb delay above 200",          "mpReverbDelay=250\n",                        "mpReverbDelay",       200 },
    { "reverb delay overflowing",        "mpReverbDelay=99999999999999999999\n",       "mpReverbDelay",       200 },
    { "reverb delay overflowing below",  "mpReverbDelay=-99999999999999999999\n",      "mpReverbDelay",       40 },
    { "bass amount past int",            "mpBassAmount=2147483648\n",                  "mpBassAmount",        100 },
    { "bass amount 2^32 + 50",           "mpBassAmount=4294967346\n",                  "mpBassAmount",        100 },
    { "reverb depth 2^64 + 50",          "mpReverbDepth=18446744073709551666\n",       "mpReverbDepth",       100 },
    { "bass range below 10",             "mpBassRange=5\n",                            "mpBassRange",         10 },
    { "bass range in range",             "mpBassRange=64\n",                           "mpBassRange",         64 },
    { "surround depth below 0",          "mpSurroundDepth=-1\n",                       "mpSurroundDepth",     0 },
    { "surround delay above 40",         "mpSurroundDelay=99\n",                       "mpSurroundDelay",     40 },
    { "surround delay below 5",          "mpSurroundDelay=1\n",                        "mpSurroundDelay",     5 },
    { "later mixer line wins",           "mpReverbDepth=10\nmpReverbDepth=20\n",       "mpReverbDepth",       20 },
    { "flag 0 leaves a flag on",         "mpFlagsOVERSAMPLING=0\n",                    "mpFlagsOVERSAMPLING", 1 },
    { "flag 1 turns reverb on",          "mpFlagsREVERB=1\n",                          "mpFlagsREVERB",       1 },
    { "flag 2 is not 1",                 "mpFlagsREVERB=2\n",                          "mpFlagsREVERB",       0 },
    { "flag 1 turns surround on",        "mpFlagsSURROUND=1\n",                        "mpFlagsSURROUND",     1 },
    { "button",                          "j_pause=9\n",                                "j_pause",             9 },
    { "button negative keeps",           "j_pause=-2\n",                               "j_pause",             DEFAULT_PAUSE_BUTTON },
    { "button overflowing negative",     "j_pause=-99999999999\n",                     "j_pause",             DEFAULT_PAUSE_BUTTON },
    { "button overflowing",              "j_pause=99999999999\n",                      "j_pause",             INT_MAX },
    { "key letter",                      "k_start=a\n",                                "k_start",             'a' },
    { "key letter at the very end",      "k_start=z",                                  "k_start",             'z' },
    { "key number",                      "k_left=48\n",                                "k_left",              48 },
    { "key inside another line",         "junk xk_up=282 junk\n",                      "k_up",                SDLK_F1 },
    { "key after blanks",                "k_up=  281\n",                               "k_up",                281 },
    { "key highest symbol",              "k_up=322\n",                                 "k_up",                SDLK_LAST - 1 },
    { "key past the last symbol keeps",  "k_up=323\n",                                 "k_up",                DEFAULT_UP_KEY },
    { "key 0 keeps",                     "k_up=0\n",                                   "k_up",                DEFAULT_UP_KEY },
    { "key negative keeps",              "k_up=-1\n",                                  "k_up",                DEFAULT_UP_KEY },
    { "key capital letter keeps",        "k_up=A\n",                                   "k_up",                DEFAULT_UP_KEY },
    { "key empty at the end keeps",      "k_up=",                                      "k_up",                DEFAULT_UP_KEY },
    { "key overflowing keeps",           "k_up=99999999999\n",                         "k_up",                DEFAULT_UP_KEY },
    { "first complete pair wins",        "k_up=100\nj_up=1\nk_up=101\n",               "k_up",                100 },
};

TEST_F(ConfigFile, EachLineFollowsItsRangeRule)
{
    for (const ReadCase& c : readCases) {
        SCOPED_TRACE(c.what);
        // Needed for each case, since a load leaves every setting without a line as the previous
        // case set it.
        resetSettings();
        std::vector<int> expected = defaults;
        // Starting from the full defaults and replacing one entry means the comparison also fails
        // when a line changes some other setting.
        expected[size_t(lineIndex(c.key))] = c.expected;
        EXPECT_EQ(loadText(c.text), expected);
    }
}

TEST_F(ConfigFile, AbsentKeysKeepTheCurrentMapping)
{
    // Neither value is a default, so the test would notice a load that resets missing keys and
    // buttons to their defaults.
    UP_KEY = 'w';
    JUMP_BUTTON = 5;
    std::vector<int> before = settings();
    std::vector<int> after = loadText("mus_volume=50\n");
    // Entry 0 is mus_volume, the one setting the loaded text names.
    before[0] = 50;
    EXPECT_EQ(after, before);
}

TEST_F(ConfigFile, FolderInThePlaceOfTheFileIsNeitherReadNorReplaced)
{
    // A folder of that name can neither be read as a file nor replaced by one, so loading must
    // leave the settings alone and saving must report -1.
    ASSERT_EQ(mkdir(CONFIG_PATH, 0755), 0);
    loadConfig();
    EXPECT_EQ(settings(), defaults);
    EXPECT_EQ(dumpConfig(), -1);
    EXPECT_EQ(countTemporaryFiles(), 0);
}

TEST_F(ConfigFile, EmptyFileChangesNothing)
{
    EXPECT_EQ(loadText(""), defaults);
}

// A file cut after any byte applies exactly the lines it holds whole and leaves every
// line it lost at its default; the line cut in two may read a part of its number.
TEST_F(ConfigFile, TruncatedFileAppliesItsWholeLinesOnly)
{
    // Oversampling and noise reduction are both 1 because they are on by default and a 0 in the
    // file does not clear them; with a 0 here the complete line would not read back as written.
    const std::vector<int> written = {
        35, 70, 11, 12, 13, 14, 15, 16, 17,
        'q', SDLK_F1, 'z', 'a', '0', SDLK_SPACE, SDLK_RSHIFT,
        1, 2, 1, 1, 33, 150, 1, 44, 55, 1, 66, 22,
    };
    setSettings(written);
    ASSERT_EQ(dumpConfig(), 0);
    std::string full = readFile(CONFIG_PATH);

    // The cut runs from an empty file up to and including the full size, so the last round loads
    // the complete file.
    for (size_t cut = 0; cut <= full.size(); cut++) {
        SCOPED_TRACE(cut);
        resetSettings();
        std::vector<int> got = loadText(full.substr(0, cut));
        size_t start = 0;
        for (size_t i = 0; i < std::size(lines); i++) {
            size_t end = full.find('\n', start) + 1;
            // A line counts as whole once its newline is in. For "mus_volume=35" the end is 14:
            // cuts of 0 to 10 lack the full "mus_volume=" and must keep the default, while cuts of
            // 11 to 13 fall inside the value and are not checked, because a partial number such as
            // 3 may be read.
            if (end <= cut) {
                EXPECT_EQ(got[i], written[i]) << lines[i].key;
            } else if (start + strlen(lines[i].key) + 1 > cut) {
                EXPECT_EQ(got[i], defaults[i]) << lines[i].key;
            }
            start = end;
        }
    }
}

TEST_F(ConfigFile, HugeFileIsReadUpToTheBoundOnly)
{
    std::string text = "sfx_volume=40\n";
    // The filler is sized so that the text up to and including "mus_volume=4" is exactly
    // CONFIG_MAX_BYTES long. A reader that goes one byte too far would see 42 instead of 4.
    text += std::string(size_t(CONFIG_MAX_BYTES) - text.size() - strlen("mus_volume=4"), 'x');
    text += "mus_volume=4";   // the last byte read is the 4; the 2 lies past the bound
    text += "2\nmpBassAmount=50\n";
    // Another 4 MiB of filler with a valid line after it, which must have no effect, just like the
    // mpBassAmount line before it.
    text += std::string(4 << 20, 'y');
    text += "mpReverbDepth=60\n";
    std::vector<int> expected = defaults;
    expected[0] = 4;
    expected[1] = 40;
    EXPECT_EQ(loadText(text), expected);
}

// Random text built from pieces of real lines, numbers at the edges of int and junk:
// whatever it holds, every setting stays within its legal range (or at its default)
// and every action keeps a key.
TEST_F(ConfigFile, GarbageNeverLeavesASettingOutOfRange)
{
    // Some pieces are incomplete on purpose, such as "k_left" without its equals sign, "k_" and
    // "mp", so that joining them gives both real lines and near misses.
    const char* const pieces[] = {
        "mus_volume=", "sfx_volume=", "j_up=", "j_jump=", "k_up=", "k_jump=", "k_start=", "k_left",
        "mpResamplingMode=", "mpReverbDelay=", "mpBassRange=", "mpSurroundDelay=", "mpFlagsREVERB=",
        "mpReverbDepth=", "mpBassAmount=", "mpSurroundDepth=", "mpFlagsMEGABASS",
        "-", "+", " ", "\n", "=", "0", "1", "7", "250", "2147483647", "2147483648", "-2147483649",
        "99999999999999999999", "a", "z", "A", "\xff", "k_", "mp",
    };
    // The fixed seed makes every run try the same texts, so a failing round can be repeated.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 1000; round++) {
        std::string text;
        // From 0 to 11 pieces; with 0 the file is empty.
        int count = int(rng() % 12);
        for (int k = 0; k < count; k++)
            text += pieces[rng() % std::size(pieces)];
        SCOPED_TRACE(text);
        resetSettings();
        loadText(text);
        EXPECT_TRUE(_mus_volume_100_ >= 0 && _mus_volume_100_ <= 100);
        EXPECT_TRUE(_sfx_volume_100_ >= 0 && _sfx_volume_100_ <= 100);
        EXPECT_TRUE(mpResamplingMode >= 0 && mpResamplingMode <= 3);
        EXPECT_TRUE(mpReverbDepth >= 0 && mpReverbDepth <= 100);
        // 0 is the untouched default. A number read from the file is brought into 40 to 200, so
        // nothing between 1 and 39 may appear. The bass range and the surround delay below follow
        // the same pattern.
        EXPECT_TRUE(mpReverbDelay == 0 || (mpReverbDelay >= 40 && mpReverbDelay <= 200));
        EXPECT_TRUE(mpBassAmount >= 0 && mpBassAmount <= 100);
        EXPECT_TRUE(mpBassRange == 0 || (mpBassRange >= 10 && mpBassRange <= 100));
        EXPECT_TRUE(mpSurroundDepth >= 0 && mpSurroundDepth <= 100);
        EXPECT_TRUE(mpSurroundDelay == 0 || (mpSurroundDelay >= 5 && mpSurroundDelay <= 40));
        // 31 is the sum of the five flag bits 1, 2, 4, 8 and 16; no other bit may be set by
        // loading.
        EXPECT_EQ(mpFlags & ~31, 0);
        for (int key : { JUMP_KEY, PAUSE_KEY, START_KEY, UP_KEY, DOWN_KEY, LEFT_KEY, RIGHT_KEY })
            EXPECT_TRUE(key > 0 && key < SDLK_LAST) << key;
        // Buttons may be 0, which is the default for jump, whereas a key must be above 0. Buttons
        // have no upper limit here, as an overflowing number is read as INT_MAX.
        for (int button : { JUMP_BUTTON, PAUSE_BUTTON, START_BUTTON, UP_BUTTON, DOWN_BUTTON, LEFT_BUTTON, RIGHT_BUTTON })
            EXPECT_GE(button, 0);
        // Stops at the first bad text, so that its trace is not buried under later ones.
        if (HasFailure())
            return;
    }
}

// A FIFO or a device in the file's place, or a link to one, is no configuration: it
// reads as no file, at once (a FIFO would block open() until someone wrote to it).
TEST_F(ConfigFile, AFifoOrADeviceInThePlaceOfTheFileReadsAsNoFile)
{
    struct Case {
        const char* what;
        const char* leadsTo;   // zestrel.cfg links to it; null: it is made there itself
        bool device;
    };
    const Case cases[] = {
        {"a FIFO", nullptr, false},
        {"a link to a FIFO", "fifo", false},
        {"a link to a device node", "node", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        remove(CONFIG_PATH);
        remove("fifo");
        remove("node");
        if (c.device && mknod("node", S_IFCHR | 0666, makedev(1, 3)) != 0) {
            std::cout << "no device node could be made (mknod needs root): skipped\n";
            continue;
        }
        if (!c.device) {
            ASSERT_EQ(mkfifo(c.leadsTo ? c.leadsTo : CONFIG_PATH, 0666), 0);
        }
        if (c.leadsTo) {
            ASSERT_EQ(symlink(c.leadsTo, CONFIG_PATH), 0);
        }
        std::string complaint = complaintWithinSeconds(10, [this] {
            loadConfig();
            return std::string(settings() == defaults ? "" : "a setting changed");
        });
        EXPECT_EQ(complaint, "");
    }
}

TEST_F(ConfigFile, WriteFailureIsReportedAndCreatesNothing)
{
    char missing[] = "no such folder";
    char* folder = configFolder;
    configFolder = missing;
    int result = 0;
    std::string said = stderrOf([&] { result = dumpConfig(); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(said, "zestrel: cannot save no such folder/zestrel.cfg: No such file or directory\n");
    configFolder = folder;
    EXPECT_EQ(countTemporaryFiles(), 0);
}

// The settings of two saves that differ in every line and read back as they were into
// the default settings (both keep the two flags that are on by default).
const std::vector<int> oldSettings = {
    35, 70, 11, 12, 13, 14, 15, 16, 17, 'q', SDLK_F1, 'z', 'a', '0', SDLK_SPACE, SDLK_RSHIFT,
    1, 2, 1, 1, 33, 150, 1, 44, 55, 1, 66, 22,
};
const std::vector<int> newSettings = {
    60, 5, 21, 22, 23, 24, 25, 26, 27, 'b', SDLK_F2, 'y', 'c', '1', SDLK_TAB, SDLK_LSHIFT,
    1, 3, 1, 0, 77, 90, 0, 88, 99, 0, 11, 33,
};

// Adds the three steps the crash tests are built from: save the old settings, try to save the new
// ones over them, and read back what the file holds.
class ConfigCrash : public ConfigFile {
protected:
    size_t writeOld()
    {
        setSettings(oldSettings);
        EXPECT_EQ(dumpConfig(), 0);
        return readFile(CONFIG_PATH).size();
    }

    // Static so that it can be handed to crashAtSizeLimit as a plain function. It returns
    // dumpConfig's result, 0 for a complete save and -1 for a failed one.
    static int writeNew()
    {
        setSettings(newSettings);
        return dumpConfig();
    }

    // Resets first, because writeNew has already put the new settings in memory. Without that, a
    // file that was lost or cut short could still seem to hold them.
    std::vector<int> reread()
    {
        resetSettings();
        loadConfig();
        return settings();
    }
};

TEST_F(ConfigCrash, FullDiskAtEveryByteKeepsTheOldFileAndReportsIt)
{
    // The new settings are saved once just to learn the size of their file; writeOld then puts the
    // old file back as the one to protect.
    setSettings(newSettings);
    ASSERT_EQ(dumpConfig(), 0);
    size_t newSize = readFile(CONFIG_PATH).size();
    writeOld();

    // The body is run under a limit on file size and answers with a text, where an empty one means
    // that all is well. Every limit in this first pass is too small for the new file, so the save
    // must fail, clean up and leave the old settings readable.
    std::string complaint = complaintUnderSizeLimits([this](rlim_t) -> std::string {
        if (writeNew() != -1)
            return "the failed write was not reported";
        if (countTemporaryFiles() != 0)
            return "a temporary file was left behind";
        if (reread() != oldSettings)
            return "the old settings were lost";
        return "";
    }, newSize);
    EXPECT_EQ(complaint, "");

    // The range is one larger here so that it takes in newSize itself, the smallest limit at which
    // the save must succeed. Smaller limits were covered by the first pass and are skipped.
    complaint = complaintUnderSizeLimits([this, newSize](rlim_t limit) -> std::string {
        if (limit < newSize)
            return "";
        if (writeNew() != 0)
            return "a write that fits failed";
        return reread() == newSettings ? "" : "the new settings did not arrive";
    }, newSize + 1);
    EXPECT_EQ(complaint, "");
}

TEST_F(ConfigCrash, CrashAtAnyByteKeepsTheOldFile)
{
    setSettings(newSettings);
    ASSERT_EQ(dumpConfig(), 0);
    size_t newSize = readFile(CONFIG_PATH).size();
    writeOld();
    for (rlim_t limit : crashPoints(newSize)) {
        SCOPED_TRACE(limit);
        int status = crashAtSizeLimit(writeNew, limit);
        // SIGXFSZ is what the system sends when a write goes past the size limit, and it ends the
        // process by default. Checking for it proves that the process died in the middle of the
        // save and did not return an error.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
        ASSERT_EQ(reread(), oldSettings);
    }
    // With room for exactly the whole file no signal comes, the save completes, and the new
    // settings replace the old.
    EXPECT_EQ(crashAtSizeLimit(writeNew, newSize), 0);
    EXPECT_EQ(reread(), newSettings);
}

TEST_F(ConfigCrash, KillAtAnyMomentLeavesTheOldOrTheNewFile)
{
    // Thirty rounds with delays from 0 to 5800, so that the kill falls at different points of the
    // saving.
    for (int delay = 0; delay < 6000; delay += 200) {
        SCOPED_TRACE(delay);
        // Gives each round a complete file to start from, in case the kill comes before the first
        // save is done.
        writeOld();
        // Saves alternate between the two sets, starting with the new one, so either may be on
        // disk at the kill. A mixture of both, or a set with defaults in it, would mean a save was
        // visible half done.
        killDuringWrites([](int i) { setSettings(i % 2 ? oldSettings : newSettings); dumpConfig(); }, delay);
        std::vector<int> got = reread();
        ASSERT_TRUE(got == oldSettings || got == newSettings);
    }
}

}  // namespace
