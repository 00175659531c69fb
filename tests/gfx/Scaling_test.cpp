#include "gfx/Scaling.h"

#include "gfx/gfx_sdl.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int W = SCREEN_W, H = SCREEN_H, OW = 2 * SCREEN_W, OH = 2 * SCREEN_H;
constexpr uint8_t UNTOUCHED = 0xA5;   // fills both surfaces before a scaler runs
constexpr uint8_t BEYOND = 0x5A;      // fills the memory after a display's last row

struct Layout {
    const char* what;
    int depth;
    Uint32 rmask, gmask, bmask;
    int srcPad, dstPad;   // bytes after the pixels of each row, so rows start unaligned
};

constexpr Layout RGB565 = {"rgb565", 16, 0xF800, 0x07E0, 0x001F, 0, 0};
constexpr Layout RGB565_PADDED = {"rgb565 padded", 16, 0xF800, 0x07E0, 0x001F, 6, 10};
constexpr Layout BGR565_PADDED = {"bgr565 padded", 16, 0x001F, 0x07E0, 0xF800, 2, 4};
constexpr Layout RGB555 = {"rgb555", 15, 0x7C00, 0x03E0, 0x001F, 0, 0};
constexpr Layout RGB888 = {"rgb888", 24, 0xFF0000, 0x00FF00, 0x0000FF, 0, 0};
constexpr Layout BGR888_PADDED = {"bgr888 padded", 24, 0x0000FF, 0x00FF00, 0xFF0000, 5, 7};
const Layout layouts[] = {RGB565, RGB565_PADDED, BGR565_PADDED, RGB555, RGB888, BGR888_PADDED};

void PrintTo(const Layout& layout, std::ostream* os)
{
    *os << layout.what;
}

// A test name from a case's label.
std::string nameOf(const char* what)
{
    std::string name;
    for (const char* c = what; *c; c++)
        name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// Pixels as the scalers see them: a 16-bit word, or 3 bytes gathered first byte high.
uint32_t getPixel(const uint8_t* base, int pitch, int bytes, int x, int y)
{
    const uint8_t* p = base + y * pitch + x * bytes;
    if (bytes == 2) {
        uint16_t v;
        memcpy(&v, p, 2);
        return v;
    }
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

void setPixel(uint8_t* base, int pitch, int bytes, int x, int y, uint32_t v)
{
    uint8_t* p = base + y * pitch + x * bytes;
    if (bytes == 2) {
        uint16_t w = uint16_t(v);
        memcpy(p, &w, 2);
        return;
    }
    p[0] = uint8_t(v >> 16);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v);
}

// The same operation on each of the three bytes of 3-byte pixels.
template <typename F, typename... Pixels>
uint32_t eachByte(F f, Pixels... pixels)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (f((pixels >> shift & 0xFF)...) & 0xFF) << shift;
    return out;
}

// Straight per-pixel statements of the four enlargements, slow on purpose.
struct Reference {
    const uint8_t* src;
    int srcPitch;
    uint8_t* dst;
    int dstPitch;
    int bytes;
    const SDL_PixelFormat* format;
    int w = W, h = H;   // the source's size: the 4x rules run the 2x ones on a 640x480 picture

