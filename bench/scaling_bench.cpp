// Cost of presenting one frame through each 2x scaler, at 16 and 24 bits, on a frame that
// looks like a game screen (gradients, a board of shaded 16x16 sprites, text, flat panels).
// Two references run in the same process: a memcpy of the 640x480 output (the floor) and
// SDL_gfx's zoomSurface at 2x without smoothing (what one would otherwise call). A summary
// table of microseconds per frame and the ratios to both references closes the run. Each
// scaler is also measured on every vector path this processor runs ("zoom2@sse2/16"), so
// the 16-byte paths of ARM builds and older x86 processors can be compared on one machine.
#include "gfx/Scaling.h"

#include "gfx/gfx_sdl.h"

#include <SDL.h>
#include <SDL_rotozoom.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Display {
    int depth;
    SDL_Surface* back;      // 320x240 frame
    SDL_Surface* window;    // 640x480 display
    std::vector<uint8_t> copyFrom, copyTo;   // the memcpy reference, one display frame each
};

Display displays[2];

struct Scaler {
    const char* name;
    void (*scale)();
    double memcpyGoal;   // at most this many times the memcpy of the output
};

constexpr Scaler scalers[] = {
    {"zoom2", zoom2, 2.0},
    {"Scale2X", Scale2X, 4.0},
    {"Scanline2x", Scanline2x, 4.0},
    {"Bilinear2", Bilinear2, 6.0},
};
constexpr double PEER_GOAL = 10.0;   // at least this many times faster than zoomSurface

uint32_t noise(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

void putPixel(SDL_Surface* s, int x, int y, int r, int g, int b)
{
    if (x < 0 || y < 0 || x >= s->w || y >= s->h)
        return;
    Uint32 v = SDL_MapRGB(s->format, Uint8(r), Uint8(g), Uint8(b));
    uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    if (s->format->BytesPerPixel == 2) {
        Uint16 w = Uint16(v);
        memcpy(p, &w, 2);
    } else {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
    }
}

void fillBox(SDL_Surface* s, int x, int y, int w, int h, int r, int g, int b)
{
    SDL_Rect box = {Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
    SDL_FillRect(s, &box, SDL_MapRGB(s->format, Uint8(r), Uint8(g), Uint8(b)));
}

// A shaded round fruit in a 16x16 cell: dark outline, lit from the top left, one highlight.
void drawFruit(SDL_Surface* s, int left, int top, int kind)
{
    const int hues[5][3] = {
        {220, 40, 40}, {240, 200, 30}, {60, 180, 60}, {150, 60, 200}, {250, 130, 20},
    };
    const int* c = hues[kind % 5];
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            int dx = 2 * x - 15, dy = 2 * y - 15, d2 = dx * dx + dy * dy;
            if (d2 > 225)
                continue;
            if (d2 > 170) {
                putPixel(s, left + x, top + y, c[0] / 4, c[1] / 4, c[2] / 4);
                continue;
            }
            int light = 256 - (dx + dy) * 4 - d2 / 2;
            if (light < 60)
                light = 60;
            auto shade = [light](int v) { return v * light / 256 > 255 ? 255 : v * light / 256; };
            putPixel(s, left + x, top + y, shade(c[0]), shade(c[1]), shade(c[2]));
        }
    fillBox(s, left + 4, top + 4, 3, 2, 255, 255, 240);
}

// Lines of 8x8 character cells with a random stroke pattern and a drop shadow.
void drawTextBlock(SDL_Surface* s, int left, int top, int columns, int lines, uint32_t seed)
{
    for (int line = 0; line < lines; line++)
        for (int col = 0; col < columns; col++) {
            uint32_t bits = noise(seed);
            if ((bits & 7) == 0)
                continue;   // a space
            for (int y = 1; y < 7; y++)
                for (int x = 1; x < 6; x++) {
                    if (!((noise(seed) >> 3) & 1) && y != 6 && x != 1)
                        continue;
                    int px = left + col * 8 + x, py = top + line * 10 + y;
                    putPixel(s, px + 1, py + 1, 20, 20, 30);
                    putPixel(s, px, py, 250, 246, 225);
                }
        }
}

void drawGameFrame(SDL_Surface* s)
{
    SDL_LockSurface(s);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            putPixel(s, x, y, 30 + y / 3 + x / 16, 90 + y / 2, 200 - y / 2 + x / 10);
    SDL_UnlockSurface(s);
    fillBox(s, 0, 212, 320, 28, 70, 120, 40);      // flat ground
    fillBox(s, 12, 20, 136, 168, 25, 40, 30);      // board frame
    fillBox(s, 200, 16, 112, 184, 36, 28, 60);     // side panel
    fillBox(s, 200, 16, 112, 2, 200, 180, 90);
    fillBox(s, 200, 198, 112, 2, 200, 180, 90);
    SDL_LockSurface(s);
    uint32_t seed = 99;
    for (int row = 0; row < 10; row++)
        for (int col = 0; col < 8; col++) {
            int left = 16 + col * 16, top = 24 + row * 16;
            bool dark = (row + col) % 2 == 0;
            for (int y = 0; y < 16; y++)
                for (int x = 0; x < 16; x++)
                    putPixel(s, left + x, top + y, dark ? 44 : 52, dark ? 62 : 72, dark ? 48 : 56);
            if (noise(seed) % 6 != 0)
                drawFruit(s, left, top, int(noise(seed) % 5));
        }
    for (int i = 0; i < 6; i++)   // birds and flowers over the background
        drawFruit(s, 160 + (i % 2) * 18, 30 + i * 28, i + 2);
    drawTextBlock(s, 206, 24, 13, 16, 7);
    drawTextBlock(s, 16, 2, 36, 1, 11);
    drawTextBlock(s, 8, 222, 38, 1, 13);
    SDL_UnlockSurface(s);
}

void openDisplay(Display& d, int depth)
{
    Uint32 r = depth == 16 ? 0xF800 : 0xFF0000, g = depth == 16 ? 0x07E0 : 0x00FF00;
    Uint32 b = depth == 16 ? 0x001F : 0x0000FF;
    d.depth = depth;
    d.back = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, depth, r, g, b, 0);
    d.window = SDL_CreateRGBSurface(SDL_SWSURFACE, 2 * SCREEN_W, 2 * SCREEN_H, depth, r, g, b, 0);
    if (!d.back || !d.window) {
        fprintf(stderr, "cannot create %d-bit surfaces: %s\n", depth, SDL_GetError());
        exit(1);
    }
    drawGameFrame(d.back);
    size_t frameBytes = size_t(d.window->pitch) * d.window->h;
    d.copyFrom.assign(frameBytes, 0x5A);
    d.copyTo.assign(frameBytes, 0);
}

