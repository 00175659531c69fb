// The generator's drawing helpers and its BMP writer, checked through SDL's own decoder.
#include "content/writers/bmp.h"
#include "content/pictures/canvas.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// SDL_RWFromConstMem reads the caller's bytes in place, so they must stay alive during the load.
// The 1 makes SDL close the stream even when decoding fails; a failure gives an empty Surface,
// which the caller has to test for.
Surface decode(const Bytes& bytes)
{
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    return Surface(rw ? SDL_LoadBMP_RW(rw, 1) : nullptr);
}

Rgb surfacePixel(SDL_Surface* s, int x, int y)
{
    // Rows are stepped by pitch, not by width times pixel size, because SDL pads them.
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    uint32_t v = 0;
    // A 24-bit pixel fills only three of the four bytes, so v must start at zero.
    memcpy(&v, p, s->format->BytesPerPixel);
    Rgb c;
    SDL_GetRGB(v, s->format, &c.r, &c.g, &c.b);
    return c;
}

// Puts the value together byte by byte, so neither the host's byte order nor the alignment of the
// field matters. The caller must make sure that at + 3 lies inside b.
uint32_t le32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Counting the whole canvas lets a shape test catch stray pixels that a few single probes would
// miss.
int inkCount(const Canvas& c)
{
    int n = 0;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++)
            n += isInk(c, x, y);
    return n;
}

const Rgb RED = {200, 30, 60}, GREEN = {20, 190, 90}, BLUE = {40, 70, 230};

}  // namespace

// Widths 1..5 cover every row padding (3, 2, 1, 0 bytes); each pixel has distinct
// channels, so a swapped channel, a flipped row order or a bad stride shows.
TEST(Bmp, RoundTripsThroughSdlAtEveryRowPadding)
{
    for (int w = 1; w <= 5; w++) {
        SCOPED_TRACE(w);
        Canvas c = makeCanvas(w, 3, KEY_MAGENTA);
        // The colours stay within a byte over the whole range: the last pixel, x 4 and y 2, gets
        // 170, 160 and 30.
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < w; x++)
                plot(c, x, y, Rgb{uint8_t(10 + 40 * x), uint8_t(20 + 70 * y), uint8_t(250 - 30 * x - 50 * y)});
        Bytes file = encodeBmp(c);
        // Rows are rounded up to a multiple of four bytes: width 1 needs 3 and takes 4, width 4
        // takes exactly 12, width 5 needs 15 and takes 16.
        size_t stride = (size_t(w) * 3 + 3) / 4 * 4;
        EXPECT_EQ(file.size(), BMP_HEADER_BYTES + stride * 3);
        // A BMP header holds the file size at offset 2 and the start of the pixel data at offset
        // 10.
        EXPECT_EQ(le32(file, 2), file.size());
        EXPECT_EQ(le32(file, 10), uint32_t(BMP_HEADER_BYTES));
        Surface s = decode(file);
        ASSERT_TRUE(s) << SDL_GetError();
        ASSERT_EQ(s->w, w);
        ASSERT_EQ(s->h, 3);
        EXPECT_EQ(s->format->BitsPerPixel, 24);
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < w; x++)
                EXPECT_EQ(surfacePixel(s.get(), x, y), pixelAt(c, x, y)) << x << "," << y;
    }
}

TEST(Canvas, GridPaintsItsLegendAndLeavesDotsTransparent)
{
    const char* const rows[] = {"ab.", ".ba"};
    const GridInk legend[] = {{'a', RED}, {'b', GREEN}};
    Canvas c = makeCanvas(4, 3, BLUE);
    // The grid's top-left letter lands on (1, 1), so the dot ending the first row falls on (3, 1)
    // and must leave the blue there.
    paintGrid(c, 1, 1, rows, legend);
    EXPECT_EQ(pixelAt(c, 1, 1), RED);
    EXPECT_EQ(pixelAt(c, 2, 1), GREEN);
    EXPECT_EQ(pixelAt(c, 3, 1), BLUE);
    EXPECT_EQ(pixelAt(c, 1, 2), BLUE);
    EXPECT_EQ(pixelAt(c, 3, 2), RED);

    Canvas m = makeCanvas(3, 1, BLUE);
    // The last argument mirrors the row: "ab." is painted as ".ba", which moves the dot to x 0.
    paintGrid(m, 0, 0, std::span(rows, 1), legend, true);
    EXPECT_EQ(pixelAt(m, 2, 0), RED);
    EXPECT_EQ(pixelAt(m, 1, 0), GREEN);
    EXPECT_EQ(pixelAt(m, 0, 0), BLUE);
}

TEST(CanvasDeathTest, GridLetterWithoutColourIsAGeneratorBug)
{
    const char* const rows[] = {"ax"};
    const GridInk legend[] = {{'a', RED}};
    Canvas c = makeCanvas(2, 1, BLUE);
    EXPECT_DEATH(paintGrid(c, 0, 0, rows, legend), "'x'");
}