    uint32_t P(int x, int y) const { return getPixel(src, srcPitch, bytes, x, y); }
    // P at the nearest pixel inside the picture: a missing neighbour is the edge pixel.
    uint32_t Pc(int x, int y) const
    {
        return P(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
    }
    void O(int X, int Y, uint32_t v) const { setPixel(dst, dstPitch, bytes, X, Y, v); }
    void block(int x, int y, uint32_t e0, uint32_t e1, uint32_t e2, uint32_t e3) const
    {
        O(2 * x, 2 * y, e0);
        O(2 * x + 1, 2 * y, e1);
        O(2 * x, 2 * y + 1, e2);
        O(2 * x + 1, 2 * y + 1, e3);
    }

    uint32_t dim(uint32_t p) const
    {
        if (bytes == 2) {
            uint32_t M = (0x20u << format->Gshift) | (0x10u << format->Rshift) |
                         (0x10u << format->Bshift);
            return ((p & M & 0xFFFF) >> 2);
        }
        return eachByte([](uint32_t b) { return (b >> 2) & 0x20; }, p);
    }

    uint32_t avg16(uint32_t a, uint32_t b) const
    {
        uint32_t low = (1u << format->Rshift) | (1u << format->Gshift) | (1u << format->Bshift);
        uint32_t m = (~low | 1u) & 0xFFFF;
        return (((a & m) + (b & m)) >> 1) & 0xFFFF;
    }

    void zoom() const
    {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                block(x, y, P(x, y), P(x, y), P(x, y), P(x, y));
    }

    void scanline() const
    {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                block(x, y, P(x, y), P(x, y), dim(P(x, y)), dim(P(x, y)));
    }

    void scale2x() const
    {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint32_t E = P(x, y);
                uint32_t B = y > 0 ? P(x, y - 1) : E, Hb = y < h - 1 ? P(x, y + 1) : E;
                uint32_t D = x > 0 ? P(x - 1, y) : E, F = x < w - 1 ? P(x + 1, y) : E;
                if (B != Hb && D != F)
                    block(x, y, D == B ? D : E, B == F ? F : E, D == Hb ? D : E, Hb == F ? F : E);
                else
                    block(x, y, E, E, E, E);
            }
    }

