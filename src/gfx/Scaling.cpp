#include "gfx/Scaling.h"

#include "gfx/gfx_sdl.h"
#include "gfx/scalerpaths.h"

#include <cstdint>
#include <iterator>

// The scalers' frames are in scaler2x.cpp, scaler3x.cpp, scalerbilinear3.cpp and
// scaler4x.cpp, each built for every path below; this file picks the path.
namespace {

#if SCALER_X86
bool hasAvx2()
{
    return __builtin_cpu_supports("avx2");
}

bool hasSse41()
{
    return __builtin_cpu_supports("sse4.1");
}
#endif

bool always()
{
    return true;
}

struct Path {
    const char* name;
    bool (*supported)();
};
const Path paths[] = {
#if SCALER_X86
    // name      supported
    { "avx2",    hasAvx2 },
    { "sse4.1",  hasSse41 },
#endif
    { SCALER_PORTABLE_NAME, always },
};
constexpr int PATH_COUNT = int(std::size(paths));
static_assert(PATH_COUNT == SCALER_PATH_COUNT);

int forcedPath = -1;   // set by tests and benchmarks; -1 lets the processor choose

// The forced path, else the widest one this processor runs.
int chosenPath()
{
    if (forcedPath >= 0)
        return forcedPath;
    for (int p = 0; p < PATH_COUNT; p++) {
        if (paths[p].supported())
            return p;
    }
    return PATH_COUNT - 1;
}

}  // namespace

void presentScaled(const ScalerFrame* frames)
{
    SDL_LockSurface(fscreen);
    SDL_LockSurface(screen);
    // The picture sits at (videoLeft, videoTop) of the display, inside a border on a desktop.
    uint8_t* picture = static_cast<uint8_t*>(fscreen->pixels) + videoTop * fscreen->pitch +
                       videoLeft * fscreen->format->BytesPerPixel;
    ScalerSurfaces s = {static_cast<const uint8_t*>(screen->pixels), screen->pitch, picture,
                        fscreen->pitch};
    frames[chosenPath()](s);
    SDL_UnlockSurface(screen);
    SDL_UnlockSurface(fscreen);
}

int scalerPathCount()
{
    return PATH_COUNT;
}

const char* scalerPathName(int path)
{
    return path >= 0 && path < PATH_COUNT ? paths[path].name : "";
}

int scalerPathSupported(int path)
{
    return path >= 0 && path < PATH_COUNT && paths[path].supported() ? 1 : 0;
}

void scalerForcePath(int path)
{
    forcedPath = scalerPathSupported(path) ? path : -1;
}
