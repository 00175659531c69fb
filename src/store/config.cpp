#include "store/config.h"

#include "app/platform.h"
#include "app/startup.h"
#include "assets/diskfile.h"
#include "audio/music.h"
#include "game/levels.h"
#include "input/keyhelper.h"
#include "store/safefile.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

char* configFolder;
char fname_buf[FNAME_BUF_SIZE];

namespace {

// The seven mapped actions, in the order of the file and of the scan.
struct MappingRow {
    const char* name;
    int* key;
    int* button;
};
constexpr MappingRow mappingRows[] = {
    // name     key          button
    { "jump",  &JUMP_KEY,   &JUMP_BUTTON  },
    { "pause", &PAUSE_KEY,  &PAUSE_BUTTON },
    { "start", &START_KEY,  &START_BUTTON },
    { "up",    &UP_KEY,     &UP_BUTTON    },
    { "down",  &DOWN_KEY,   &DOWN_BUTTON  },
    { "left",  &LEFT_KEY,   &LEFT_BUTTON  },
    { "right", &RIGHT_KEY,  &RIGHT_BUTTON },
};
static_assert(std::size(mappingRows) == 7);

// How a setting's value is read back: ONE_OF keeps lo..hi and reads anything else as
// the fallback, CLAMP pins it into lo..hi, FLAG sets bit in mpFlags on exactly 1.
enum { ONE_OF, CLAMP, FLAG };

struct SettingRow {
    const char* key;
    int kind;
    int* value;
    int bit;   // FLAG only
    int lo, hi, fallback;
};
constexpr SettingRow settingRows[] = {
    // key                       kind    value               bit  lo  hi   fallback
    { "mus_volume",             ONE_OF, &_mus_volume_100_,  0,   0,  100, 100 },
    { "sfx_volume",             ONE_OF, &_sfx_volume_100_,  0,   0,  100, 100 },
    // the mapping lines come here in the file
    { "mpFlagsOVERSAMPLING",    FLAG,   &mpFlags,           1,   0,  0,   0   },
    { "mpResamplingMode",       ONE_OF, &mpResamplingMode,  0,   0,  3,   1   },
    { "mpFlagsNOISE_REDUCTION", FLAG,   &mpFlags,           2,   0,  0,   0   },
    { "mpFlagsREVERB",          FLAG,   &mpFlags,           4,   0,  0,   0   },
    { "mpReverbDepth",          CLAMP,  &mpReverbDepth,     0,   0,  100, 0   },
    { "mpReverbDelay",          CLAMP,  &mpReverbDelay,     0,   40, 200, 0   },
    { "mpFlagsMEGABASS",        FLAG,   &mpFlags,           8,   0,  0,   0   },
    { "mpBassAmount",           CLAMP,  &mpBassAmount,      0,   0,  100, 0   },
    { "mpBassRange",            CLAMP,  &mpBassRange,       0,   10, 100, 0   },
    { "mpFlagsSURROUND",        FLAG,   &mpFlags,           16,  0,  0,   0   },
    { "mpSurroundDepth",        CLAMP,  &mpSurroundDepth,   0,   0,  100, 0   },
    { "mpSurroundDelay",        CLAMP,  &mpSurroundDelay,   0,   5,  40,  0   },
};
static_assert(std::size(settingRows) == 14);
constexpr int SETTINGS_BEFORE_MAPPING = 2;
static_assert(std::size(settingRows) + 2 * std::size(mappingRows) == 28);

constexpr int PREFIX_MAX = 32;

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};
struct Freer {
    void operator()(char* p) const { free(p); }
};

// The text read from the file: not terminated, every look stays below size.
struct Text {
    const char* bytes;
    size_t size;
};

int isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A decimal integer as atoi reads one (blanks, a sign, digits), stopping at the end of
// the text; values past the range of int saturate, so no file content can overflow.
int readNumber(Text t, size_t at)
{
    size_t p = at;
    while (p < t.size && isBlank(t.bytes[p]))
        p++;
    int negative = 0;
    if (p < t.size && (t.bytes[p] == '+' || t.bytes[p] == '-')) {
        negative = t.bytes[p] == '-';
        p++;
    }
    long long v = 0;
    for (; p < t.size && t.bytes[p] >= '0' && t.bytes[p] <= '9'; p++) {
        if (v <= INT_MAX)   // once past the range it stays past it
            v = v * 10 + (t.bytes[p] - '0');
    }
    if (negative)
        v = -v;
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return int(v);
}

int matchesAt(Text t, size_t at, const char* prefix, size_t length)
{
    return at + length <= t.size && memcmp(t.bytes + at, prefix, length) == 0;
}

int isKeySymbol(int key)
{
    return key > 0 && key < KEY_LAST;
}