    void bilinear() const
    {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                bool right = x < w - 1, down = y < h - 1;
                uint32_t p = P(x, y), r = right ? P(x + 1, y) : 0, d = down ? P(x, y + 1) : 0;
                uint32_t dr = right && down ? P(x + 1, y + 1) : 0;
                uint32_t pr, pd, corner;
                if (bytes == 2) {
                    pr = avg16(p, r);
                    pd = avg16(p, d);
                    corner = avg16(pr, avg16(d, dr));
                } else {
                    auto two = [](uint32_t a, uint32_t b) { return (a + b) / 2; };
                    auto four = [](uint32_t a, uint32_t b, uint32_t c, uint32_t e) {
                        return (a + b + c + e) / 4;
                    };
                    pr = eachByte(two, p, r);
                    pd = eachByte(two, p, d);
                    corner = eachByte(four, p, r, d, dr);
                }
                if (right && down)
                    block(x, y, p, pr, pd, corner);
                else if (down)
                    block(x, y, p, p, pd, pd);
                else if (right)
                    block(x, y, p, pr, p, pr);
                else
                    block(x, y, p, p, p, p);
            }
    }
    // Every pixel an n x n block; with dark rows, the last of them dimmed.
    void spread(int n, int dark) const
    {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                for (int j = 0; j < n; j++)
                    for (int i = 0; i < n; i++)
                        O(n * x + i, n * y + j, j < n - dark ? P(x, y) : dim(P(x, y)));
    }
    void zoom3() const { spread(3, 0); }
    void zoom4() const { spread(4, 0); }
    void scanline3() const { spread(3, 1); }
    void scanline4() const { spread(4, 2); }

    // The Scale3x rule as usually stated, sub-pixel by sub-pixel, with clamped neighbours.
    void scale3x() const
    {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint32_t A = Pc(x - 1, y - 1), B = Pc(x, y - 1), C = Pc(x + 1, y - 1);
                uint32_t D = Pc(x - 1, y), E = P(x, y), F = Pc(x + 1, y);
                uint32_t G = Pc(x - 1, y + 1), Hn = Pc(x, y + 1), I = Pc(x + 1, y + 1);
                uint32_t o[3][3];
                for (auto& row : o)
                    for (uint32_t& v : row)
                        v = E;
                if (B != Hn && D != F) {
                    if (D == B) o[0][0] = D;
                    if ((D == B && E != C) || (B == F && E != A)) o[0][1] = B;
                    if (B == F) o[0][2] = F;
                    if ((D == B && E != G) || (D == Hn && E != A)) o[1][0] = D;
                    if ((B == F && E != I) || (Hn == F && E != C)) o[1][2] = F;
                    if (D == Hn) o[2][0] = D;
                    if ((D == Hn && E != I) || (Hn == F && E != G)) o[2][1] = Hn;
                    if (Hn == F) o[2][2] = F;
                }
                for (int j = 0; j < 3; j++)
                    for (int i = 0; i < 3; i++)
                        O(3 * x + i, 3 * y + j, o[j][i]);
            }
    }

    // Each colour component on its own: the format's three at 16 bits, each byte at 3.
    template <typename F>
    uint32_t perComponent(F f, uint32_t a, uint32_t b) const
    {
        if (bytes != 2)
            return eachByte(f, a, b);
        uint32_t out = 0;
        const Uint32 masks[] = {format->Rmask, format->Gmask, format->Bmask};
        const Uint8 shifts[] = {format->Rshift, format->Gshift, format->Bshift};
        for (int k = 0; k < 3; k++) {
            uint32_t top = masks[k] >> shifts[k];
            out |= (f((a & masks[k]) >> shifts[k], (b & masks[k]) >> shifts[k]) & top) << shifts[k];
        }
        return out;
    }

    // Thirds in 64ths: 0, 21 and 43 of the next pixel across, then of the next row down.
    void bilinear3() const
    {
        const int weight[3] = {0, 21, 43};
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint32_t p = P(x, y), r = Pc(x + 1, y), d = Pc(x, y + 1), dr = Pc(x + 1, y + 1);
                for (int j = 0; j < 3; j++)
                    for (int i = 0; i < 3; i++) {
                        auto mix = [](int wt) {
                            return [wt](uint32_t a, uint32_t b) { return (a * (64 - wt) + b * wt) / 64; };
                        };
                        uint32_t top = perComponent(mix(weight[i]), p, r);
                        uint32_t low = perComponent(mix(weight[i]), d, dr);
                        O(3 * x + i, 3 * y + j, perComponent(mix(weight[j]), top, low));
                    }
            }
    }

    // A 2x rule into a 640x480 picture, then the same rule from it.
    void twice(void (Reference::*rule)() const) const
    {
        std::vector<uint8_t> mid(size_t(2 * w * bytes) * 2 * h);
        Reference first = *this;
        first.dst = mid.data();
        first.dstPitch = 2 * w * bytes;
        (first.*rule)();
        Reference second = *this;
        second.src = mid.data();
        second.srcPitch = first.dstPitch;
        second.w = 2 * w;
        second.h = 2 * h;
        (second.*rule)();
    }
    void scale4x() const { twice(&Reference::scale2x); }
    void bilinear4() const { twice(&Reference::bilinear); }
};

struct Scaler {
    const char* what;
    void (*scale)();
    void (Reference::*reference)() const;
};

const Scaler scalers[] = {
    {"zoom2", zoom2, &Reference::zoom},
    {"Scale2X", Scale2X, &Reference::scale2x},
    {"Scanline2x", Scanline2x, &Reference::scanline},
    {"Bilinear2", Bilinear2, &Reference::bilinear},
};

// The larger enlargements, by zoom.
struct LargeScaler {
    const char* what;
    int zoom;
    void (*scale)();
    void (Reference::*reference)() const;
};

const LargeScaler largeScalers[] = {
    {"zoom3", 3, zoom3, &Reference::zoom3},
    {"Scale3X", 3, Scale3X, &Reference::scale3x},
    {"Scanline3x", 3, Scanline3x, &Reference::scanline3},
    {"Bilinear3", 3, Bilinear3, &Reference::bilinear3},
    {"zoom4", 4, zoom4, &Reference::zoom4},
    {"Scale4X", 4, Scale4X, &Reference::scale4x},
    {"Scanline4x", 4, Scanline4x, &Reference::scanline4},
    {"Bilinear4", 4, Bilinear4, &Reference::bilinear4},
};

