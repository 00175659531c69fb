// Every picture the game loads at start-up and on the maker's splash, as the generator
// writes it: decodable by SDL at the size the screens are laid out for, safe against
// the colour key in 16 bits, fonts laid out for the cutter, title layers tileable.
#include "content/pictures/backgrounds_art.h"
#include "content/pictures/fonts_art.h"
#include "content/pictures/sprites_fruits.h"
#include "content/pictures/sprites_scene.h"
#include "content/pictures/vision.h"
#include "content/members.h"

#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "support/fontsheet.h"
#include "support/harness.h"
#include "support/textcontrast.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct Expected {
    const char* name;
    int w, h;
    bool keyed;
};

constexpr Expected expected[] = {
    {"font",       128,  48, true },
    {"fontbig",    256,  96, true },
    {"logo",       240,  72, true },
    {"timebar",    176,  24, true },
    {"timebar2",   152,   3, false},
    {"gameover",     0,   0, true },
    {"kitty",       16,  13, true },
    {"pause",        0,   0, true },
    {"ingamebkg1", 320, 240, false},
    {"ingamebkg2", 320, 240, false},
    {"ingamebkg3", 320, 240, false},
    {"ingamebkg4", 320, 240, false},
    {"titbkgl0",   320, 240, false},
    {"titbkgl1",   320, 240, true },
    {"titbkgl2",   320, 240, true },
    {"fruitanim",  128, 144, true },
    {"fruitanim2", 128, 144, true },
    {"lionanim",   224, 224, true },
    {"totem",      160, 144, false},
    {"sunanim",    192,  64, false},
    {"options_vert", 32, 160, true},
    {"birds",       80,  48, true },
    {"birds2",      80,  48, true },
    {"flowers",    112,  16, true },
    {"flowers2",   112,  16, true },
    {"butterfly",   32,  16, true },
    {"hippo",      128, 104, true },
    {"creditsend", 320, 240, false},
    {"qm-vaxo",     64,  64, true },
    {"qm-logo",      0,   0, true },
};

// Decoded once for the whole file: name -> 24-bit surface as SDL reads the member.
std::map<std::string, Canvas>& pictures()
{
    static std::map<std::string, Canvas> decoded;
    if (!decoded.empty())
        return decoded;
    std::vector<QmaMember> members = gfxMembers();
    for (QmaMember& m : makerMembers())
        members.push_back(std::move(m));
    for (const QmaMember& m : members) {
        SDL_RWops* rw = SDL_RWFromConstMem(m.data.data(), int(m.data.size()));
        Surface s(rw ? SDL_LoadBMP_RW(rw, 1) : nullptr);
        if (!s)
            continue;
        Canvas c = makeCanvas(s->w, s->h, KEY_MAGENTA);
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++) {
                const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
                uint32_t v = 0;
                memcpy(&v, p, s->format->BytesPerPixel);
                Rgb px;
                SDL_GetRGB(v, s->format, &px.r, &px.g, &px.b);
                plot(c, x, y, px);
            }
        decoded[m.name] = c;
    }
    return decoded;
}

// The name is a view, not a string reference: GCC 14 takes a reference returned from a
// call with a temporary string ("ingamebkg" + mood) for one into that string.
const Canvas& picture(std::string_view name)
{
    static const Canvas none;
    auto it = pictures().find(std::string(name) + ".bmp");
    return it == pictures().end() ? none : it->second;
}

int luminance(Rgb c)
{
    return (c.r * 30 + c.g * 59 + c.b * 11) / 100;
}

class Pictures : public ::testing::TestWithParam<Expected> {};

// CIE L* of a colour as seen, and as a deuteranope sees it.
double lightness(Rgb p) { return lightnessOf(p); }
double deuteranopeLightness(Rgb p) { return lightnessOf(simulateVision(p, VISION_DEUTAN)); }

}  // namespace

