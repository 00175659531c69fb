// Cost of showing a finished frame on a display of 32-bit pixels: the game's own widening
// of its 16-bit (and 3-byte) frames against SDL's conversion of the same frame, which is
// what SDL's flip does when the window's depth is not the display's.
#include "gfx/widen.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

struct Frame {
    SDL_Surface* from;
    SDL_Surface* to;
};

// A w x h frame of noise at depth, and a 32-bit display surface for it.
Frame makeFrame(int w, int h, int depth)
{
    Frame f;
    f.from = depth == 16 ? SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0)
                         : SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    f.to = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    uint32_t seed = 1;
    uint8_t* p = static_cast<uint8_t*>(f.from->pixels);
    for (int k = 0; k < f.from->pitch * h; k++) {
        seed = seed * 1664525u + 1013904223u;
        p[k] = uint8_t(seed >> 24);
    }
    return f;
}

void freeFrame(Frame& f)
{
    SDL_FreeSurface(f.from);
    SDL_FreeSurface(f.to);
}

void BM_Widen(benchmark::State& state)
{
    Frame f = makeFrame(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    const SDL_Rect all = {0, 0, Uint16(f.from->w), Uint16(f.from->h)};
    for (auto _ : state) {
        widenFrame(f.from, f.to, all);
        benchmark::DoNotOptimize(f.to->pixels);
        benchmark::ClobberMemory();
    }
    freeFrame(f);
}

void BM_SdlConversion(benchmark::State& state)
{
    Frame f = makeFrame(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    for (auto _ : state) {
        SDL_BlitSurface(f.from, nullptr, f.to, nullptr);
        benchmark::DoNotOptimize(f.to->pixels);
        benchmark::ClobberMemory();
    }
    freeFrame(f);
}

// width, height, depth: the default window, 2x, 4x on a 1920x1080 desktop; 3 bytes at 2x.
#define FRAMES Args({320, 240, 16})->Args({640, 480, 16})->Args({1280, 960, 16})->Args({640, 480, 24})
BENCHMARK(BM_Widen)->FRAMES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlConversion)->FRAMES->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