// Small, repeatable pseudo-random numbers for test frames.
struct Lcg {
    uint32_t state;
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

class ScalingTest : public ::testing::Test {
protected:
    std::vector<uint8_t> srcPixels, dstPixels;
    int bytes = 0;
    size_t slackBytes = 0;   // after the display's last row

    void SetUp() override
    {
        useDummyDrivers();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }

    void TearDown() override
    {
        if (screen)
            SDL_FreeSurface(screen);
        if (fscreen)
            SDL_FreeSurface(fscreen);
        screen = nullptr;
        fscreen = nullptr;
        videoLeft = 0;
        videoTop = 0;
        SDL_Quit();
    }

    // Both surfaces over buffers of exactly pitch x height bytes, so a stray read or write
    // past the last row is caught by the address sanitizer. With slack, the display's buffer
    // goes on that many bytes after its last row, filled with BEYOND, and difference() sees
    // a write into them in any build, even one of bytes copied from the display's border.
    void open(const Layout& layout, int outW = OW, int outH = OH, int slack = 0)
    {
        bytes = layout.depth == 15 ? 2 : layout.depth / 8;
        int sp = W * bytes + layout.srcPad, dp = outW * bytes + layout.dstPad;
        srcPixels.assign(size_t(sp) * H, UNTOUCHED);
        dstPixels.assign(size_t(dp) * outH, UNTOUCHED);
        slackBytes = size_t(slack);
        dstPixels.insert(dstPixels.end(), slackBytes, BEYOND);
        if (screen)
            SDL_FreeSurface(screen);
        if (fscreen)
            SDL_FreeSurface(fscreen);
        screen = SDL_CreateRGBSurfaceFrom(srcPixels.data(), W, H, layout.depth, sp, layout.rmask,
                                          layout.gmask, layout.bmask, 0);
        fscreen = SDL_CreateRGBSurfaceFrom(dstPixels.data(), outW, outH, layout.depth, dp,
                                           layout.rmask, layout.gmask, layout.bmask, 0);
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(fscreen, nullptr);
        ASSERT_EQ(screen->format->BytesPerPixel, bytes);
    }

    uint32_t in(int x, int y) const
    {
        return getPixel(srcPixels.data(), screen->pitch, bytes, x, y);
    }
    uint32_t out(int X, int Y) const
    {
        return getPixel(dstPixels.data(), fscreen->pitch, bytes, X, Y);
    }
    void put(int x, int y, uint32_t v)
    {
        setPixel(srcPixels.data(), screen->pitch, bytes, x, y, v);
    }

    uint32_t fullMask() const { return bytes == 2 ? 0xFFFF : 0xFFFFFF; }

    void fill(uint32_t colour)
    {
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                put(x, y, colour);
    }

    // Three-quarters of the pixels from a four-colour palette, so that equal neighbours
    // are common, the rest fully random, so that every bit of every component varies.
    void fillMixed(uint32_t seed)
    {
        const uint32_t palette16[] = {0xA7E4, 0x3A6B, 0xC5D2, 0x0000};
        const uint32_t palette24[] = {0x12C4E0, 0xF03A77, 0x5B5B90, 0x000000};
        Lcg rng{seed};
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                uint32_t r = rng.next();
                uint32_t v = r % 4 == 0 ? rng.next() & fullMask()
                                        : (bytes == 2 ? palette16 : palette24)[(r >> 4) % 4];
                put(x, y, v);
            }
    }

