#include "support/harness.h"

#include "app/sysclock.h"
#include "gfx/gfx_sdl.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/stat.h>

namespace {

std::vector<ScriptedEvent> script;
size_t scriptNext = 0;
uint32_t scriptStart = 0;

void scriptHook(uint32_t tick)
{
    // With a start of 1000, an event at tick 50 goes out at the first poll at 1050 or later.
    // Events leave in list order, so a smaller tick placed behind a larger one waits for it.
    while (scriptNext < script.size() && tick - scriptStart >= script[scriptNext].tick) {
        SDL_PushEvent(&script[scriptNext].event);
        scriptNext++;
    }
}

SDL_Event keyEvent(Uint8 type, SDLKey sym, SDLMod mod)
{
    SDL_Event e = {};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

}  // namespace

void useDummyDrivers()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

void openHeadlessVideo(int depth, int scaling)
{
    useDummyDrivers();
    SDL_Init(SDL_INIT_VIDEO);
    fs = 0;
    bpp = depth;
    ScalingMethod = scaling;
    screen = gfxSetVideoMode();
    gfxInitColors();
    gfxPrepareBlackScreen();
}

void closeHeadlessVideo()
{
    gfxFreeBlackScreen();
    gfxFreeVideo();
    SDL_Quit();
}

SDL_Event keyDown(SDLKey sym, SDLMod mod) { return keyEvent(SDL_KEYDOWN, sym, mod); }
SDL_Event keyUp(SDLKey sym, SDLMod mod) { return keyEvent(SDL_KEYUP, sym, mod); }

SDL_Event quitEvent()
{
    SDL_Event e = {};
    e.type = SDL_QUIT;
    return e;
}

void runScript(const std::vector<ScriptedEvent>& events, uint32_t start)
{
    script = events;
    scriptNext = 0;
    scriptStart = start;
    sysUseVirtualClock(start);
    sysSetPollHook(scriptHook);
}

void stopScript()
{
    // The hook goes before the clock changes, so real ticks are never measured against the
    // script's start.
    sysSetPollHook(nullptr);
    sysUseRealClock();
    script.clear();
}

size_t heapBytesInUse()
{
    return mallinfo2().uordblks;
}

std::string scratchPath(const std::string& name)
{
    std::string dir = std::string(ZESTREL_BUILD_DIR) + "/scratch";
    // A folder that already exists makes mkdir fail harmlessly; its parent must exist.
    mkdir(dir.c_str(), 0755);
    return dir + "/" + name;
}

std::string saveSnapshot(const std::string& name, SDL_Surface* surface)
{
    std::string dir = std::string(ZESTREL_BUILD_DIR) + "/snapshots";
    mkdir(dir.c_str(), 0755);
    std::string path = dir + "/" + name + ".bmp";
    SDL_SaveBMP(surface ? surface : screen, path.c_str());
    return path;
}

Uint32 surfacePixel(SDL_Surface* s, int x, int y)
{
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    // Only the pixel's own bytes are copied into the zeroed value; x and y must lie inside the
    // surface.
    memcpy(&v, p, s->format->BytesPerPixel);
    return v;
}

int differing(SDL_Surface* a, SDL_Surface* b, int x, int y, int w, int h)
{
    int n = 0;
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            n += surfacePixel(a, i, j) != surfacePixel(b, i, j);
    return n;
}
