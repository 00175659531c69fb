#include "support/scaled.h"

#include "support/harness.h"

long scale2xMisses(SDL_Surface* back, SDL_Surface* display)
{
    if (!back || !display || display->w != 2 * back->w || display->h != 2 * back->h)
        return -1;
    const int w = back->w, h = back->h;
    long misses = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Uint32 E = surfacePixel(back, x, y);
            Uint32 B = y > 0 ? surfacePixel(back, x, y - 1) : E;
            Uint32 H = y < h - 1 ? surfacePixel(back, x, y + 1) : E;
            Uint32 D = x > 0 ? surfacePixel(back, x - 1, y) : E;
            Uint32 F = x < w - 1 ? surfacePixel(back, x + 1, y) : E;
            Uint32 out[4] = {E, E, E, E};
            if (B != H && D != F) {
                out[0] = D == B ? D : E;
                out[1] = B == F ? F : E;
                out[2] = D == H ? D : E;
                out[3] = H == F ? F : E;
            }
            for (int k = 0; k < 4; k++)
                misses += surfacePixel(display, 2 * x + k % 2, 2 * y + k / 2) != out[k];
        }
    return misses;
}