void closeDisplay(Display& d)
{
    SDL_FreeSurface(d.back);
    SDL_FreeSurface(d.window);
}

void runMemcpy(benchmark::State& state, Display* d)
{
    for (auto _ : state) {
        memcpy(d->copyTo.data(), d->copyFrom.data(), d->copyTo.size());
        benchmark::DoNotOptimize(d->copyTo.data());
        benchmark::ClobberMemory();
    }
}

// path -1 is the processor's own choice, as in the game.
void runScaler(benchmark::State& state, Display* d, void (*scale)(), int path)
{
    screen = d->back;
    fscreen = d->window;
    scalerForcePath(path);
    for (auto _ : state) {
        scale();
        benchmark::ClobberMemory();
    }
    scalerForcePath(-1);
    screen = nullptr;
    fscreen = nullptr;
}

void runZoomSurface(benchmark::State& state, Display* d)
{
    for (auto _ : state) {
        SDL_Surface* big = zoomSurface(d->back, 2.0, 2.0, SMOOTHING_OFF);
        benchmark::DoNotOptimize(big);
        SDL_FreeSurface(big);
    }
}

std::string nameOf(const char* what, const Display& d)
{
    return std::string(what) + "/" + std::to_string(d.depth);
}

std::string nameOnPath(const char* what, int path, const Display& d)
{
    return std::string(what) + "@" + scalerPathName(path) + "/" + std::to_string(d.depth);
}

// Keeps the median time of every benchmark while the console shows the usual report. The
// summary uses processor time, which other work on a shared machine disturbs less than the
// wall clock; on a quiet machine the two agree.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> micros;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            micros[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }

    void printSummary() const
    {
        printf("\nMicroseconds of processor time per 640x480 frame (median of 5), and ratios\n"
               "to the references measured in the same run\n");
        printf("%-6s %-12s %9s %10s %6s %14s %6s\n", "depth", "scaler", "us/frame", "x memcpy",
               "goal", "zoomSurface/", "goal");
        int missed = 0;
        for (const Display& d : displays) {
            auto found = [&](const char* what) {
                auto it = micros.find(nameOf(what, d));
                return it == micros.end() ? 0.0 : it->second;
            };
            double floor = found("memcpy"), peer = found("zoomSurface");
            if (floor > 0)
                printf("%-6d %-12s %9.1f\n", d.depth, "memcpy", floor);
            if (peer > 0)
                printf("%-6d %-12s %9.1f\n", d.depth, "zoomSurface", peer);
            for (const Scaler& s : scalers) {
                double t = found(s.name);
                if (t <= 0)
                    continue;
                if (floor <= 0 || peer <= 0) {
                    printf("%-6d %-12s %9.1f  (references not run)\n", d.depth, s.name, t);
                    missed++;
                    continue;
                }
                bool ok = t / floor <= s.memcpyGoal && peer / t >= PEER_GOAL;
                missed += !ok;
                printf("%-6d %-12s %9.1f %10.2f %6.1f %14.1f %6.1f %s\n", d.depth, s.name, t,
                       t / floor, s.memcpyGoal, peer / t, PEER_GOAL, ok ? "met" : "MISSED");
                for (int path = 0; path < scalerPathCount(); path++) {
                    auto it = micros.find(nameOnPath(s.name, path, d));
                    if (it != micros.end() && floor > 0)
                        printf("%-6d   @%-10s %9.1f %10.2f\n", d.depth, scalerPathName(path),
                               it->second, it->second / floor);
                }
            }
        }
        printf("%s\n", missed ? "some goals missed or not measured" : "all goals met");
    }
};

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    openDisplay(displays[0], 16);
    openDisplay(displays[1], 24);

    benchmark::Initialize(&argc, argv);
    for (Display& d : displays) {
        auto setUp = [](benchmark::internal::Benchmark* b) {
            b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
        };
        setUp(benchmark::RegisterBenchmark(nameOf("memcpy", d).c_str(), runMemcpy, &d));
        for (const Scaler& s : scalers) {
            setUp(benchmark::RegisterBenchmark(nameOf(s.name, d).c_str(), runScaler, &d, s.scale, -1));
            for (int path = 0; path < scalerPathCount(); path++) {
                if (scalerPathSupported(path))
                    setUp(benchmark::RegisterBenchmark(nameOnPath(s.name, path, d).c_str(), runScaler,
                                                       &d, s.scale, path));
            }
        }
        setUp(benchmark::RegisterBenchmark(nameOf("zoomSurface", d).c_str(), runZoomSurface, &d));
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();

    for (Display& d : displays)
        closeDisplay(d);
    SDL_Quit();
    return 0;
}
