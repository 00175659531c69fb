/*
 * Finds where text sits on a page and how clearly it stands out there. linesOf compares a frame
 * drawn with the real font to one drawn with a blank font; LineContrast then takes those boxes and
 * keeps the lowest contrast seen over repeated calls to look.
 */
#include "support/textcontrast.h"

#include "gfx/gfx_sdl.h"
#include "support/harness.h"

#include <algorithm>
#include <cmath>
#include <cstring>

std::vector<Uint32> grabPixels(SDL_Surface* s)
{
    std::vector<Uint32> px(size_t(s->w * s->h));
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            px[size_t(y * s->w + x)] = surfacePixel(s, x, y);
    return px;
}

double relativeLuminance(Uint8 r, Uint8 g, Uint8 b)
{
    auto lin = [](Uint8 v) {
        double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

double contrastRatio(double la, double lb)
{
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21, equal luminances give 1, and the order of
    // the arguments does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

BlankFont::BlankFont(Font f)
{
    for (int i = 0; f[i]; i++) {
        SDL_Surface* g = createImage(f[i]->w, f[i]->h, 1);
        fillRect(g, 0, 0, g->w, g->h, SDL_MapRGB(g->format, 255, 0, 255));
        setColorKey(g);
        glyphs.push_back(g);
    }
    // Ends the table the way the loop above expects a font to end.
    glyphs.push_back(nullptr);
}

BlankFont::~BlankFont()
{
    for (SDL_Surface* g : glyphs)
        freeSurface(g);
}

std::vector<TextLine> linesOf(const std::vector<Uint32>& with, const std::vector<Uint32>& without, int w, int h)
{
    std::vector<TextLine> lines;
    bool inLine = false;
    for (int y = 0; y < h; y++) {
        int first = -1, last = -1;
        for (int x = 0; x < w; x++)
            if (with[size_t(y * w + x)] != without[size_t(y * w + x)]) {
                if (first < 0)
                    first = x;
                last = x;
            }
        // A row without differences closes the line: ink on rows 10 to 17 and 20 to 27 gives two
        // lines. Texts side by side on the same rows share one box.
        if (first < 0) {
            inLine = false;
            continue;
        }
        if (!inLine)
            lines.push_back({first, y, last, y});
        TextLine& l = lines.back();
        l.x0 = std::min(l.x0, first);
        l.x1 = std::max(l.x1, last);
        l.y1 = y;
        inLine = true;
    }
    return lines;
}

// The worst values start at 100, above the highest possible ratio of 21, so the first look
// replaces them.
LineContrast::LineContrast(std::vector<TextLine> lines, double inkL, double bigInkL)
    : lines_(std::move(lines)), inkL_(inkL), bigInkL_(bigInkL), worst_(lines_.size(), 100)
{
}

double LineContrast::luminance(SDL_Surface* s, Uint32 v)
{
    // The cache is keyed by raw pixel value alone, so every surface passed in must have the same
    // pixel format.
    auto it = lum_.find(v);
    if (it == lum_.end()) {
        Uint8 r, g, b;
        SDL_GetRGB(v, s->format, &r, &g, &b);
        it = lum_.emplace(v, relativeLuminance(r, g, b)).first;
    }
    return it->second;
}

void LineContrast::look(SDL_Surface* s)
{
    for (size_t i = 0; i < lines_.size(); i++) {
        const TextLine& l = lines_[i];
        double ink = l.y1 - l.y0 >= 12 ? bigInkL_ : inkL_;
        // The grown box is clipped to the surface. Pixels inside it count too, so s should show
        // the page without its text; ink measured against itself would give a ratio of 1.
        for (int y = std::max(l.y0 - 1, 0); y <= std::min(l.y1 + 1, s->h - 1); y++)
            for (int x = std::max(l.x0 - 1, 0); x <= std::min(l.x1 + 1, s->w - 1); x++)
                worst_[i] = std::min(worst_[i], contrastRatio(ink, luminance(s, surfacePixel(s, x, y))));
    }
}