TEST(Canvas, ShapesClipAtEdgesOrWrapAroundOnTileableCanvases)
{
    Canvas clipped = makeCanvas(10, 4, KEY_MAGENTA);
    // The rectangle covers columns 8 to 11 and rows 1 to 2. Columns 10 and 11 are off the canvas,
    // which leaves 2 x 2 pixels.
    paintRect(clipped, 8, 1, 4, 2, RED);
    EXPECT_EQ(inkCount(clipped), 4);
    EXPECT_FALSE(isInk(clipped, 0, 1));

    Canvas tile = makeCanvas(10, 4, KEY_MAGENTA);
    tile.wrapX = true;
    paintRect(tile, 8, 1, 4, 2, RED);
    // With wrapping, columns 10 and 11 come back as 0 and 1, so all 4 x 2 pixels are painted.
    EXPECT_EQ(inkCount(tile), 8);
    EXPECT_EQ(pixelAt(tile, 1, 2), RED);
    EXPECT_EQ(pixelAt(tile, 2, 2), KEY_MAGENTA);
    // Reading wraps as well: x -1 is column 9.
    EXPECT_EQ(pixelAt(tile, -1, 1), RED);
}

TEST(Canvas, EllipsesAndDiscsSpanTwiceTheirRadiusPlusOne)
{
    Canvas c = makeCanvas(20, 20, KEY_MAGENTA);
    paintDisc(c, 10, 10, 4, RED);
    // Radius 4 reaches four pixels to each side of the centre, nine in all along both axes.
    for (int d = -4; d <= 4; d++) {
        EXPECT_TRUE(isInk(c, 10 + d, 10));
        EXPECT_TRUE(isInk(c, 10, 10 + d));
    }
    EXPECT_FALSE(isInk(c, 15, 10));
    EXPECT_FALSE(isInk(c, 14, 14));   // corners of the bounding box stay empty
}

TEST(Canvas, PolygonFillsPixelCentresInsideItsEdges)
{
    Canvas c = makeCanvas(10, 10, KEY_MAGENTA);
    const Point square[] = {{2, 2}, {6, 2}, {6, 5}, {2, 5}};
    paintPolygon(c, square, GREEN);
    // Pixel centres lie at half coordinates: between x 2 and 6 are 2.5 to 5.5, four columns, and
    // between y 2 and 5 three rows. Shapes that share an edge therefore do not both paint it.
    EXPECT_EQ(inkCount(c), 4 * 3);
    EXPECT_TRUE(isInk(c, 2, 2));
    EXPECT_TRUE(isInk(c, 5, 4));
    EXPECT_FALSE(isInk(c, 6, 4));
    EXPECT_FALSE(isInk(c, 5, 5));
}

TEST(Dither, LevelsLightThatManyCellsOfEveryFourByFourTile)
{
    for (int level = 0; level <= 16; level++) {
        SCOPED_TRACE(level);
        // The tiles start at -4 as well, so the pattern must also hold for negative x.
        for (int oy = 0; oy < 8; oy += 4)
            for (int ox = -4; ox < 8; ox += 4) {
                int lit = 0;
                for (int y = 0; y < 4; y++)
                    for (int x = 0; x < 4; x++)
                        lit += ditherMix(RED, GREEN, level, ox + x, oy + y) == GREEN;
                // Level 0 gives pure red, level 16 pure green, and each level between adds one
                // green cell to the tile.
                EXPECT_EQ(lit, level);
            }
    }
}

TEST(Dither, GradientRunsFromTheFirstStopToTheLast)
{
    Canvas c = makeCanvas(8, 17, KEY_MAGENTA);
    const Rgb stops[] = {RED, GREEN, BLUE};
    // Seventeen rows make sixteen steps, so the three stops fall exactly on rows 0, 8 and 16,
    // where no dither may show.
    paintGradientV(c, 0, 0, 8, 17, stops);
    for (int x = 0; x < 8; x++) {
        EXPECT_EQ(pixelAt(c, x, 0), RED);
        EXPECT_EQ(pixelAt(c, x, 8), GREEN);
        EXPECT_EQ(pixelAt(c, x, 16), BLUE);
    }
    Canvas bands = makeCanvas(4, 30, KEY_MAGENTA);
    paintBandsV(bands, 0, 0, 4, 30, stops, 4);
    // Only the four rows around each boundary (10 and 20) are dithered.
    int mixedRows = 0;
    for (int y = 0; y < 30; y++) {
        // With a blend of 4 the dither may reach two rows to each side of a boundary: rows 8 to 11
        // and 18 to 21.
        bool blend = (y >= 8 && y < 12) || (y >= 18 && y < 22);
        bool pure = true;
        for (int x = 0; x < 4; x++)
            pure &= pixelAt(bands, x, y) == stops[y * 3 / 30];
        EXPECT_TRUE(pure || blend) << y;
        mixedRows += !pure;
    }
    // Of the eight rows that may be mixed, two may come out in one colour; without this check,
    // hard edges would pass too.
    EXPECT_GE(mixedRows, 6);
}

