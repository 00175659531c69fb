// Cost of presenting one frame through each scaler (2x, 3x and 4x), at 16 and 24 bits, on a
// frame that looks like a game screen (gradients, a board of shaded 16x16 sprites, text, flat
// panels). Two references run in the same process at each zoom: a memcpy of the output (the
// floor) and SDL_gfx's zoomSurface without smoothing (what one would otherwise call). Each is
// timed hot (one display buffer) and cold (the output rotated over more memory than the
// cache holds, as a display's memory behaves). A summary table of microseconds per frame
// and the ratios to the references closes the run. Each scaler is also measured on every
// vector path this processor runs ("zoom3@sse2/16"), so the 16-byte paths of ARM builds and
// older x86 processors can be compared on one machine.
#include "gfx/Scaling.h"

#include "gfx/gfx_sdl.h"

#include <SDL.h>
#include <SDL_rotozoom.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int ZOOMS = 3;   // 2x, 3x and 4x

struct Display {
    int depth;
    SDL_Surface* back;             // 320x240 frame
    SDL_Surface* window[ZOOMS];    // the display at each zoom
    std::vector<uint8_t> copyFrom[ZOOMS], copyTo[ZOOMS];   // the memcpy reference, one display frame each
};

Display displays[2];

struct Scaler {
    const char* name;
    int zoom;
    void (*scale)();
    double memcpyGoal;   // hot: at most this many times the memcpy of the output
    double peerGoal;     // at least this many times faster than zoomSurface (0: none)
};

constexpr Scaler scalers[] = {
    // name        zoom scale       hot   peer
    {"zoom2",      2,   zoom2,      2.0,  10.0},
    {"Scale2X",    2,   Scale2X,    4.0,  10.0},
    {"Scanline2x", 2,   Scanline2x, 4.0,  10.0},
    {"Bilinear2",  2,   Bilinear2,  6.0,  10.0},
    {"zoom3",      3,   zoom3,      2.0,  0},
    {"Scale3X",    3,   Scale3X,    4.0,  0},
    {"Scanline3x", 3,   Scanline3x, 4.0,  0},
    {"Bilinear3",  3,   Bilinear3,  6.0,  0},
    {"zoom4",      4,   zoom4,      2.0,  0},
    {"Scale4X",    4,   Scale4X,    4.0,  0},
    {"Scanline4x", 4,   Scanline4x, 4.0,  0},
    {"Bilinear4",  4,   Bilinear4,  6.0,  0},
};
static_assert(std::size(scalers) == 12);
constexpr double COLD_GOAL = 1.3;    // cold, at 16 bits: at most this many times the cold memcpy

// Cold runs rotate the output over display buffers carved from one pool, twice the
// last-level cache the system reports (at least 64 MB, at most 256 MB), every page touched
// before the timing, as bench/game_bench.cpp does: a real display's memory is seldom cached.
constexpr size_t MIN_POOL = size_t(64) << 20, MAX_POOL = size_t(256) << 20;
std::vector<uint8_t> pool;

void makePool()
{
    long llc = sysconf(_SC_LEVEL3_CACHE_SIZE);
    if (llc <= 0)
        llc = sysconf(_SC_LEVEL2_CACHE_SIZE);
    size_t bytes = llc > 0 ? 2 * size_t(llc) : 0;
    pool.assign(std::clamp(bytes, MIN_POOL, MAX_POOL), 0x5A);
}

// The pool as display buffers in the format of d's display at this zoom.
std::vector<SDL_Surface*> coldDisplays(const Display& d, int zoom)
{
    const SDL_Surface* w = d.window[zoom - 2];
    size_t bytes = size_t(w->pitch) * w->h;
    std::vector<SDL_Surface*> out;
    for (size_t at = 0; at + bytes <= pool.size(); at += bytes)
        out.push_back(SDL_CreateRGBSurfaceFrom(pool.data() + at, w->w, w->h, d.depth, w->pitch,
                                               w->format->Rmask, w->format->Gmask, w->format->Bmask, 0));
    return out;
}

