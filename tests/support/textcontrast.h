#pragma once
// textcontrast -- measures how well text stands out from what lies behind it on the
// screen as drawn: the text's lines found by drawing a page with and without its font,
// and the worst contrast ratio of a line's ink against every pixel around it.
#include "gfx/fonts.h"

#include <SDL.h>
#include <unordered_map>
#include <vector>

// The screen's pixels, row by row, as raw values of its format.
std::vector<Uint32> grabPixels(SDL_Surface* s);

// Relative luminance and contrast ratio as text legibility is usually measured.
double relativeLuminance(Uint8 r, Uint8 g, Uint8 b);
double contrastRatio(double la, double lb);

// A font of the same glyph size whose every glyph is transparent: a page drawn with it
// shows exactly what lies behind the text.
struct BlankFont {
    std::vector<SDL_Surface*> glyphs;
    explicit BlankFont(Font f);
    ~BlankFont();
    Font font() { return glyphs.data(); }
};

struct TextLine {
    int x0, y0, x1, y1;   // the box of its ink, inclusive
};

// The text lines of a frame: pixels that differ between the page drawn with and without
// its text, grouped into runs of rows.
std::vector<TextLine> linesOf(const std::vector<Uint32>& with, const std::vector<Uint32>& without, int w, int h);

// The worst contrast of each line's ink (luminance inkL, or bigInkL for lines 12 or
// more pixels tall) against the pixels of s around it (its box grown by one pixel),
// folded into worst, one entry per line.
class LineContrast {
public:
    LineContrast(std::vector<TextLine> lines, double inkL, double bigInkL);
    void look(SDL_Surface* s);
    const std::vector<TextLine>& lines() const { return lines_; }
    const std::vector<double>& worst() const { return worst_; }

private:
    double luminance(SDL_Surface* s, Uint32 v);
    std::vector<TextLine> lines_;
    double inkL_, bigInkL_;
    std::vector<double> worst_;
    std::unordered_map<Uint32, double> lum_;
};
