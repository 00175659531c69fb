/*
 * Raster drawing on a Canvas, a row-major array of palette colours in which KEY_MAGENTA means an
 * empty pixel. The shapes, gradients, letter grids and pastes end in plot, which clips at the
 * edges and wraps x on a wrapX canvas, so callers may draw partly or wholly outside. Outlining,
 * scaling and pasting tell shape from background by the key colour, so art is built on a magenta
 * canvas and pasted over a picture. The noise and random helpers depend on their seeds alone, so
 * the same seeds and calls repeat the same picture.
 */
#include "content/pictures/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// 4x4 Bayer thresholds 0..15: level n of 16 lights up exactly n cells of every 4x4 tile.
constexpr int bayer[4][4] = {
    { 0,  8,  2, 10},
    {12,  4, 14,  6},
    { 3, 11,  1,  9},
    {15,  7, 13,  5},
};

// C++ remainders take the sign of the dividend: -1 % 4 is -1, moved up here to 3. n must be
// positive.
int wrapIndex(int v, int n)
{
    int m = v % n;
    return m < 0 ? m + n : m;
}

// Plain division rounds towards zero, which would give the cells either side of x = 0 the same
// number; here -1 / 24 is -1.
int floorDiv(int a, int b)
{
    int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Returns -1 for a colour outside the palette, which darkerOf and lighterOf answer by handing the
// colour back unchanged.
int paletteIndex(Rgb colour)
{
    for (int i = 0; i < PAL_COUNT; i++)
        if (palette[i].rgb == colour)
            return i;
    return -1;
}

// Both ends are inclusive, and x1 < x0 paints nothing, so shapes may pass empty spans.
void paintSpan(Canvas& c, int x0, int x1, int y, Rgb colour)
{
    for (int x = x0; x <= x1; x++)
        plot(c, x, y, colour);
}

}  // namespace

Canvas makeCanvas(int w, int h, Rgb fill)
{
    Canvas c;
    c.w = w;
    c.h = h;
    c.px.assign(size_t(w) * size_t(h), fill);
    return c;
}

// Reading outside gives the key colour, the same as an empty pixel, so cropCanvas can reach past
// the edges.
Rgb pixelAt(const Canvas& c, int x, int y)
{
    if (c.wrapX && c.w > 0)
        x = wrapIndex(x, c.w);
    if (x < 0 || y < 0 || x >= c.w || y >= c.h)
        return KEY_MAGENTA;
    return c.px[size_t(y) * size_t(c.w) + size_t(x)];
}

void plot(Canvas& c, int x, int y, Rgb colour)
{
    // The width test keeps wrapIndex from dividing by zero; an empty canvas then fails the bounds
    // check below.
    if (c.wrapX && c.w > 0)
        x = wrapIndex(x, c.w);
    if (x < 0 || y < 0 || x >= c.w || y >= c.h)
        return;
    c.px[size_t(y) * size_t(c.w) + size_t(x)] = colour;
}

bool isInk(const Canvas& c, int x, int y)
{
    // With wrapX any x is valid, so outlines see neighbours across the seam.
    if (!c.wrapX && (x < 0 || x >= c.w))
        return false;
    if (y < 0 || y >= c.h)
        return false;
    return !(pixelAt(c, x, y) == KEY_MAGENTA);
}

void paintRect(Canvas& c, int x, int y, int w, int h, Rgb colour)
{
    for (int j = y; j < y + h; j++)
        paintSpan(c, x, x + w - 1, j, colour);
}

void paintFrame(Canvas& c, int x, int y, int w, int h, Rgb colour)
{
    if (w <= 0 || h <= 0)
        return;
    paintSpan(c, x, x + w - 1, y, colour);
    paintSpan(c, x, x + w - 1, y + h - 1, colour);
    for (int j = y + 1; j < y + h - 1; j++) {
        plot(c, x, j, colour);
        plot(c, x + w - 1, j, colour);
    }
}