void freeAll(std::vector<SDL_Surface*>& surfaces)
{
    for (SDL_Surface* s : surfaces)
        SDL_FreeSurface(s);
    surfaces.clear();
}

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
    if (!d.back) {
        fprintf(stderr, "cannot create %d-bit surfaces: %s\n", depth, SDL_GetError());
        exit(1);
    }
    for (int z = 0; z < ZOOMS; z++) {
        int zoom = z + 2;
        d.window[z] = SDL_CreateRGBSurface(SDL_SWSURFACE, zoom * SCREEN_W, zoom * SCREEN_H, depth,
                                           r, g, b, 0);
        if (!d.window[z]) {
            fprintf(stderr, "cannot create %d-bit surfaces: %s\n", depth, SDL_GetError());
            exit(1);
        }
        size_t frameBytes = size_t(d.window[z]->pitch) * d.window[z]->h;
        d.copyFrom[z].assign(frameBytes, 0x5A);
        d.copyTo[z].assign(frameBytes, 0);
    }
    drawGameFrame(d.back);
}

void closeDisplay(Display& d)
{
    SDL_FreeSurface(d.back);
    for (SDL_Surface* w : d.window)
        SDL_FreeSurface(w);
}

void runMemcpy(benchmark::State& state, Display* d, int zoom, bool cold)
{
    std::vector<SDL_Surface*> targets = cold ? coldDisplays(*d, zoom) : std::vector<SDL_Surface*>{};
    const std::vector<uint8_t>& from = d->copyFrom[zoom - 2];
    size_t next = 0;
    for (auto _ : state) {
        void* to = cold ? targets[next++ % targets.size()]->pixels : d->copyTo[zoom - 2].data();
        memcpy(to, from.data(), from.size());
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
    }
    freeAll(targets);
}

// path -1 is the processor's own choice, as in the game.
void runScaler(benchmark::State& state, Display* d, const Scaler* s, int path, bool cold)
{
    std::vector<SDL_Surface*> targets = cold ? coldDisplays(*d, s->zoom) : std::vector<SDL_Surface*>{};
    screen = d->back;
    fscreen = d->window[s->zoom - 2];
    scalerForcePath(path);
    size_t next = 0;
    for (auto _ : state) {
        if (cold)
            fscreen = targets[next++ % targets.size()];
        s->scale();
        benchmark::ClobberMemory();
    }
    scalerForcePath(-1);
    screen = nullptr;
    fscreen = nullptr;
    freeAll(targets);
}

void runZoomSurface(benchmark::State& state, Display* d, int zoom)
{
    for (auto _ : state) {
        SDL_Surface* big = zoomSurface(d->back, zoom, zoom, SMOOTHING_OFF);
        benchmark::DoNotOptimize(big);
        SDL_FreeSurface(big);
    }
}

std::string nameOf(const char* what, const Display& d)
{
    return std::string(what) + "/" + std::to_string(d.depth);
}

// The references at each zoom: "memcpy3x/16", "zoomSurface3x/16"; cold runs end in "/cold".
std::string referenceName(const char* what, int zoom, const Display& d, bool cold = false)
{
    return std::string(what) + std::to_string(zoom) + "x/" + std::to_string(d.depth) +
           (cold ? "/cold" : "");
}

std::string nameOnPath(const char* what, int path, const Display& d)
{
    return std::string(what) + "@" + scalerPathName(path) + "/" + std::to_string(d.depth);
}

// Whether a run stopped without a time: Google Benchmark 1.8 replaced the run's
// error_occurred with skipped (1.7 in Debian 12, 1.9 in Debian 13). The first overload is
// taken where skipped exists; the second is only instantiated where it does not.
template <class Run>
auto runWithoutTime(const Run& run, int) -> decltype(bool(run.skipped))
{
    return bool(run.skipped);
}

