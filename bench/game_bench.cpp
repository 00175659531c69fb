// Cost of one whole game frame as a player's machine runs it: a tick of the game loop
// (effects, scene animations, input poll), the game screen drawn with the board, the
// effects and the scene, and Scale2X to the 640x480 display. A memcpy of the 640x480
// output runs in the same process as the floor. "Hot" presents into one display buffer;
// "cold" rotates the output over more buffers than the last-level cache holds (twice what
// the system reports, at most 256 MB), as a real display's memory behaves.
#include "app/startup.h"
#include "assets/winqma.h"
#include "audio/music.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levels.h"
#include "game/queues.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "gfx/veil.h"
#include "input/keyhelper.h"
#include "scenes/bganims.h"
#include "scenes/gamescreen.h"
#include "scenes/sprites.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

constexpr int MIN_COLD_BUFFERS = 96;                // 58 MB at the least, also when no cache size is known
constexpr size_t MAX_COLD_BYTES = size_t(256) << 20;   // surely past any cache; a virtual machine
                                                       // may report a cache of hundreds of MB
constexpr int BUSY_LEVEL = 29;

SDL_Surface* display;
std::vector<SDL_Surface*> coldBuffers;

// Twice the last-level cache the system reports, in display buffers, so that every cold
// frame writes to memory no cache holds (the cache can be far larger than a CCD's share).
// Capped: past a gigabyte of buffers the figures would measure page faults and the
// memory of the machine, not the cache.
int coldBufferCount(size_t bufferBytes)
{
    long llc = sysconf(_SC_LEVEL3_CACHE_SIZE);
    if (llc <= 0)
        llc = sysconf(_SC_LEVEL2_CACHE_SIZE);
    size_t wanted = llc > 0 ? 2 * size_t(llc) / bufferBytes + 1 : 0;
    wanted = std::min(wanted, MAX_COLD_BYTES / bufferBytes);
    return wanted > MIN_COLD_BUFFERS ? int(wanted) : MIN_COLD_BUFFERS;
}

void openGame()
{
    if (chdir(ZESTREL_RUN_DIR) != 0)
        abort();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
    fs = 0;
    bpp = 16;
    ScalingMethod = 2;
    screen = gfxSetVideoMode();
    gfxInitColors();
    gfxPrepareBlackScreen();
    MP_OpenAudio(22050, AUDIO_S16SYS, 2, 1024);
    openArchives();
    loadSpriteFont();
    loadSharedPictures();
    resetDefaultControls();
    loadLevels();
    initStuff();
    display = fscreen;
    int count = coldBufferCount(size_t(display->pitch) * display->h);
    for (int k = 0; k < count; k++) {
        SDL_Surface* buffer = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 16, display->format->Rmask,
                                                   display->format->Gmask, display->format->Bmask, 0);
        if (!buffer)
            abort();
        // Every page is touched before the timing, so no frame pays for its first use.
        memset(buffer->pixels, 0x5A, size_t(buffer->pitch) * buffer->h);
        coldBuffers.push_back(buffer);
    }
}

// A level in full swing: a pick every time the board comes to rest, flowers, birds.
void busyLevel()
{
    currentBonus = 5;
    loadLevel(BUSY_LEVEL < levelCount ? BUSY_LEVEL : 0);
    currentTime = 1000;
    endTime = currentTime + LEVEL_TIME_MS;
    curTotemWait = 1;
    birdAnimWait = 1;
}

void keepBusy(int tick)
{
    if (curTrans || curMove || curAction)
        return;
    if (movesUsed >= 3 || currentCount < 10) {
        busyLevel();
        movesUsed = 0;
        return;
    }
    actionX = tick % BOARD_COLS;
    actionY = BOARD_ROWS - 1 - (tick / BOARD_COLS) % 3;
    curAction = PICK_COUNTDOWN;
}

void BM_GameFrame(benchmark::State& state)
{
    bool cold = state.range(0) == 1;
    busyLevel();
    int tick = 0, next = 0;
    for (auto _ : state) {
        keepBusy(tick);
        gameTick(BUSY_LEVEL);
        drawScreen(BUSY_LEVEL, 1, lives, movesUsed);
        if (cold)
            fscreen = coldBuffers[next++ % coldBuffers.size()];
        flipScreen();
        tick++;
    }
    fscreen = display;
    state.SetLabel(cold ? "cold" : "hot");
}
BENCHMARK(BM_GameFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOutput(benchmark::State& state)
{
    bool cold = state.range(0) == 1;
    size_t bytes = size_t(display->pitch) * display->h;
    std::vector<uint8_t> from(bytes, 7);
    int next = 0;
    for (auto _ : state) {
        SDL_Surface* to = cold ? coldBuffers[next++ % coldBuffers.size()] : display;
        memcpy(to->pixels, from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetLabel(cold ? "cold" : "hot");
}
BENCHMARK(BM_MemcpyOutput)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The veil under the options page's rows (about 42,000 pixels), drawn on every frame of
// the options page, the key dialog and the tutorial, on the 16-bit back buffer.
void BM_Veil(benchmark::State& state)
{
    for (auto _ : state) {
        drawVeil(screen, 14, 72, 292, 118);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Veil)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    openGame();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