// One action's k_ and j_ entries. The scan ends once both have been found, so for the
// mapping the first complete pair wins.
void readMapping(Text t, const MappingRow& row)
{
    char keyPrefix[PREFIX_MAX], buttonPrefix[PREFIX_MAX];
    snprintf(keyPrefix, sizeof keyPrefix, "k_%s=", row.name);
    snprintf(buttonPrefix, sizeof buttonPrefix, "j_%s=", row.name);
    size_t length = strlen(keyPrefix);
    int key = -1, button = -1;
    for (size_t i = 0; i + length <= t.size && (key < 0 || button < 0); i++) {
        if (matchesAt(t, i, keyPrefix, length)) {
            size_t at = i + length;
            if (at < t.size && t.bytes[at] >= 'a' && t.bytes[at] <= 'z')
                key = t.bytes[at];
            else
                key = readNumber(t, at);
        } else if (matchesAt(t, i, buttonPrefix, length)) {
            button = readNumber(t, i + length);
        }
    }
    // An absent or unusable key keeps the current one, so the action is never left
    // without a key by an edited or damaged file.
    if (isKeySymbol(key))
        *row.key = key;
    if (button >= 0)
        *row.button = button;
}

void applySetting(const SettingRow& row, int v)
{
    switch (row.kind) {
    case ONE_OF:
        *row.value = v >= row.lo && v <= row.hi ? v : row.fallback;
        break;
    case CLAMP:
        *row.value = v < row.lo ? row.lo : v > row.hi ? row.hi : v;
        break;
    case FLAG:
        if (v == 1)
            *row.value |= row.bit;
        break;
    }
}

// Every other key, anywhere in the text; a later line wins.
void readSettings(Text t)
{
    char prefixes[std::size(settingRows)][PREFIX_MAX];
    size_t lengths[std::size(settingRows)];
    for (size_t r = 0; r < std::size(settingRows); r++) {
        snprintf(prefixes[r], PREFIX_MAX, "%s=", settingRows[r].key);
        lengths[r] = strlen(prefixes[r]);
    }
    for (size_t i = 0; i < t.size; i++) {
        for (size_t r = 0; r < std::size(settingRows); r++) {
            if (matchesAt(t, i, prefixes[r], lengths[r])) {
                applySetting(settingRows[r], readNumber(t, i + lengths[r]));
                break;
            }
        }
    }
}

void writeSetting(const SettingRow& row, FILE* f)
{
    int v = row.kind == FLAG ? (*row.value & row.bit) != 0 : *row.value;
    fprintf(f, "%s=%d\n", row.key, v);
}

}  // namespace

char* getConfigFolder()
{
    free(configFolder);
    const char* folder = platformUserFolder();
    size_t size = strlen(folder) + 1;
    configFolder = static_cast<char*>(malloc(size));
    if (configFolder)
        memcpy(configFolder, folder, size);
    return configFolder;
}

const char* filename(const char* folder, const char* name, const char* extension)
{
    if (!name || !extension)
        return nullptr;
    int n = folder ? snprintf(fname_buf, sizeof fname_buf, "%s%s%c%s.%s", "./", folder, '/', name, extension)
                   : snprintf(fname_buf, sizeof fname_buf, "%s%s.%s", "./", name, extension);
    if (n < 0 || size_t(n) >= sizeof fname_buf)
        return nullptr;
    return fname_buf;
}

void loadConfig()
{
    const char* path = filename(configFolder, "zestrel", "cfg");
    if (!path)
        return;
    std::unique_ptr<FILE, FileCloser> f(openForReading(path, nullptr));
    if (!f)
        return;
    // The buffer is exactly as large as what is read, so no look can stray past the text.
    long size = binfilesize(f.get());
    if (size > CONFIG_MAX_BYTES)
        size = CONFIG_MAX_BYTES;
    if (size < 1)
        return;
    std::unique_ptr<char, Freer> buffer(static_cast<char*>(malloc(size_t(size))));
    if (!buffer)
        return;
    Text t = { buffer.get(), fread(buffer.get(), 1, size_t(size), f.get()) };
    if (t.size < 1)
        return;
    for (const MappingRow& row : mappingRows)
        readMapping(t, row);
    readSettings(t);
}

void dumpKey(const char* name, int key, FILE* file)
{
    if (key >= 'a' && key <= 'z')
        fprintf(file, "k_%s=%c\n", name, key);
    else
        fprintf(file, "k_%s=%d\n", name, key);
}

int dumpConfig()
{
    SafeFile safe;
    FILE* f = beginSafeWrite(&safe, filename(configFolder, "zestrel", "cfg"));
    if (!f)
        return -1;
    for (int r = 0; r < SETTINGS_BEFORE_MAPPING; r++)
        writeSetting(settingRows[r], f);
    for (const MappingRow& row : mappingRows)
        fprintf(f, "j_%s=%d\n", row.name, *row.button);
    for (const MappingRow& row : mappingRows)
        dumpKey(row.name, *row.key, f);
    for (size_t r = SETTINGS_BEFORE_MAPPING; r < std::size(settingRows); r++)
        writeSetting(settingRows[r], f);
    return endSafeWrite(&safe);
}
