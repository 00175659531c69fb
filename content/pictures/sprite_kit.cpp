/*
 * Builds sprites from character grids, addresses the cells of sprite strips, and derives squashed,
 * shifted or mirrored copies. Canvases made here start as KEY_MAGENTA, so pixels left unpainted
 * stay transparent. The copies keep their source's size, leave the source untouched, and share no
 * state between calls.
 */
#include "content/pictures/sprite_kit.h"

#include <algorithm>

Canvas gridSprite(int w, int h, std::span<const char* const> rows, std::span<const GridInk> legend,
                  int x, int y, bool mirror)
{
    Canvas c = makeCanvas(w, h, KEY_MAGENTA);
    paintGrid(c, x, y, rows, legend, mirror);
    return c;
}

Canvas makeStrip(int columns, int rows, int cw, int ch)
{
    return makeCanvas(columns * cw, rows * ch, KEY_MAGENTA);
}

// Cells run row by row: with 4 columns, index 5 is column 1 of row 1. takeCell must get the same
// columns and cell size to find it again.
void putCell(Canvas& strip, int columns, int cw, int ch, int index, const Canvas& cell)
{
    pasteKeyed(strip, cell, (index % columns) * cw, (index / columns) * ch);
}

Canvas takeCell(const Canvas& strip, int columns, int cw, int ch, int index)
{
    return cropCanvas(strip, (index % columns) * cw, (index / columns) * ch, cw, ch);
}

Box inkBox(const Canvas& c)
{
    int x0 = c.w, y0 = c.h, x1 = -1, y1 = -1;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++)
            if (isInk(c, x, y)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // Without ink x1 is still -1, and the sizes below would come out negative.
    if (x1 < 0)
        return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Scales are in sixteenths, 16 leaving that axis unchanged; both are divisors, so they must be
// above zero. Growth past the canvas is cut off.
Canvas squashSprite(const Canvas& src, int sx16, int sy16)
{
    Box b = inkBox(src);
    Canvas out = makeCanvas(src.w, src.h, KEY_MAGENTA);
    if (b.w == 0)
        return out;
    // Anchor: the bottom centre of the ink, in doubled units so odd widths stay centred.
    int ax2 = 2 * b.x + b.w, ay = b.y + b.h;
    for (int y = 0; y < src.h; y++)
        for (int x = 0; x < src.w; x++) {
            // Inverse map of the pixel centre back into the source.
            int dx2 = 2 * x + 1 - ax2;
            int sx = (ax2 + dx2 * 16 / sx16 - 1);
            // Halving truncates towards zero, so -1 would become column 0 and smear it outwards.
            sx = sx < 0 ? -1 : sx / 2;
            // Rounding up keeps rows above the anchor sampling at or above the lowest ink row: at
            // sy16 = 8 the bottom row reads ay - 2, the next ay - 4.
            int sy = ay - ((ay - y) * 16 + sy16 - 1) / sy16;
            if (sx >= 0 && sx < src.w && sy >= 0 && sy < src.h)
                plot(out, x, y, pixelAt(src, sx, sy));
        }
    return out;
}

Canvas shiftSprite(const Canvas& src, int dx, int dy)
{
    Canvas out = makeCanvas(src.w, src.h, KEY_MAGENTA);
    pasteKeyed(out, src, dx, dy);
    return out;
}

Canvas mirrorSprite(const Canvas& src)
{
    Canvas out = makeCanvas(src.w, src.h, KEY_MAGENTA);
    for (int y = 0; y < src.h; y++)
        for (int x = 0; x < src.w; x++)
            plot(out, src.w - 1 - x, y, pixelAt(src, x, y));
    return out;
}

// Returns the leftmost match in the topmost row that has one, or {-1, -1}.
Point findColour(const Canvas& c, Rgb colour)
{
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++)
            if (pixelAt(c, x, y) == colour)
                return {x, y};
    return {-1, -1};
}
