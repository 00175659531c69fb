#include "support/drawn.h"

#include "gfx/gfx_sdl.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

bool drawingChangesNothing(const std::function<void()>& draw)
{
    const size_t bytes = size_t(screen->pitch) * size_t(screen->h);
    std::vector<unsigned char> before(bytes);
    SDL_LockSurface(screen);
    memcpy(before.data(), screen->pixels, bytes);
    SDL_UnlockSurface(screen);
    draw();
    SDL_LockSurface(screen);
    bool same = memcmp(before.data(), screen->pixels, bytes) == 0;
    memcpy(screen->pixels, before.data(), bytes);
    SDL_UnlockSurface(screen);
    return same;
}

}  // namespace

bool textDrawnAt(const char* text, int x, int y, Font f)
{
    return drawingChangesNothing([&] { drawTextAt(screen, text, x, y, f); });
}

bool textDrawnCentred(const char* text, int y, Font f)
{
    return drawingChangesNothing([&] { drawTextCenterAt(screen, text, y, f); });
}
