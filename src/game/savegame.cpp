#include "game/savegame.h"

#include "app/random.h"
#include "assets/diskfile.h"
#include "game/levels.h"
#include "store/config.h"
#include "store/safefile.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

int saved;

namespace {

constexpr int NONCE_DRAWS = 10;
constexpr int SAVEGAME_FILE_SIZE = 4;

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};

const char* savegamePath()
{
    return filename(configFolder, "savegame", "dat");
}

int drawNonce()
{
    for (int draw = 0; draw < NONCE_DRAWS; draw++) {
        int n = gameRand() & 0xFFFF;
        if (n != 0 && n != 0xFFFF)
            return n;
    }
    return SAVEGAME_FALLBACK_NONCE;
}

}  // namespace

int saveGame(int level)
{
    if (level < 1 || level > SAVEGAME_MAX_LEVEL)
        return -1;
    uint32_t n = uint32_t(drawNonce());
    uint32_t high = n >> 8, low = n & 0xFF, L = uint32_t(level);
    // Level 3 with nonce 0x1234 gives 0x11343712 before masking. L must fit in 8 bits, or it would
    // spill into the neighbouring fields.
    uint32_t w = high | (low ^ L) << 8 | low << 16 | (high ^ L) << 24;
    w ^= SAVEGAME_MASK;
    unsigned char bytes[SAVEGAME_FILE_SIZE];
    for (int b = 0; b < SAVEGAME_FILE_SIZE; b++)
        bytes[b] = uint8_t(w >> (8 * b));
    saved = level;
    return writeFileSafely(savegamePath(), bytes, sizeof bytes);
}

int loadGame()
{
    const char* path = savegamePath();
    if (!path)
        return 0;
    std::unique_ptr<FILE, FileCloser> f(openForReading(path, nullptr));
    unsigned char bytes[SAVEGAME_FILE_SIZE];
    if (!f || fread(bytes, 1, sizeof bytes, f.get()) != sizeof bytes)
        return 0;
    uint32_t a = 0;
    for (int b = 0; b < SAVEGAME_FILE_SIZE; b++)
        a |= uint32_t(bytes[b]) << (8 * b);
    a ^= SAVEGAME_MASK;
    uint32_t n = (a & 0xFF) << 8 | (a >> 16 & 0xFF);
    if (n == 0 || n == 0xFFFF)
        return 0;
    uint32_t x = ((a >> 8 & 0xFF) | (a >> 24 & 0xFF) << 8) ^ n;
    uint32_t L = x & 0xFF;
    if (L != x >> 8)
        return 0;
    if (L == 0 || int(L) >= levelCount)
        return 0;
    return int(L);
}