TEST_P(Pictures, DecodesAtItsSizeAndNeverRoundsToTheKey)
{
    const Expected& e = GetParam();
    const Canvas& c = picture(e.name);
    ASSERT_GT(c.w, 0) << e.name << " missing or not decodable by SDL_LoadBMP_RW";
    if (e.w > 0) {
        EXPECT_EQ(c.w, e.w);
        EXPECT_EQ(c.h, e.h);
    }
    int keyPixels = 0, nearKey = 0;
    for (const Rgb& p : c.px) {
        if (p == KEY_MAGENTA)
            keyPixels++;
        else if (to565(p) == to565(KEY_MAGENTA))
            nearKey++;
    }
    EXPECT_EQ(nearKey, 0) << "pixels that turn transparent in 16 bits";
    if (e.keyed) {
        EXPECT_GT(keyPixels, 0);
        EXPECT_LT(keyPixels, c.w * c.h) << "a keyed picture with no ink";
    } else {
        EXPECT_EQ(keyPixels, 0) << "the key colour in a picture drawn opaque";
    }
}

INSTANTIATE_TEST_SUITE_P(All, Pictures, ::testing::ValuesIn(expected),
                         [](const auto& param) {
                             std::string n = param.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

TEST(PictureSet, ArchiveHoldsExactlyTheExpectedPictures)
{
    EXPECT_EQ(pictures().size(), std::size(expected));
    for (const Expected& e : expected)
        EXPECT_EQ(pictures().count(std::string(e.name) + ".bmp"), 1u) << e.name;
}

TEST(PictureSet, SameBytesOnEveryRun)
{
    std::vector<QmaMember> a = gfxMembers(), b = gfxMembers();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_TRUE(a[i].data == b[i].data) << a[i].name;
    }
    std::vector<QmaMember> ma = makerMembers(), mb = makerMembers();
    ASSERT_EQ(ma.size(), mb.size());
    for (size_t i = 0; i < ma.size(); i++)
        EXPECT_TRUE(ma[i].data == mb[i].data) << ma[i].name;
}

// The screens place these pictures at fixed points; each must fit the room it gets.
TEST(PictureSet, PicturesFitTheScreensTheyAreDrawnOn)
{
    const Canvas& logo = picture("logo");
    int logoTop = (240 - logo.h) / 2 - 56;
    EXPECT_GE(logoTop, 0);
    EXPECT_LE(logoTop + logo.h, 104) << "the logo runs into the first menu item";
    EXPECT_LE(logo.w, 320);

    const Canvas& bar = picture("timebar");
    const Canvas& fill = picture("timebar2");
    EXPECT_LE(12 + fill.w, bar.w) << "the filling (drawn at 20, 20) leaves the frame at 8, 8";
    EXPECT_LE(12 + fill.h, bar.h);
    // The row of MOVE, the lives and SCORE is the bar's height + 8: it must fall under
    // the score's big digits (y 15..30), so the bar's picture is tall enough for that.
    const int row = bar.h + 8;
    EXPECT_GE(row, 15 + 16 + 1) << "SCORE would run across the score's digits";
    EXPECT_LE(row + 8, 64) << "MOVE and LIVES would run into the boards";
    // MOVE 00/00 ends at x 88; the icon, the lives digit and LIVES follow to x bar.w + 8.
    EXPECT_GE(bar.w - 24 - 40, 88);
    EXPECT_LE(bar.w + 8, 192) << "LIVES would run under the sun and the perch";

    const Canvas& kitty = picture("kitty");
    EXPECT_LE(kitty.w, 16) << "the lives icon would cover the lives digit";
    EXPECT_LE(row + kitty.h, 64);

    const Canvas& over = picture("gameover");
    EXPECT_LE(over.w, 320);
    EXPECT_LE(48 + over.h, 160) << "the game-over picture runs into the score line";

    const Canvas& pause = picture("pause");
    EXPECT_LE(pause.w, 320);
    EXPECT_LE(pause.h + 16 + 4 * 32 + 8 + 16, 240) << "the last pause item falls off the screen";

    const Canvas& emblem = picture("qm-vaxo");
    const Canvas& maker = picture("qm-logo");
    EXPECT_LE(100 + emblem.h / 2 + 8, 180 - maker.h) << "the floating emblem touches the logo";
    EXPECT_LE(maker.w, 320);
}

// Behind both boards the backgrounds must be calm so fruits read at a glance: a mid tone
// at most (light enough for the fruits' dark outlines, which the sprite tests measure, and
// never bright), neighbours never differ by more than a few tones of a ramp, the steps
// between neighbours are small on average (no busy texture, only dithered transitions),
// and the ground is shaded, not one flat colour. The body of every fruit of both sets
// stands apart from the ground around it, lighter or darker, and a fruit lighter than the
// ground shines above its lit part. The blades, dew and caps of the turf that reach a few
// pixels up from the ground line into the last row are the ground's own detail and left
// out.
TEST(PictureSet, BoardsLieOnCalmGround)
{
    constexpr int BRIGHTEST_LIMIT = 150, STEP_LIMIT = 48, MEAN_STEP_LIMIT = 6;
    constexpr int BODY_GAP = 15, LIT_GAP = 20;
    constexpr int TURF = 6, BOTTOM = std::min(BOARD_Y + BOARD_H, GROUND_Y - TURF);
    // A fruit's body: the luminance of its ink inside its outline (ink with ink on all
    // four sides), sorted.
    std::vector<std::vector<int>> bodies;
    for (int set = 0; set < 2; set++)
        for (int kind = 0; kind < FRUIT_KINDS; kind++) {
            Canvas fruit = fruitRestPicture(set, kind);
            std::vector<int> body;
            for (int y = 0; y < fruit.h; y++)
                for (int x = 0; x < fruit.w; x++)
                    if (isInk(fruit, x, y) && isInk(fruit, x - 1, y) && isInk(fruit, x + 1, y) &&
                        isInk(fruit, x, y - 1) && isInk(fruit, x, y + 1))
                        body.push_back(luminance(pixelAt(fruit, x, y)));
            ASSERT_FALSE(body.empty());
            std::sort(body.begin(), body.end());
            bodies.push_back(body);
        }
    for (int mood = 1; mood <= BACKGROUND_MOODS; mood++) {
        const Canvas& bg = picture("ingamebkg" + std::to_string(mood));
        ASSERT_EQ(bg.w, 320);
        std::vector<int> ground;
        for (int left : {BOARD_X, TARGET_X}) {
            SCOPED_TRACE("mood " + std::to_string(mood) + " board at x " + std::to_string(left));
            int brightest = 0, biggestStep = 0;
            long steps = 0, pairs = 0;
            std::map<int, int> tones;
            for (int y = BOARD_Y; y < BOTTOM; y++)
                for (int x = left; x < left + BOARD_W; x++) {
                    int l = luminance(pixelAt(bg, x, y));
                    ground.push_back(l);
                    brightest = std::max(brightest, l);
                    tones[l]++;
                    for (Point n : {Point{x + 1, y}, Point{x, y + 1}}) {
                        if (n.x >= left + BOARD_W || n.y >= BOTTOM)
                            continue;
                        int step = std::abs(l - luminance(pixelAt(bg, n.x, n.y)));
                        biggestStep = std::max(biggestStep, step);
                        steps += step;
                        pairs++;
                    }
                }
            printf("ingamebkg%d board at x %3d: brightest %d, biggest step %d, mean step %.2f, %zu tones\n",
                   mood, left, brightest, biggestStep, double(steps) / double(pairs), tones.size());
            EXPECT_LE(brightest, BRIGHTEST_LIMIT) << "a bright pixel behind the fruits";
            EXPECT_LE(biggestStep, STEP_LIMIT) << "a speck or hard edge behind the fruits";
            EXPECT_LE(steps, pairs * MEAN_STEP_LIMIT) << "a busy texture behind the fruits";
            EXPECT_GE(tones.size(), 2u) << "one flat colour: no shading at all";
        }
        std::sort(ground.begin(), ground.end());
        int typical = ground[ground.size() / 2], brightest = ground.back();
        for (size_t f = 0; f < bodies.size(); f++) {
            const std::vector<int>& body = bodies[f];
            int middle = body[body.size() / 2], lit = body[body.size() * 3 / 4];
            SCOPED_TRACE("mood " + std::to_string(mood) + ", fruit set " + std::to_string(f / FRUIT_KINDS) +
                         " value " + std::to_string(f % FRUIT_KINDS + 1));
            EXPECT_GE(std::abs(middle - typical), BODY_GAP) << "the fruit's body sinks into the ground";
            if (middle > typical) {
                EXPECT_GE(lit, brightest + LIT_GAP) << "the fruit's lit side sinks into the lit ground";
            }
        }
    }
}

// The cells of a board lie in two tones, every other one lighter, so a player reads its
// rows and columns at once: each cell's mean luminance steps clearly from its right and
// lower neighbours'.
TEST(PictureSet, BoardCellsAlternateInTone)
{
    constexpr int MIN_CELL_STEP = 8;
    constexpr int TURF = 6, BOTTOM = std::min(BOARD_Y + BOARD_H, GROUND_Y - TURF);
    for (int mood = 1; mood <= BACKGROUND_MOODS; mood++) {
        const Canvas& bg = picture("ingamebkg" + std::to_string(mood));
        ASSERT_EQ(bg.w, 320);
        for (int left : {BOARD_X, TARGET_X}) {
            double mean[10][8];
            for (int row = 0; row < 10; row++)
                for (int col = 0; col < 8; col++) {
                    long sum = 0, n = 0;
                    for (int y = BOARD_Y + 16 * row; y < std::min(BOARD_Y + 16 * row + 16, BOTTOM); y++)
                        for (int x = left + 16 * col; x < left + 16 * col + 16; x++, n++)
                            sum += luminance(pixelAt(bg, x, y));
                    mean[row][col] = double(sum) / double(n);
                }
            for (int row = 0; row < 10; row++)
                for (int col = 0; col < 8; col++)
                    for (Point d : {Point{1, 0}, Point{0, 1}}) {
                        if (col + d.x >= 8 || row + d.y >= 10)
                            continue;
                        SCOPED_TRACE("mood " + std::to_string(mood) + " board at x " + std::to_string(left) +
                                     ", cell " + std::to_string(col) + "," + std::to_string(row));
                        double step = std::abs(mean[row][col] - mean[row + d.y][col + d.x]);
                        EXPECT_GE(step, MIN_CELL_STEP) << "two neighbouring cells too close in tone";
                    }
        }
    }
}

// A board of two flat tones is the loudest "generated" tell on the game screen: every
// cell of every clearing is shaded (its rim, its middle, its lit edge or the grain of
// the mood's ground) in more than two tones. (That each fruit's outline still stands
// off every pixel of every cell is SpriteStrips.FruitOutlinesStandOffEveryWell.)
TEST(PictureSet, BoardCellsAreShadedInMoreThanTwoTones)
{
    constexpr int TURF = 6, BOTTOM = std::min(BOARD_Y + BOARD_H, GROUND_Y - TURF);
    for (int mood = 1; mood <= BACKGROUND_MOODS; mood++) {
        const Canvas& bg = picture("ingamebkg" + std::to_string(mood));
        ASSERT_EQ(bg.w, 320);
        for (int left : {BOARD_X, TARGET_X})
            for (int row = 0; row < 10; row++)
                for (int col = 0; col < 8; col++) {
                    std::map<uint16_t, int> tones;
                    for (int y = BOARD_Y + 16 * row; y < std::min(BOARD_Y + 16 * row + 16, BOTTOM); y++)
                        for (int x = left + 16 * col; x < left + 16 * col + 16; x++)
                            tones[to565(pixelAt(bg, x, y))]++;
                    EXPECT_GT(tones.size(), 2u) << "mood " << mood << " board at x " << left << ", cell " << col
                                                << "," << row << ": flat";
                }
    }
}

// One pixel scale per picture: a sprite enlarged 2x and pasted beside 1-pixel outlines
// reads as a patch of another, coarser picture. Drawn at the picture's own scale, every
// detailed patch of it (many colours, no transparent pixel) has a run of one pixel
// somewhere, across or down: a glint, an eye, a dither seam, an edge; an enlarged sprite
// has none inside it, its every run being two pixels or more.
TEST(PictureSet, EveryPictureIsDrawnAtOnePixelScale)
{
    constexpr int PATCH = 12, STEP = 4, DETAILED = 6;   // colours in a detailed patch
    for (const char* name : {"logo", "gameover", "pause", "hippo", "creditsend", "qm-vaxo", "qm-logo", "titbkgl0",
                             "titbkgl1", "titbkgl2", "ingamebkg1", "ingamebkg2", "ingamebkg3", "ingamebkg4",
                             "lionanim", "fruitanim", "fruitanim2", "totem", "sunanim", "options_vert"}) {
        const Canvas& c = picture(name);
        ASSERT_GT(c.w, 0) << name;
        auto oneWide = [&](int x, int y) {
            Rgb p = pixelAt(c, x, y);
            return (!(pixelAt(c, x - 1, y) == p) && !(pixelAt(c, x + 1, y) == p)) ||
                   (!(pixelAt(c, x, y - 1) == p) && !(pixelAt(c, x, y + 1) == p));
        };
        int coarse = 0;
        for (int y0 = 0; y0 + PATCH <= c.h; y0 += STEP)
            for (int x0 = 0; x0 + PATCH <= c.w; x0 += STEP) {
                std::map<uint32_t, int> colours;
                bool keyed = false, fine = false;
                for (int y = y0; y < y0 + PATCH; y++)
                    for (int x = x0; x < x0 + PATCH; x++) {
                        Rgb p = pixelAt(c, x, y);
                        keyed = keyed || p == KEY_MAGENTA;
                        colours[uint32_t(p.r) << 16 | p.g << 8 | p.b]++;
                        // Runs are judged inside the patch, so its edge pixels only count
                        // as neighbours.
                        if (x > x0 && y > y0 && x < x0 + PATCH - 1 && y < y0 + PATCH - 1)
                            fine = fine || oneWide(x, y);
                    }
                if (keyed || int(colours.size()) < DETAILED || fine)
                    continue;
                if (coarse++ < 3)
                    ADD_FAILURE() << name << ": the patch at " << x0 << ", " << y0
                                  << " has no run of one pixel: an enlarged sprite?";
            }
        EXPECT_EQ(coarse, 0) << name << ": patches drawn at twice the pixel size";
    }
}

// Ordered dither over a whole picture reads as a screen door: skies, hills, ground
// strips and grass are flat bands that dither only along the short seams where they
// meet. Measured as the share of pixels that alternate with both neighbours across (the
// mark of a dither), in the wide strips each opaque picture spreads its ramps over.
TEST(PictureSet, RampsAreBandsWithShortDitheredSeams)
{
    constexpr double MOST_DITHERED = 0.10;
    struct Strip {
        const char* name;
        int y0, y1;
    };
    const Strip strips[] = {{"titbkgl0", 0, 240},   {"creditsend", 0, 240}, {"ingamebkg1", GROUND_Y, 240},
                            {"ingamebkg2", GROUND_Y, 240}, {"ingamebkg3", GROUND_Y, 240}, {"ingamebkg4", GROUND_Y, 240}};
    for (const Strip& st : strips) {
        const Canvas& c = picture(st.name);
        ASSERT_GT(c.w, 0) << st.name;
        long dithered = 0, all = 0;
        for (int y = st.y0; y < st.y1; y++)
            for (int x = 1; x + 1 < c.w; x++, all++) {
                Rgb p = pixelAt(c, x, y), l = pixelAt(c, x - 1, y), r = pixelAt(c, x + 1, y);
                dithered += l == r && !(l == p);
            }
        const double share = double(dithered) / double(all);
        printf("%-10s rows %3d..%3d: %.1f%% dithered\n", st.name, st.y0, st.y1 - 1, 100 * share);
        EXPECT_LE(share, MOST_DITHERED) << st.name << ": a screen door of dither";
    }
}

// Tiled side by side, a title layer must join without a seam: the step from its last
// column to its first is no bigger than the steps between its own columns. Steps are
// measured between 4-pixel blocks (the dither period): rows whose coverage by ink
// differs, and the difference in the blocks' brightness.
TEST(PictureSet, TitleLayersTileWithoutASeam)
{
    for (const char* name : {"titbkgl0", "titbkgl1", "titbkgl2"}) {
        SCOPED_TRACE(name);
        const Canvas& c = picture(name);
        ASSERT_EQ(c.w % 4, 0);
        auto step = [&](int leftBlock, int rightBlock) {
            int sum = 0;
            for (int y = 0; y < c.h; y++) {
                int inkL = 0, inkR = 0, lumL = 0, lumR = 0;
                for (int i = 0; i < 4; i++) {
                    Rgb l = pixelAt(c, leftBlock + i, y), r = pixelAt(c, rightBlock + i, y);
                    inkL += !(l == KEY_MAGENTA);
                    inkR += !(r == KEY_MAGENTA);
                    lumL += l == KEY_MAGENTA ? 0 : luminance(l);
                    lumR += r == KEY_MAGENTA ? 0 : luminance(r);
                }
                sum += std::abs(inkL - inkR) * 64 + std::abs(lumL - lumR);
            }
            return sum;
        };
        std::vector<int> inner;
        for (int x = 4; x + 4 <= c.w; x += 4)
            inner.push_back(step(x - 4, x));
        std::sort(inner.begin(), inner.end());
        int limit = std::max(inner[inner.size() * 9 / 10], 64);
        EXPECT_LE(step(c.w - 4, 0), limit);
    }
}

// The fonts cut with the game's own cutter: every code from 32 to 126 has a glyph,
// visible characters have ink, and every cell keeps a transparent first column so
// neighbouring characters never touch.
TEST(Fonts, CutIntoGlyphsForEveryPrintableCode)
{
    openHeadlessVideo(16);
    struct Case {
        const char* name;
        int cell;
    };
    for (Case k : {Case{"font", FONT_SMALL}, Case{"fontbig", FONT_BIG}}) {
        SCOPED_TRACE(k.name);
        const Canvas& sheet = picture(k.name);
        ASSERT_GT(sheet.w, 0);
        Font f = cutFont(sheet, k.cell);
        ASSERT_TRUE(f);
        int glyphs = 0;
        while (f[glyphs])
            glyphs++;
        EXPECT_GE(glyphs, 126 - 32 + 1);
        freeFont(f);

        int columns = sheet.w / k.cell;
        for (int code = 33; code <= 126; code++) {
            int g = code - 32, cx = (g % columns) * k.cell, cy = (g / columns) * k.cell;
            int ink = 0, firstColumn = 0;
            for (int y = 0; y < k.cell; y++)
                for (int x = 0; x < k.cell; x++)
                    if (!(pixelAt(sheet, cx + x, cy + y) == KEY_MAGENTA)) {
                        ink++;
                        firstColumn += x == 0;
                    }
            EXPECT_GT(ink, 0) << "no ink for '" << char(code) << "'";
            EXPECT_EQ(firstColumn, 0) << "'" << char(code) << "' touches its left neighbour";
        }
        int spaceInk = 0;
        for (int y = 0; y < k.cell; y++)
            for (int x = 0; x < k.cell; x++)
                spaceInk += !(pixelAt(sheet, x, y) == KEY_MAGENTA);
        EXPECT_EQ(spaceInk, 0) << "the space must be blank";
    }
    closeHeadlessVideo();
}

namespace {

double contrast(Rgb a, Rgb b)
{
    return contrastRatio(relativeLuminance(a.r, a.g, a.b), relativeLuminance(b.r, b.g, b.b));
}

// The lowest contrast between a text colour and any pixel of the box (grown by one
// pixel all round, where the text's shadow and neighbours fall).
double worstContrast(const Canvas& bg, int x, int y, int w, int h, Rgb text)
{
    double worst = 100;
    for (int py = y - 1; py <= y + h; py++)
        for (int px = x - 1; px <= x + w; px++)
            if (px >= 0 && px < bg.w && py >= 0 && py < bg.h)
                worst = std::min(worst, contrast(text, pixelAt(bg, px, py)));
    return worst;
}

}  // namespace

// Every text of the game screen's HUD, where the game screen puts it, stands out at
// least 4.5:1 from the background around it on all four backgrounds: the small font's
// darker fill (cream) and the big font's darkest fill (the orange of its foot).
TEST(PictureSet, HudTextsStandOutOnEveryBackground)
{
    const Canvas& bar = picture("timebar");
    ASSERT_GT(bar.w, 0);
    const int row = bar.h + 8, tw = bar.w;   // under the bar
    const Rgb cream = pal(C_CREAM), orange = pal(C_ORANGE_0);
    struct HudText {
        const char* what;
        int x, y, w, h;
        Rgb ink;
    };
    const HudText texts[] = {
        {"MOVE 00/00", 8, row, 10 * 8, 8, cream},
        {"lives icon, digit and word", tw - 24 - 40, row, 64, 8, cream},
        {"AT STAGE 000", 216, 6, 12 * 8, 8, cream},
        {"the score", 216, 15, 6 * 16, 16, orange},
        {"SCORE", 312 - 40, row, 40, 8, cream},
    };
    auto check = [&](const Canvas& bg, const std::string& name) {
        for (const HudText& t : texts) {
            double c = worstContrast(bg, t.x, t.y, t.w, t.h, t.ink);
            printf("%-20s %-28s worst contrast %.1f:1\n", name.c_str(), t.what, c);
            EXPECT_GE(c, 4.5) << name << ": " << t.what;
        }
    };
    for (int mood = 1; mood <= BACKGROUND_MOODS; mood++) {
        const Canvas& bg = picture("ingamebkg" + std::to_string(mood));
        ASSERT_EQ(bg.w, 320);
        check(bg, "ingamebkg" + std::to_string(mood));
    }
    // On the first background the sun's cells are drawn over it, each frame in turn.
    const Canvas& sun = picture("sunanim");
    ASSERT_EQ(sun.w, SUN_FRAMES * SUN_CELL);
    for (int f = 0; f < SUN_FRAMES; f++) {
        Canvas bg = picture("ingamebkg1");
        for (int y = 0; y < SUN_CELL; y++)
            for (int x = 0; x < SUN_CELL; x++)
                plot(bg, SUN_X + x, y, pixelAt(sun, f * SUN_CELL + x, y));
        check(bg, "ingamebkg1 + sun " + std::to_string(f));
    }
}

// The time bar's filling shows from its left end, so the last seconds are its leftmost
// pixels: they must read as "nearly out" by lightness alone, for players who cannot
// tell its red from its green. Along the filling the mean L* of every run of 8 columns
// (each holds one of its notches) never falls, as seen and as a deuteranope sees it,
// and the full end is far lighter than the empty one.
TEST(PictureSet, TimeBarFillingLightensFromEmptyToFull)
{
    const Canvas& fill = picture("timebar2");
    ASSERT_GE(fill.w, 16);
    struct Sight {
        const char* what;
        double (*lightnessOf)(Rgb);
    };
    const Sight sights[] = {{"seen", lightness}, {"as a deuteranope sees it", deuteranopeLightness}};
    constexpr int RUN = 8;
    for (const Sight& sight : sights) {
        SCOPED_TRACE(sight.what);
        std::vector<double> runs;
        for (int x0 = 0; x0 + RUN <= fill.w; x0++) {
            double sum = 0;
            for (int x = x0; x < x0 + RUN; x++)
                for (int y = 0; y < fill.h; y++)
                    sum += sight.lightnessOf(pixelAt(fill, x, y));
            runs.push_back(sum / (RUN * fill.h));
        }
        for (size_t i = 1; i < runs.size(); i++)
            EXPECT_GE(runs[i], runs[i - 1] - 0.01) << "the filling darkens towards full at x " << i;
        printf("%-26s L* %.1f at the empty end, %.1f at the full end\n", sight.what, runs.front(), runs.back());
        EXPECT_GE(runs.back() - runs.front(), 40.0) << "empty and full differ too little in lightness";
    }
}
