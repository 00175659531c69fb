#pragma once
// canvas -- an RGB picture in memory and the drawing helpers every generated picture
// is made with: shapes, dithered gradients, seeded noise, text-grid sprites, outlines.
#include "content/pictures/palette.h"

#include <cstdint>
#include <span>
#include <vector>

struct Canvas {
    int w = 0, h = 0;
    bool wrapX = false;     // x wraps around instead of clipping: tileable pictures
    std::vector<Rgb> px;    // row-major from the top left
};

struct Point { int x, y; };

// One letter of a text grid's legend. '.' and ' ' are always transparent.
struct GridInk {
    char key;
    Rgb colour;
};

// The generator's own random numbers: xorshift32 from a fixed seed, so that every run
// paints the same pixels.
struct Rng { uint32_t state; };

// Creation and pixel access.
Canvas makeCanvas(int w, int h, Rgb fill);
Rgb pixelAt(const Canvas& c, int x, int y);          // KEY_MAGENTA outside the canvas
void plot(Canvas& c, int x, int y, Rgb colour);      // clipped, or wrapped when wrapX
bool isInk(const Canvas& c, int x, int y);           // inside and not the key colour

// Shapes; all clip (or wrap) at the edges.
void paintRect(Canvas& c, int x, int y, int w, int h, Rgb colour);
void paintFrame(Canvas& c, int x, int y, int w, int h, Rgb colour);      // 1-pixel border
void paintRoundRect(Canvas& c, int x, int y, int w, int h, int radius, Rgb colour);
void paintEllipse(Canvas& c, int cx, int cy, int rx, int ry, Rgb colour);   // filled
void paintDisc(Canvas& c, int cx, int cy, int r, Rgb colour);
void paintLine(Canvas& c, int x0, int y0, int x1, int y1, Rgb colour);
void paintPolygon(Canvas& c, std::span<const Point> points, Rgb colour);   // even-odd fill
// A pointed leaf from its stalk at (x, y) towards angle (degrees; 0 right, 90 down),
// length long and width wide at its middle; the half facing the light (up and left)
// in light, the other half in dark.
void paintLeaf(Canvas& c, int x, int y, int angle, int length, int width, Rgb light, Rgb dark);

// Ordered dithering: level 0..16 of colour b over colour a at (x, y), from a 4x4 Bayer
// matrix, so a pattern repeats every 4 pixels and tiles with any multiple of 4.
Rgb ditherMix(Rgb a, Rgb b, int level, int x, int y);
// Rows top to bottom pass through the stops in order, dithered between neighbours.
void paintGradientV(Canvas& c, int x, int y, int w, int h, std::span<const Rgb> stops);
// Flat bands of equal height, one per stop, dithered only over `blend` rows around each
// boundary: the calmer form for small skies.
void paintBandsV(Canvas& c, int x, int y, int w, int h, std::span<const Rgb> stops, int blend);

// Seeded randomness.
Rng makeRng(uint32_t seed);
uint32_t rngNext(Rng& rng);
int rngRange(Rng& rng, int lo, int hi);              // uniform in lo..hi inclusive
uint32_t hashNoise(uint32_t seed, uint32_t n);       // stateless: the same n, the same value
// Smooth value noise 0..255 along x with lattice points every `cell` pixels. It repeats
// every `period` pixels (a multiple of cell), so tileable pictures can use it.
int periodicNoise(uint32_t seed, int x, int period, int cell);

// Sprites from text grids: each character of each row is looked up in the legend.
// An unknown character is a generator bug and aborts.
void paintGrid(Canvas& c, int x, int y, std::span<const char* const> rows,
               std::span<const GridInk> legend, bool mirror = false);

// Composition and finishing.
void pasteKeyed(Canvas& dst, const Canvas& src, int x, int y);   // skips key pixels
Canvas cropCanvas(const Canvas& src, int x, int y, int w, int h);
// Key pixels next to ink take colour; diagonal also counts the four corner neighbours.
void outlineShape(Canvas& c, Rgb colour, bool diagonal);
// As outlineShape (four neighbours), but each outline pixel takes the ink it touches two
// shades darker, so every object is edged in its own hue.
void outlineDarker(Canvas& c);
// Nearest scaling by factor whose block corners are cut (convex) and filled (concave)
// by triangles of `corner` pixels, so enlarged shapes keep smooth diagonals.
Canvas scaleSmooth(const Canvas& src, int factor, int corner);
// The palette colour whose darker or lighter shade to use; a colour not in the
// palette is returned unchanged.
Rgb darkerOf(Rgb colour);
Rgb lighterOf(Rgb colour);
