/*
 * Copies a canvas into a temporary 24-bit SDL surface, has the game's createFont cut it into
 * square cells, and releases the resulting glyph table.
 */
#include "support/fontsheet.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

Font cutFont(const Canvas& sheet, int cell)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, sheet.w, sheet.h, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    if (!s)
        return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < sheet.h; y++)
        for (int x = 0; x < sheet.w; x++) {
            Rgb p = pixelAt(sheet, x, y);
            uint32_t v = SDL_MapRGB(s->format, p.r, p.g, p.b);
            // Rows are pitch bytes apart, which can be more than three times the width.
            memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 3, &v, 3);
        }
    SDL_UnlockSurface(s);
    Font f = createFont(s, cell, cell);
    SDL_FreeSurface(s);
    return f;
}

void freeFont(Font f)
{
    // The table ends at a null entry; a null font stops the loop before f[i] is read.
    for (int i = 0; f && f[i]; i++)
        SDL_FreeSurface(f[i]);
    free(f);
}