    // A picture drawn in pixels: bands of repeated rows, each band runs of one colour, and
    // in some rows one pixel changed at a multiple of 16 columns, just right of where a
    // stretch of 4, 8 or 16 pixels ends, so that rows alike but for that pixel occur too.
    // Diagonal lines over it give the edge rules their cases among plain stretches.
    void fillBlocks(uint32_t seed)
    {
        Lcg rng{seed};
        std::vector<uint32_t> band(W);
        for (int y = 0; y < H; y++) {
            if (y == 0 || rng.next() % 4 == 0) {
                for (int x = 0; x < W;) {
                    uint32_t colour = rng.next() & fullMask();
                    for (int run = 1 + int(rng.next() % 24); run > 0 && x < W; run--)
                        band[x++] = colour;
                }
            }
            for (int x = 0; x < W; x++)
                put(x, y, band[x]);
            if (rng.next() % 3 == 0)
                put(16 * int(rng.next() % (W / 16)), y, rng.next() & fullMask());
        }
        for (int line = 0; line < 24; line++) {
            int x = int(rng.next() % W), y = int(rng.next() % H), step = line % 2 ? 1 : -1;
            uint32_t colour = rng.next() & fullMask();
            for (int i = 0; i < 40 && x >= 0 && x < W && y < H; i++, x += step, y++)
                put(x, y, colour);
        }
    }

    // The whole display buffer, row padding included, as the scaler should leave it.
    std::vector<uint8_t> expected(void (Reference::*rule)() const) const
    {
        std::vector<uint8_t> want(dstPixels.size(), UNTOUCHED);
        std::fill(want.end() - std::ptrdiff_t(slackBytes), want.end(), BEYOND);
        uint8_t* picture = want.data() + videoTop * fscreen->pitch + videoLeft * bytes;
        const Reference ref = {srcPixels.data(), screen->pitch, picture,
                               fscreen->pitch, bytes, screen->format};
        (ref.*rule)();
        return want;
    }

    // "" when the display buffer equals want, else where it first differs and how often.
    std::string difference(const std::vector<uint8_t>& want) const
    {
        size_t count = 0, first = 0;
        for (size_t i = 0; i < want.size(); i++)
            if (want[i] != dstPixels[i] && count++ == 0)
                first = i;
        if (count == 0)
            return "";
        int row = int(first / size_t(fscreen->pitch)), column = int(first % size_t(fscreen->pitch));
        return std::to_string(count) + " bytes differ, first at output pixel (" +
               std::to_string(column / bytes) + ", " + std::to_string(row) + ") byte " +
               std::to_string(column % bytes) + ": want " + std::to_string(want[first]) + ", got " +
               std::to_string(dstPixels[first]);
    }
};

// Runs a case once on every vector path the scalers carry, so the 16-byte paths that
// ARM builds and older x86 processors take are checked on any machine that can run them.
template <typename Case>
class ScalingPathTest : public ScalingTest,
                        public ::testing::WithParamInterface<std::tuple<Case, int>> {
protected:
    void SetUp() override
    {
        ScalingTest::SetUp();
        int path = std::get<1>(this->GetParam());
        if (!scalerPathSupported(path))
            GTEST_SKIP() << "this processor cannot run the " << scalerPathName(path) << " path";
        scalerForcePath(path);
    }
    void TearDown() override
    {
        scalerForcePath(-1);
        ScalingTest::TearDown();
    }
    const Case& param() const { return std::get<0>(this->GetParam()); }
};

// Every case on every path, named "<case>_<path>".
template <typename Cases>
auto onEveryPath(const Cases& cases)
{
    return ::testing::Combine(cases, ::testing::Range(0, scalerPathCount()));
}

template <typename Case>
std::string caseAndPath(const ::testing::TestParamInfo<std::tuple<Case, int>>& info)
{
    return nameOf(std::get<0>(info.param).what) + "_" + nameOf(scalerPathName(std::get<1>(info.param)));
}

class ScalingLayoutTest : public ScalingPathTest<Layout> {};