void paintRoundRect(Canvas& c, int x, int y, int w, int h, int radius, Rgb colour)
{
    // Limited to half of each side so that opposite corners cannot overlap.
    radius = std::min({radius, w / 2, h / 2});
    for (int j = 0; j < h; j++) {
        // Distance into the corner zone, measured from the pixel centre.
        int dy = j < radius ? radius - j : (j >= h - radius ? j - (h - 1 - radius) : 0);
        int inset = 0;
        if (dy > 0) {
            // Largest inset whose pixel centre still lies outside the corner circle.
            int r2 = (2 * radius) * (2 * radius);
            // Pixel centres lie at half units, so everything is doubled to stay in integers. With
            // radius 3 the top row has dy 3 and yy 5: inset 0 gives 25 + 25 = 50 > 36, inset 1
            // gives 9 + 25 = 34, so one pixel is cut.
            int yy = 2 * dy - 1;
            while (inset < radius) {
                int xx = 2 * (radius - inset) - 1;
                if (xx * xx + yy * yy <= r2)
                    break;
                inset++;
            }
        }
        paintSpan(c, x + inset, x + w - 1 - inset, y + j, colour);
    }
}

void paintEllipse(Canvas& c, int cx, int cy, int rx, int ry, Rgb colour)
{
    if (rx < 0 || ry < 0)
        return;
    // Pixel centres inside the ellipse of half-axes rx + 1/2, ry + 1/2, in doubled units,
    // so a radius of r spans exactly 2r + 1 pixels without single-pixel nubs.
    int64_t RX = 2 * rx + 1, RY = 2 * ry + 1;
    for (int dy = -ry; dy <= ry; dy++) {
        int64_t Y = 2 * dy;
        int dx = rx;
        // The ellipse equation multiplied out to avoid division, in 64 bits because the fourth
        // powers soon outgrow int. A radius of 1 tests 36 + 36 <= 81 at its corner, so it paints a
        // full 3x3 square.
        while (dx >= 0 && (int64_t(2 * dx) * (2 * dx) * RY * RY + Y * Y * RX * RX > RX * RX * RY * RY))
            dx--;
        if (dx >= 0)
            paintSpan(c, cx - dx, cx + dx, cy + dy, colour);
    }
}

void paintDisc(Canvas& c, int cx, int cy, int r, Rgb colour)
{
    paintEllipse(c, cx, cy, r, r, colour);
}

