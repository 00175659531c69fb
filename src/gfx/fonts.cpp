/*
 * Cuts picture sheets into null-terminated tables of glyph surfaces and draws text by blitting one
 * glyph per character. loadSpriteFont fills the two shared fonts through createFont, and
 * destroyFonts releases them. The text and number functions only work out a start position and a
 * character limit, then hand over to drawGlyphs. A null font draws nothing, so drawing before
 * loading or after destroying has no effect.
 */
#include "gfx/fonts.h"

#include "app/debug.h"
#include "gfx/gfx_sdl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

Font font;
Font fontbig;

namespace {

char buf[16];   // drawNumberAt's text; enough for any 32-bit value

int glyphCount(Font f)
{
    int n = 0;
    while (f[n])
        n++;
    return n;
}

// Draws up to limit characters from pen x; characters wholly left of the surface
// are skipped, the rest is clipped by SDL. A code with no glyph draws nothing.
void drawGlyphs(SDL_Surface* dst, const char* text, int limit, int x, int y, Font f)
{
    if (!f || !f[0])
        return;
    int advance = f[0]->w;
    int count = glyphCount(f);
    int pen = x;
    for (int k = 0; k < limit && text[k]; k++) {
        // The cast keeps codes above 127 positive where char is signed.
        int glyph = static_cast<unsigned char>(text[k]) - 32;
        // With 8-pixel glyphs, pen -7 still shows one column and -8 none; the pen moves on either
        // way.
        if (pen > -advance && glyph >= 0 && glyph < count) {
            SDL_Rect from = {0, 0, Uint16(advance), Uint16(f[0]->h)};
            SDL_Rect to = {Sint16(pen), Sint16(y), 0, 0};
            SDL_BlitSurface(f[glyph], &from, dst, &to);
        }
        pen += advance;
    }
}

void freeFont(Font& f)
{
    if (!f)
        return;
    for (int k = 0; f[k]; k++)
        SDL_FreeSurface(f[k]);
    free(f);
    // The null makes a second call harmless.
    f = nullptr;
}

}  // namespace

Font createFont(SDL_Surface* sheet, int cellW, int cellH)
{
    int columns = sheet->w / cellW;
    int rows = sheet->h / cellH;
    // The extra zeroed entry is the terminator that glyphCount and freeFont stop at.
    Font f = static_cast<Font>(calloc(size_t(columns * rows + 1), sizeof(SDL_Surface*)));
    if (!f)
        error("Unable to create font", "out of memory");
    for (int row = 0; row < rows; row++) {
        for (int column = 0; column < columns; column++) {
            SDL_Surface* glyph = createImage(cellW, cellH, 1);
            if (!glyph)   // a gap would cut the table short and leak the glyphs after it
                error("Unable to create surface", SDL_GetError());
            SDL_Rect from = {Sint16(column * cellW), Sint16(row * cellH), Uint16(cellW), Uint16(cellH)};
            SDL_Rect to = {0, 0, 0, 0};
            SDL_BlitSurface(sheet, &from, glyph, &to);
            // Must follow the blit: on 16-bit surfaces setColorKey searches the pixels and leaves
            // the glyph opaque if it finds no magenta.
            setColorKey(glyph);
            f[row * columns + column] = glyph;
        }
    }
    return f;
}

void loadSpriteFont()
{
    // Loaded without a key, so the magenta pixels are copied into the glyphs.
    SDL_Surface* sheet = loadGFX("font", 0, 0, 0, 0);
    font = createFont(sheet, 8, 8);
    freeSurface(sheet);
    sheet = loadGFX("fontbig", 0, 0, 0, 0);
    fontbig = createFont(sheet, 16, 16);
    freeSurface(sheet);
}

void destroyFonts()
{
    freeFont(font);
    freeFont(fontbig);
}

void drawTextAt(SDL_Surface* dst, const char* text, int x, int y, Font f)
{
    drawGlyphs(dst, text, int(strlen(text)), x, y, f);
}

void drawTextNAt(SDL_Surface* dst, const char* text, int n, int x, int y, Font f)
{
    if (n > 0)
        drawGlyphs(dst, text, n, x, y, f);
}

void drawTextCenterAt(SDL_Surface* dst, const char* text, int y, Font f)
{
    if (!f || !f[0])
        return;
    int length = int(strlen(text));
    // Five 8-pixel characters start at 160 - 5 * 4 = 140.
    drawGlyphs(dst, text, length, SCREEN_W / 2 - length * (f[0]->w / 2), y, f);
}

void drawNumberAt(SDL_Surface* dst, int value, int x, int y, int width, int zeroPad, Font f)
{
    if (!f || !f[0])
        return;
    int advance = f[0]->w;
    int length = snprintf(buf, sizeof buf, "%d", value);
    if (zeroPad && length < width) {
        int zeros = width - length < 8 ? width - length : 8;
        drawGlyphs(dst, "00000000", zeros, x, y, f);
        // For 42 in width 5 with 8-pixel glyphs, three zeros start at x and the digits at x + 24.
        drawGlyphs(dst, buf, length, x + (width - length) * advance, y, f);
    } else if (width > 0) {
        // A value longer than width starts left of x.
        drawGlyphs(dst, buf, length, x + (width - length) * advance, y, f);
    } else {
        drawGlyphs(dst, buf, length, x, y, f);
    }
}
