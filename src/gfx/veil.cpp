#include "gfx/veil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The layers show through in their own hues, dimmed until cream text and the big font's
// orange stand out 4.5:1 even over a white cloud; the veil thins out over VEIL_EDGE
// pixels in an ordered dither, like the game screen's HUD band, instead of a hard box.
constexpr int VEIL_KEEP = 40;                            // of 256: how much of the layers shows in the core
constexpr Uint8 VEIL_R = 22, VEIL_G = 18, VEIL_B = 38;   // the game's ink, a deep night blue
constexpr int bayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// One pixel blended toward the veil's colour, keep/256 of it left.
void veilPixel(Uint8* p, SDL_PixelFormat* f, int keep)
{
    Uint32 v = 0;
    memcpy(&v, p, f->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(v, f, &r, &g, &b);
    r = Uint8((r * keep + VEIL_R * (256 - keep)) >> 8);
    g = Uint8((g * keep + VEIL_G * (256 - keep)) >> 8);
    b = Uint8((b * keep + VEIL_B * (256 - keep)) >> 8);
    v = SDL_MapRGB(f, r, g, b);
    memcpy(p, &v, f->BytesPerPixel);
}

}  // namespace

void drawVeil(SDL_Surface* dst, int x, int y, int w, int h)
{
    if (!dst || w <= 0 || h <= 0)
        return;
    const int x0 = x - VEIL_MARGIN, y0 = y - VEIL_MARGIN;
    const int x1 = std::min(x + w + VEIL_MARGIN, dst->w) - 1, y1 = std::min(y + h + VEIL_MARGIN, dst->h) - 1;
    if (SDL_MUSTLOCK(dst))
        SDL_LockSurface(dst);
    SDL_PixelFormat* f = dst->format;
    for (int py = std::max(y0 - VEIL_EDGE, 0); py <= std::min(y1 + VEIL_EDGE, dst->h - 1); py++) {
        Uint8* row = static_cast<Uint8*>(dst->pixels) + py * dst->pitch;
        for (int px = std::max(x0 - VEIL_EDGE, 0); px <= std::min(x1 + VEIL_EDGE, dst->w - 1); px++) {
            int dx = std::max({x0 - px, px - x1, 0}), dy = std::max({y0 - py, py - y1, 0});
            int out = int(std::lround(std::sqrt(double(dx * dx + dy * dy))));   // round corners
            if (out > VEIL_EDGE)
                continue;
            // Further out, fewer pixels are dimmed and those less.
            if (out > 0 && bayer4[py & 3][px & 3] < out * 16 / (VEIL_EDGE + 1))
                continue;
            veilPixel(row + px * f->BytesPerPixel, f, VEIL_KEEP + out * (256 - VEIL_KEEP) / (VEIL_EDGE + 2));
        }
    }
    if (SDL_MUSTLOCK(dst))
        SDL_UnlockSurface(dst);
}