template <class Run>
bool runWithoutTime(const Run& run, long)
{
    return run.error_occurred;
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
            if (runWithoutTime(run, 0))
                continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            micros[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }

    void printSummary() const
    {
        printf("\nMicroseconds of processor time per frame (median of 5), and ratios to the\n"
               "references measured in the same run. Hot: one display buffer; cold: the output\n"
               "rotated over %zu MB of display buffers. The cold goal applies at 16 bits.\n",
               pool.size() >> 20);
        printf("%-6s %-12s %9s %8s %5s %9s %8s %5s %8s %5s\n", "depth", "scaler", "hot us",
               "x memcpy", "goal", "cold us", "x memcpy", "goal", "zS/", "goal");
        int missed = 0;
        for (const Display& d : displays) {
            auto found = [&](const std::string& name) {
                auto it = micros.find(name);
                return it == micros.end() ? 0.0 : it->second;
            };
            for (int zoom = 2; zoom <= 4; zoom++)
                printf("%-6d %-12s %9.1f %8s %5s %9.1f   (zoomSurface %.1f)\n", d.depth,
                       referenceName("memcpy", zoom, d).c_str(), found(referenceName("memcpy", zoom, d)),
                       "", "", found(referenceName("memcpy", zoom, d, true)),
                       found(referenceName("zoomSurface", zoom, d)));
            for (const Scaler& s : scalers) {
                double hot = found(nameOf(s.name, d)), cold = found(nameOf(s.name, d) + "/cold");
                double floor = found(referenceName("memcpy", s.zoom, d));
                double coldFloor = found(referenceName("memcpy", s.zoom, d, true));
                double peer = found(referenceName("zoomSurface", s.zoom, d));
                if (hot <= 0 || cold <= 0)
                    continue;
                if (floor <= 0 || coldFloor <= 0 || peer <= 0) {
                    printf("%-6d %-12s %9.1f  (references not run)\n", d.depth, s.name, hot);
                    missed++;
                    continue;
                }
                bool coldOk = d.depth != 16 || cold / coldFloor <= COLD_GOAL;
                bool ok = hot / floor <= s.memcpyGoal && peer / hot >= s.peerGoal && coldOk;
                missed += !ok;
                printf("%-6d %-12s %9.1f %8.2f %5.1f %9.1f %8.2f %5s %8.1f %5.1f %s\n", d.depth,
                       s.name, hot, hot / floor, s.memcpyGoal, cold, cold / coldFloor,
                       d.depth == 16 ? "1.3" : "-", peer / hot, s.peerGoal, ok ? "met" : "MISSED");
                for (int path = 0; path < scalerPathCount(); path++) {
                    double h = found(nameOnPath(s.name, path, d));
                    double c = found(nameOnPath(s.name, path, d) + "/cold");
                    if (h > 0)
                        printf("%-6d   @%-10s %9.1f %8.2f %5s %9.1f %8.2f\n", d.depth,
                               scalerPathName(path), h, h / floor, "", c, c > 0 ? c / coldFloor : 0.0);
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
    makePool();

    benchmark::Initialize(&argc, argv);
    auto setUp = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
    };
    for (Display& d : displays) {
        for (int zoom = 2; zoom <= 4; zoom++) {
            for (bool cold : {false, true})
                setUp(benchmark::RegisterBenchmark(referenceName("memcpy", zoom, d, cold).c_str(),
                                                   runMemcpy, &d, zoom, cold));
            setUp(benchmark::RegisterBenchmark(referenceName("zoomSurface", zoom, d).c_str(),
                                               runZoomSurface, &d, zoom));
        }
        for (const Scaler& s : scalers) {
            for (bool cold : {false, true}) {
                const char* end = cold ? "/cold" : "";
                setUp(benchmark::RegisterBenchmark((nameOf(s.name, d) + end).c_str(), runScaler, &d,
                                                   &s, -1, cold));
                for (int path = 0; path < scalerPathCount(); path++) {
                    if (scalerPathSupported(path))
                        setUp(benchmark::RegisterBenchmark((nameOnPath(s.name, path, d) + end).c_str(),
                                                           runScaler, &d, &s, path, cold));
                }
            }
        }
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