// Every scaler against its per-pixel statement, on a frame where every rule and every edge
// occur; row padding must stay untouched and both surfaces unlocked afterwards.
TEST_P(ScalingLayoutTest, MatchesPerPixelRulesOnMixedFrame)
{
    open(param());
    fillMixed(12345);
    for (const Scaler& s : scalers) {
        SCOPED_TRACE(s.what);
        std::fill(dstPixels.begin(), dstPixels.end(), UNTOUCHED);
        s.scale();
        EXPECT_EQ(difference(expected(s.reference)), "");
        EXPECT_EQ(screen->locked, 0u);
        EXPECT_EQ(fscreen->locked, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScalingLayoutTest, onEveryPath(::testing::ValuesIn(layouts)),
                         caseAndPath<Layout>);

struct FlatCase {
    const char* what;
    Layout layout;
    uint32_t colour;
    uint32_t dark;       // Scanline2x's odd rows
    uint32_t averaged;   // Bilinear2 where it averages two equal pixels
};

const FlatCase flatCases[] = {
    {"white 565", RGB565, 0xFFFF, 0x2104, 0xF7DF},
    {"every component just below half 565", RGB565, 0x7BEF, 0x0000, 0x73CF},
    {"red 21 green 40 blue 9 565", RGB565, 0xAD09, 0x2100, 0xA509},
    {"white 555: masks follow the shifts", RGB555, 0x7FFF, 0x1104, 0x7BDF},
    {"bytes 80 7F FF", RGB888, 0x807FFF, 0x200020, 0x807FFF},
    {"bytes 12 9C E7", BGR888_PADDED, 0x129CE7, 0x002020, 0x129CE7},
};

void PrintTo(const FlatCase& c, std::ostream* os)
{
    *os << c.what;
}

class ScalingFlatTest : public ScalingPathTest<FlatCase> {};

// One colour everywhere: the plain and edge-preserving enlargements reproduce it, the
// scan lines dim every odd row, and the bilinear one copies it where the table copies P.
TEST_P(ScalingFlatTest, OneColourFrame)
{
    const FlatCase& c = param();
    open(c.layout);
    fill(c.colour);
    auto check = [&](const char* what, void (*scale)(), auto want) {
        SCOPED_TRACE(what);
        scale();
        int wrong = 0;
        for (int Y = 0; Y < OH; Y++)
            for (int X = 0; X < OW; X++)
                if (out(X, Y) != want(X, Y) && wrong++ == 0)
                    ADD_FAILURE() << "at (" << X << ", " << Y << ") want " << std::hex << want(X, Y)
                                  << " got " << out(X, Y);
        EXPECT_EQ(wrong, 0);
    };
    check("zoom2", zoom2, [&](int, int) { return c.colour; });
    check("Scale2X", Scale2X, [&](int, int) { return c.colour; });
    check("Scanline2x", Scanline2x, [&](int, int Y) { return Y % 2 == 0 ? c.colour : c.dark; });
    check("Bilinear2", Bilinear2, [&](int X, int Y) {
        bool copied = (X % 2 == 0 || X / 2 == W - 1) && (Y % 2 == 0 || Y / 2 == H - 1);
        return copied ? c.colour : c.averaged;
    });
}

INSTANTIATE_TEST_SUITE_P(Colours, ScalingFlatTest, onEveryPath(::testing::ValuesIn(flatCases)),
                         caseAndPath<FlatCase>);

class ScalingDepthTest : public ScalingPathTest<Layout> {};

// A frame where no two pixels are equal leaves the edge rule nothing to do.
TEST_P(ScalingDepthTest, Scale2XWithoutEqualNeighboursIsZoom2)
{
    open(param());
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            put(x, y, bytes == 2 ? uint32_t(x * 7 + y * 2243) & 0xFFFF
                                 : uint32_t(x * 131 + y * 47119 + 0x010203));
    zoom2();
    std::vector<uint8_t> plain = dstPixels;
    std::fill(dstPixels.begin(), dstPixels.end(), UNTOUCHED);
    Scale2X();
    EXPECT_EQ(difference(plain), "");
}

// A one-pixel diagonal line (k, k), k = 10..100, on a plain background: the background
// pixels right of and below the line fill in its staircase, nothing else changes.
TEST_P(ScalingDepthTest, Scale2XSmoothsDiagonalLine)
{
    open(param());
    const uint32_t background = bytes == 2 ? 0x1A2B : 0x204060;
    const uint32_t line = bytes == 2 ? 0xE5F1 : 0xF0C810;
    fill(background);
    for (int k = 10; k <= 100; k++)
        put(k, k, line);
    Scale2X();
    for (int Y = 0; Y < OH; Y++)
        for (int X = 0; X < OW; X++) {
            int x = X / 2, y = Y / 2;
            uint32_t want = in(x, y);
            bool rightOfLine = x == y + 1 && y >= 10 && y <= 99;   // (k+1, k)
            bool belowLine = y == x + 1 && x >= 10 && x <= 99;     // (k, k+1)
            bool lowerLeft = X % 2 == 0 && Y % 2 == 1, upperRight = X % 2 == 1 && Y % 2 == 0;
            if ((rightOfLine && lowerLeft) || (belowLine && upperRight))
                want = line;
            ASSERT_EQ(out(X, Y), want) << "at (" << X << ", " << Y << ")";
        }
}

// A missing neighbour counts as the pixel itself, so the outermost output rows and columns
// are always the plain enlargement.
TEST_P(ScalingDepthTest, Scale2XBordersAreZoom2)
{
    open(param());
    fillMixed(777);
    Scale2X();
    for (int X = 0; X < OW; X++) {
        ASSERT_EQ(out(X, 0), in(X / 2, 0)) << "top, X " << X;
        ASSERT_EQ(out(X, OH - 1), in(X / 2, H - 1)) << "bottom, X " << X;
    }
    for (int Y = 0; Y < OH; Y++) {
        ASSERT_EQ(out(0, Y), in(0, Y / 2)) << "left, Y " << Y;
        ASSERT_EQ(out(OW - 1, Y), in(W - 1, Y / 2)) << "right, Y " << Y;
    }
}

// The last column pair repeats the edge pixel (averaged only downwards), the last row pair
// repeats the row above it.
TEST_P(ScalingDepthTest, Bilinear2LastColumnAndRowPairs)
{
    open(param());
    fillMixed(4242);
    Bilinear2();
    Reference ref{srcPixels.data(), screen->pitch, nullptr, 0, bytes, screen->format};
    auto half = [&](uint32_t a, uint32_t b) {
        if (bytes == 2)
            return ref.avg16(a, b);
        return eachByte([](uint32_t u, uint32_t v) { return (u + v) / 2; }, a, b);
    };
    for (int y = 0; y < H; y++) {
        uint32_t p = in(W - 1, y);
        uint32_t down = y < H - 1 ? half(p, in(W - 1, y + 1)) : p;
        ASSERT_EQ(out(OW - 2, 2 * y), p) << "y " << y;
        ASSERT_EQ(out(OW - 1, 2 * y), p) << "y " << y;
        ASSERT_EQ(out(OW - 2, 2 * y + 1), down) << "y " << y;
        ASSERT_EQ(out(OW - 1, 2 * y + 1), down) << "y " << y;
    }
    for (int x = 0; x < W; x++) {
        uint32_t p = in(x, H - 1);
        uint32_t across = x < W - 1 ? half(p, in(x + 1, H - 1)) : p;
        ASSERT_EQ(out(2 * x, OH - 2), p) << "x " << x;
        ASSERT_EQ(out(2 * x, OH - 1), p) << "x " << x;
        ASSERT_EQ(out(2 * x + 1, OH - 2), across) << "x " << x;
        ASSERT_EQ(out(2 * x + 1, OH - 1), across) << "x " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, ScalingDepthTest, onEveryPath(::testing::Values(RGB565, RGB888)),
                         caseAndPath<Layout>);

class ScalingLargeTest : public ScalingPathTest<Layout> {};

// The 3x and 4x enlargements against their per-pixel statements: once filling a display of
// exactly their size, once inside a display with a border (as on a desktop), which must
// stay untouched. The picture's corner is at odd coordinates, so rows start unaligned.
TEST_P(ScalingLargeTest, MatchesPerPixelRulesOnMixedFrame)
{
    struct Placement { const char* what; int left, top, extraW, extraH; };
    const Placement placements[] = {{"exact display", 0, 0, 0, 0}, {"bordered", 7, 3, 19, 8}};
    for (const LargeScaler& s : largeScalers) {
        for (const Placement& at : placements) {
            SCOPED_TRACE(std::string(s.what) + ", " + at.what);
            open(param(), s.zoom * W + at.extraW, s.zoom * H + at.extraH);
            fillMixed(2024);
            videoLeft = at.left;
            videoTop = at.top;
            s.scale();
            EXPECT_EQ(difference(expected(s.reference)), "");
            EXPECT_EQ(screen->locked, 0u);
            EXPECT_EQ(fscreen->locked, 0u);
        }
    }
}

// Where rows repeat, or neighbours are equal, over a whole stretch, a scaler may write the
// result without working the rule out, but not where only one pixel beside the stretch,
// or one pixel of it, differs.
TEST_P(ScalingLargeTest, MatchesPerPixelRulesOnRepeatedRows)
{
    for (const LargeScaler& s : largeScalers) {
        SCOPED_TRACE(s.what);
        open(param(), s.zoom * W, s.zoom * H);
        fillBlocks(77);
        s.scale();
        EXPECT_EQ(difference(expected(s.reference)), "");
    }
}

// A desktop as tall as the picture (800x480 at 2x, say) has borders only at its sides, so
// the picture's last row is close to the end of the display's memory: every scaler must
// stop where the picture's row does, not a whole display row after the row's start.
TEST_P(ScalingLargeTest, EveryScalerStaysInsideSideBorders)
{
    std::vector<LargeScaler> all;
    for (const Scaler& s : scalers)
        all.push_back({s.what, 2, s.scale, s.reference});
    all.insert(all.end(), std::begin(largeScalers), std::end(largeScalers));
    const int left = 40;
    for (const LargeScaler& s : all) {
        SCOPED_TRACE(s.what);
        open(param(), s.zoom * W + 2 * left, s.zoom * H, 2 * left * 4);
        fillMixed(99);
        videoLeft = left;
        videoTop = 0;
        s.scale();
        EXPECT_EQ(difference(expected(s.reference)), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScalingLargeTest, onEveryPath(::testing::ValuesIn(layouts)),
                         caseAndPath<Layout>);

class ScalingLargeDepthTest : public ScalingPathTest<Layout> {};

// Without two equal neighbouring pixels the edge rules leave the plain enlargement, and
// blending one colour with itself gives that colour back everywhere.
TEST_P(ScalingLargeDepthTest, EdgeRulesAndBlendsKeepWhatTheyShould)
{
    struct Pair { const char* what; int zoom; void (*plain)(); void (*other)(); bool flat; };
    const Pair pairs[] = {
        {"Scale3X without equal neighbours", 3, zoom3, Scale3X, false},
        {"Scale4X without equal neighbours", 4, zoom4, Scale4X, false},
        {"Bilinear3 of one colour", 3, zoom3, Bilinear3, true},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        open(param(), p.zoom * W, p.zoom * H);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                uint32_t v = bytes == 2 ? uint32_t(x * 7 + y * 2243) & 0xFFFF
                                        : uint32_t(x * 131 + y * 47119 + 0x010203);
                put(x, y, p.flat ? (bytes == 2 ? 0xAD09u : 0x807FFFu) : v);
            }
        p.plain();
        std::vector<uint8_t> plain = dstPixels;
        std::fill(dstPixels.begin(), dstPixels.end(), UNTOUCHED);
        p.other();
        EXPECT_EQ(difference(plain), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, ScalingLargeDepthTest,
                         onEveryPath(::testing::Values(RGB565, RGB888)), caseAndPath<Layout>);

}  // namespace