TEST(Noise, GeneratorIsRepeatableAndCoversItsRange)
{
    Rng a = makeRng(42), b = makeRng(42), other = makeRng(43);
    bool differs = false;
    for (int i = 0; i < 100; i++) {
        // Each generator advances once per pass, so the sequences are compared at the same
        // position.
        uint32_t va = rngNext(a);
        EXPECT_EQ(va, rngNext(b));
        differs |= va != rngNext(other);
    }
    EXPECT_TRUE(differs);
    Rng r = makeRng(7);
    std::set<int> seen;
    for (int i = 0; i < 400; i++) {
        int v = rngRange(r, -2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    // Both ends of the range count, so -2 to 3 has six values and each must turn up in the 400
    // draws. The fixed seed makes the outcome the same on every run.
    EXPECT_EQ(seen.size(), 6u);
}

TEST(Noise, PeriodicNoiseRepeatsAndChangesSmoothly)
{
    const int period = 96, cell = 16;
    int lo = 255, hi = 0;
    // Three periods are walked, starting below zero, so the repeat is also checked for negative x.
    for (int x = -period; x < 2 * period; x++) {
        int v = periodicNoise(5, x, period, cell);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 255);
        EXPECT_EQ(v, periodicNoise(5, x + period, period, cell)) << x;
        // The limit is 1.5 times the mean slope of a full 0 to 255 rise across one cell, plus 1
        // for rounding: 765 / 32 + 1 = 24.
        EXPECT_LE(std::abs(v - periodicNoise(5, x + 1, period, cell)), 255 * 3 / (2 * cell) + 1) << x;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // A constant value would pass all the checks above, so the noise must also really vary.
    EXPECT_GT(hi - lo, 64);
}

TEST(Compose, OutlineRingsInkWithFourOrEightNeighbours)
{
    Canvas c = makeCanvas(5, 5, KEY_MAGENTA);
    plot(c, 2, 2, RED);
    // Both copies start from the same single pixel; the ring adds four neighbours to one and eight
    // to the other.
    Canvas four = c, eight = c;
    outlineShape(four, BLUE, false);
    outlineShape(eight, BLUE, true);
    EXPECT_EQ(inkCount(four), 5);
    EXPECT_EQ(inkCount(eight), 9);
    EXPECT_EQ(pixelAt(four, 2, 1), BLUE);
    EXPECT_EQ(pixelAt(four, 1, 1), KEY_MAGENTA);
    EXPECT_EQ(pixelAt(eight, 1, 1), BLUE);
    EXPECT_EQ(pixelAt(eight, 2, 2), RED);

    Canvas shade = makeCanvas(3, 3, KEY_MAGENTA);
    plot(shade, 1, 1, pal(C_LEAF_3));
    outlineDarker(shade);
    EXPECT_EQ(pixelAt(shade, 1, 0), pal(C_LEAF_1));   // two shades down the ramp
}

TEST(Compose, PasteSkipsKeyPixels)
{
    Canvas dst = makeCanvas(3, 1, BLUE);
    Canvas src = makeCanvas(2, 1, KEY_MAGENTA);
    plot(src, 1, 0, RED);
    // Pasting at x 1 puts the key pixel of src over (1, 0), where the blue must survive, and the
    // red one over (2, 0).
    pasteKeyed(dst, src, 1, 0);
    EXPECT_EQ(pixelAt(dst, 1, 0), BLUE);
    EXPECT_EQ(pixelAt(dst, 2, 0), RED);
}

TEST(Compose, SmoothScalingCutsOuterCornersAndFillsInnerOnes)
{
    // An L of three pixels: its outer corners are cut, the notch inside the L is filled.
    Canvas l = makeCanvas(2, 2, KEY_MAGENTA);
    plot(l, 0, 0, RED);
    plot(l, 0, 1, RED);
    plot(l, 1, 1, RED);
    // Each source pixel becomes a 4 x 4 block. The empty pixel (1, 0) covers x 4 to 7 and y 0 to
    // 3, so (4, 3) is its corner next to the L and (7, 0) the one farthest away.
    Canvas big = scaleSmooth(l, 4, 2);
    ASSERT_EQ(big.w, 8);
    ASSERT_EQ(big.h, 8);
    EXPECT_FALSE(isInk(big, 0, 0));   // top-left corner of the L, cut
    EXPECT_FALSE(isInk(big, 1, 0));
    EXPECT_TRUE(isInk(big, 1, 1));
    EXPECT_FALSE(isInk(big, 7, 7));   // bottom-right corner, cut
    EXPECT_TRUE(isInk(big, 4, 3));    // the notch at the inner corner, filled
    EXPECT_EQ(pixelAt(big, 4, 3), RED);
    EXPECT_FALSE(isInk(big, 7, 0));   // far from the notch stays empty
}