void paintLine(Canvas& c, int x0, int y0, int x1, int y1, Rgb colour)
{
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(c, x0, y0, colour);
        if (x0 == x1 && y0 == y1)
            break;
        // Bresenham's method: both tests must use the error from before this step, so it is saved
        // first. When both pass, the step is diagonal. From (0,0) to (2,1) it plots (0,0), (1,1),
        // (2,1).
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void paintPolygon(Canvas& c, std::span<const Point> points, Rgb colour)
{
    size_t n = points.size();
    if (n < 3)
        return;
    int top = points[0].y, bottom = points[0].y;
    for (const Point& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    std::vector<double> xs;
    for (int y = top; y <= bottom; y++) {
        double yc = y + 0.5;
        xs.clear();
        for (size_t i = 0; i < n; i++) {
            Point a = points[i], b = points[(i + 1) % n];
            // Vertices are whole numbers and yc is a half, so a scanline never meets a vertex.
            // Level edges match neither case, which also rules out dividing by zero, and a closed
            // outline gives an even number of crossings.
            if ((a.y <= yc && yc < b.y) || (b.y <= yc && yc < a.y))
                xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / double(b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Pixels whose centres lie between the two crossings.
            int from = int(std::ceil(xs[i] - 0.5));
            // The right end is exclusive: crossings at 0 and 4 fill pixels 0..3, so polygons
            // sharing an edge neither overlap nor leave a gap.
            int to = int(std::ceil(xs[i + 1] - 0.5)) - 1;
            paintSpan(c, from, to, y, colour);
        }
    }
}

// The angle is in degrees with y growing downwards, so 0 points right and 270 up. The whole blade
// is filled dark first, then the half between midrib and lit side is painted over it.
void paintLeaf(Canvas& c, int x, int y, int angle, int length, int width, Rgb light, Rgb dark)
{
    constexpr int STEPS = 12;
    constexpr double PI = 3.14159265358979323846;
    double a = angle * PI / 180.0;
    double dx = std::cos(a), dy = std::sin(a);
    double nx = -dy, ny = dx;
    // The side whose normal points up-left catches the light.
    double lit = (nx + ny) < 0 ? 1.0 : -1.0;
    Point side[2][STEPS + 1];
    Point mid[STEPS + 1];
    for (int i = 0; i <= STEPS; i++) {
        double t = double(i) / STEPS;
        // Zero at both ends and widest at about 0.42 of the length, so the leaf is fuller near its
        // base.
        double half = 0.5 * width * std::sin(PI * std::pow(t, 0.8));
        double cx = x + 0.5 + dx * t * length, cy = y + 0.5 + dy * t * length;
        mid[i] = {int(std::floor(cx)), int(std::floor(cy))};
        side[0][i] = {int(std::floor(cx + nx * half * lit)), int(std::floor(cy + ny * half * lit))};
        side[1][i] = {int(std::floor(cx - nx * half * lit)), int(std::floor(cy - ny * half * lit))};
    }
    std::vector<Point> outline;
    for (int i = 0; i <= STEPS; i++)
        outline.push_back(side[1][i]);
    // Coming back in reverse order closes the ring; going forwards again would make the outline
    // cross itself.
    for (int i = STEPS; i >= 0; i--)
        outline.push_back(side[0][i]);
    paintPolygon(c, outline, dark);
    outline.clear();
    for (int i = 0; i <= STEPS; i++)
        outline.push_back(mid[i]);
    for (int i = STEPS; i >= 0; i--)
        outline.push_back(side[0][i]);
    paintPolygon(c, outline, light);
}

// Level 0 gives a everywhere and 16 gives b everywhere; level 4 gives b on thresholds 0..3, a
// quarter of the pixels. Passing canvas coordinates keeps the pattern aligned between neighbouring
// shapes.
Rgb ditherMix(Rgb a, Rgb b, int level, int x, int y)
{
    return level > bayer[wrapIndex(y, 4)][wrapIndex(x, 4)] ? b : a;
}

void paintGradientV(Canvas& c, int x, int y, int w, int h, std::span<const Rgb> stops)
{
    int n = int(stops.size());
    if (n == 0 || h <= 0)
        return;
    for (int j = 0; j < h; j++) {
        if (n == 1 || h == 1) {
            paintSpan(c, x, x + w - 1, y + j, stops[0]);
            continue;
        }
        // Position along the stops in sixteenths. With 3 stops over 14 rows, row 7 gives 7 * 2 *
        // 16 / 13 = 17: stop 1, level 1. The last row gives 32, where the limit n - 2 keeps
        // stops[i + 1] in range and level 16 yields the pure last stop.
        int p = j * (n - 1) * 16 / (h - 1);
        int i = std::min(p / 16, n - 2);
        int level = p - i * 16;
        for (int k = x; k < x + w; k++)
            plot(c, k, y + j, ditherMix(stops[i], stops[i + 1], level, k, y + j));
    }
}

void paintBandsV(Canvas& c, int x, int y, int w, int h, std::span<const Rgb> stops, int blend)
{
    int n = int(stops.size());
    if (n == 0 || h <= 0)
        return;
    blend = std::max(blend, 1);
    for (int j = 0; j < h; j++) {
        int band = std::min(j * n / h, n - 1);
        Rgb a = stops[band], b = stops[band];
        int level = 0;
        for (int k = 1; k < n; k++) {
            int boundary = k * h / n;
            int start = boundary - blend / 2;
            // Only rows around a boundary are dithered. For 48 rows, 4 stops and a blend of 6, the
            // first boundary is 12, so rows 9..14 get levels 2, 4, 6, 9, 11, 13. Where zones
            // overlap, the later boundary wins.
            if (j >= start && j < start + blend) {
                a = stops[k - 1];
                b = stops[k];
                level = (j - start + 1) * 16 / (blend + 1);
            }
        }
        for (int i = x; i < x + w; i++)
            plot(c, i, y + j, ditherMix(a, b, level, i, y + j));
    }
}

Rng makeRng(uint32_t seed)
{
    Rng rng{hashNoise(seed, 0x5EED)};
    // The xorshift in rngNext maps zero to zero, so a zero state would return zero forever.
    if (rng.state == 0)
        rng.state = 0x2545F491u;
    return rng;
}

uint32_t rngNext(Rng& rng)
{
    uint32_t s = rng.state;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    rng.state = s;
    return s;
}

// Both ends are inclusive. An empty or single-value range returns lo without advancing the
// generator; any other call moves it on, so adding or removing a draw changes everything drawn
// after it from the same Rng.
int rngRange(Rng& rng, int lo, int hi)
{
    if (hi <= lo)
        return lo;
    return lo + int(rngNext(rng) % uint32_t(hi - lo + 1));
}

// Keeps no state, so a value can be looked up for any n in any order. The unsigned products wrap
// by definition.
uint32_t hashNoise(uint32_t seed, uint32_t n)
{
    uint32_t h = seed * 0x9E3779B1u ^ (n + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

int periodicNoise(uint32_t seed, int x, int period, int cell)
{
    // Random values 0..255 sit at this many points and are blended between them. The pattern
    // repeats after points * cell, so cell must divide period for a seamless join: 320 and 64 give
    // 5 points.
    int points = std::max(1, period / cell);
    int k = floorDiv(x, cell);
    int t = x - k * cell;
    int a = int(hashNoise(seed, uint32_t(wrapIndex(k, points))) & 255);
    int b = int(hashNoise(seed, uint32_t(wrapIndex(k + 1, points))) & 255);
    // Smoothstep weight in 1/4096 steps.
    int64_t c3 = int64_t(cell) * cell * cell;
    // Halfway through a cell of 16, t = 8 gives 64 * 32 * 4096 / 4096 = 2048, half the weight. A
    // cell of 128 would already overflow int here.
    int64_t wgt = int64_t(t) * t * (3 * cell - 2 * t) * 4096 / c3;
    return a + int((b - a) * wgt / 4096);
}

void paintGrid(Canvas& c, int x, int y, std::span<const char* const> rows,
               std::span<const GridInk> legend, bool mirror)
{
    for (size_t j = 0; j < rows.size(); j++) {
        const char* row = rows[j];
        int len = 0;
        while (row[len])
            len++;
        for (int i = 0; i < len; i++) {
            char ch = row[i];
            if (ch == '.' || ch == ' ')
                continue;
            const GridInk* ink = nullptr;
            // There is no break, so the last legend entry with a given key wins.
            for (const GridInk& g : legend)
                if (g.key == ch)
                    ink = &g;
            if (!ink) {
                fprintf(stderr, "canvas: grid letter '%c' has no colour\n", ch);
                abort();
            }
            // Mirroring uses each row's own length, so rows must be equally long to turn about a
            // common axis.
            plot(c, x + (mirror ? len - 1 - i : i), y + int(j), ink->colour);
        }
    }
}

// Key pixels are skipped, so painting KEY_MAGENTA onto src beforehand trims what gets pasted.
void pasteKeyed(Canvas& dst, const Canvas& src, int x, int y)
{
    for (int j = 0; j < src.h; j++)
        for (int i = 0; i < src.w; i++) {
            Rgb p = src.px[size_t(j) * size_t(src.w) + size_t(i)];
            if (!(p == KEY_MAGENTA))
                plot(dst, x + i, y + j, p);
        }
}

Canvas cropCanvas(const Canvas& src, int x, int y, int w, int h)
{
    Canvas out = makeCanvas(w, h, KEY_MAGENTA);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            out.px[size_t(j) * size_t(w) + size_t(i)] = pixelAt(src, x + i, y + j);
    return out;
}

void outlineShape(Canvas& c, Rgb colour, bool diagonal)
{
    // Neighbours are tested on a copy; otherwise fresh outline pixels would count as ink and the
    // outline would spread right and down through the scan.
    Canvas before = c;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            if (isInk(before, x, y))
                continue;
            bool touch = isInk(before, x - 1, y) || isInk(before, x + 1, y) ||
                         isInk(before, x, y - 1) || isInk(before, x, y + 1);
            if (!touch && diagonal)
                touch = isInk(before, x - 1, y - 1) || isInk(before, x + 1, y - 1) ||
                        isInk(before, x - 1, y + 1) || isInk(before, x + 1, y + 1);
            if (touch)
                plot(c, x, y, colour);
        }
}

void outlineDarker(Canvas& c)
{
    Canvas before = c;
    // The first inked neighbour in this order sets the outline's colour: below, right, left, then
    // above.
    constexpr Point around[] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            if (isInk(before, x, y))
                continue;
            for (Point d : around)
                if (isInk(before, x + d.x, y + d.y)) {
                    plot(c, x, y, darkerOf(darkerOf(pixelAt(before, x + d.x, y + d.y))));
                    break;
                }
        }
}

// Each pixel becomes a factor by factor block, then stair steps are softened by triangles at the
// block corners. Decisions read src alone, so corners already changed in out do not affect later
// ones.
Canvas scaleSmooth(const Canvas& src, int factor, int corner)
{
    Canvas out = makeCanvas(src.w * factor, src.h * factor, KEY_MAGENTA);
    for (int y = 0; y < src.h; y++)
        for (int x = 0; x < src.w; x++)
            if (isInk(src, x, y))
                paintRect(out, x * factor, y * factor, factor, factor, pixelAt(src, x, y));
    constexpr int dirs[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int y = 0; y < src.h; y++)
        for (int x = 0; x < src.w; x++) {
            bool ink = isInk(src, x, y);
            for (const auto& d : dirs) {
                bool side = isInk(src, x + d[0], y);
                bool vert = isInk(src, x, y + d[1]);
                bool diag = isInk(src, x + d[0], y + d[1]);
                // An outer corner is cut only if all three neighbours around it are empty; an
                // empty pixel's corner is filled when both its side neighbours are inked, in the
                // horizontal one's colour.
                bool cut = ink && !side && !vert && !diag;
                bool fill = !ink && side && vert;
                if (!cut && !fill)
                    continue;
                Rgb colour = fill ? pixelAt(src, x + d[0], y) : KEY_MAGENTA;
                // Corner pixel of the block that points in direction d.
                int cx = x * factor + (d[0] < 0 ? 0 : factor - 1);
                int cy = y * factor + (d[1] < 0 ? 0 : factor - 1);
                // The triangle grows inwards from the corner: corner 2 changes 3 pixels, 0 none.
                // Keep corner within factor, or it spills into neighbouring blocks.
                for (int j = 0; j < corner; j++)
                    for (int i = 0; i + j < corner; i++)
                        plot(out, cx - d[0] * i, cy - d[1] * j, colour);
            }
        }
    return out;
}

// Each palette entry holds the index of its darker neighbour, so repeated calls walk down a ramp;
// loops should stop when the colour no longer changes.
Rgb darkerOf(Rgb colour)
{
    int i = paletteIndex(colour);
    return i < 0 ? colour : palette[palette[i].darker].rgb;
}

Rgb lighterOf(Rgb colour)
{
    int i = paletteIndex(colour);
    return i < 0 ? colour : palette[palette[i].lighter].rgb;
}
