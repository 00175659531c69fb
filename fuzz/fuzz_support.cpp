/*
 * Gives the fuzz targets a private folder, input files, small archives and a screen without a
 * window. The folder and the video are set up once per process and then kept, so a target can ask
 * for them on each input. Trouble in the harness and broken expectations abort the process, while
 * the game's fatal error is thrown as FatalRefusal, which catchFatal absorbs.
 */
#include "fuzz/fuzz_support.h"

#include "app/debug.h"
#include "gfx/gfx_sdl.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

// Linked as an object file ahead of the game's library, so this definition replaces the
// library's: the refusal is reported as in the game, then unwinds back to the target
// instead of ending the process.
void error(const char* message, const char* detail)
{
    (void)message;
    (void)detail;
    throw FatalRefusal{};
}

void enterScratchFolder()
{
    static bool entered = false;
    if (entered)
        return;
    // tmpfs when there is one: the readers and writers sync files, thousands a second.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : getenv("TMPDIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/zestrel-fuzz-XXXXXX";
    // mkdtemp replaces the X's inside pattern, so chdir sees the real name. The order matters:
    // data is created by relative path and lands in the new folder only after chdir.
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0 || mkdir("data", 0755) != 0) {
        perror("zestrel fuzz: scratch folder");
        abort();
    }
    entered = true;
}

void writeInput(const char* path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path, "wb");
    if (!f) {
        perror(path);
        abort();
    }
    // For size 0 the write is skipped and data is not touched; opening with "wb" has already left
    // an empty file.
    if (size > 0 && fwrite(data, 1, size, f) != size)
        abort();
    fclose(f);
}

void openDummyVideo()
{
    // The global screen doubles as the once-only flag.
    if (screen)
        return;
    // Has to precede SDL_Init, which picks the driver from this variable; the 1 overrides a value
    // already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        abort();
    fs = 0;
    bpp = 16;
    ScalingMethod = 0;
    screen = gfxSetVideoMode();
    if (!screen)
        abort();
    gfxInitColors();
}

// Same layout as buildQma, but at zlib's fastest level and without the count check: pass 1 to 256
// members, since the count byte holds the number less one.
std::vector<uint8_t> packArchive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members)
{
    std::vector<uint8_t> out = {'Q', 'M', 'A', uint8_t(members.size() - 1)};
    std::vector<std::vector<uint8_t>> packed;
    for (const auto& m : members) {
        uLongf length = compressBound(uLong(m.second.size()));
        std::vector<uint8_t> p(length);
        if (compress2(p.data(), &length, m.second.data(), uLong(m.second.size()), 1) != Z_OK)
            abort();
        p.resize(length);
        packed.push_back(std::move(p));
    }
    uint32_t offset = uint32_t(4 + 44 * members.size());
    auto put32 = [&out](uint32_t v) {
        for (int b = 0; b < 4; b++)
            out.push_back(uint8_t(v >> (8 * b)));
    };
    for (size_t k = 0; k < members.size(); k++) {
        char name[32] = {};
        // A name over 31 characters is cut and still terminated, where buildQma would abort.
        snprintf(name, sizeof name, "%s", members[k].first.c_str());
        out.insert(out.end(), name, name + 32);
        put32(offset);
        put32(uint32_t(members[k].second.size()));
        put32(uint32_t(packed[k].size()));
        offset += uint32_t(packed[k].size());
    }
    for (const auto& p : packed)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

void expect(bool holds, const char* what)
{
    if (holds)
        return;
    fprintf(stderr, "zestrel fuzz: broken promise: %s\n", what);
    abort();
}
