// The sprite strips as the generator writes them into the archive: cut into the cells
// the game expects, with ink in every frame the game draws, fruits that stay apart
// without colour, and a sun whose cells blend into the first background.
#include "content/pictures/backgrounds_art.h"
#include "content/pictures/sprite_kit.h"
#include "content/pictures/sprites_scene.h"
#include "content/pictures/vision.h"
#include "content/members.h"
#include "support/textcontrast.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Decoded once: name -> picture as SDL reads the member. The name is a view, not a string
// reference: GCC 14 takes a reference returned from a call with a temporary string
// ("ingamebkg" + mood) for one into that string.
const Canvas& picture(std::string_view name)
{
    static std::map<std::string, Canvas> decoded;
    if (decoded.empty())
        for (const QmaMember& m : gfxMembers()) {
            SDL_RWops* rw = SDL_RWFromConstMem(m.data.data(), int(m.data.size()));
            SDL_Surface* s = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
            if (!s)
                continue;
            Canvas c = makeCanvas(s->w, s->h, KEY_MAGENTA);
            for (int y = 0; y < s->h; y++)
                for (int x = 0; x < s->w; x++) {
                    uint32_t v = 0;
                    memcpy(&v, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                           s->format->BytesPerPixel);
                    Rgb p;
                    SDL_GetRGB(v, s->format, &p.r, &p.g, &p.b);
                    plot(c, x, y, p);
                }
            SDL_FreeSurface(s);
            decoded[m.name.substr(0, m.name.rfind('.'))] = c;
        }
    static const Canvas none;
    auto it = decoded.find(std::string(name));
    return it == decoded.end() ? none : it->second;
}

Canvas cell(const Canvas& strip, int cw, int ch, int index)
{
    int columns = strip.w / cw;
    return cropCanvas(strip, (index % columns) * cw, (index / columns) * ch, cw, ch);
}

int inkCount(const Canvas& c)
{
    int n = 0;
    for (const Rgb& p : c.px)
        n += !(p == KEY_MAGENTA);
    return n;
}

int grey(Rgb c) { return (c.r * 30 + c.g * 59 + c.b * 11) / 100; }

// The frames the game draws from each strip, by the layout its drawing code uses.
std::vector<int> fruitFrames()
{
    std::vector<int> f = {0, 1, 2, 3, 4, 55, 56, 57, 58, 59, 64, 65, 66, 67};
    for (int v = 1; v <= 5; v++)
        for (int phase = 0; phase < 4; phase++)
            f.push_back(v + 7 + 8 * phase);
    for (int row = 0; row < 9; row++) {
        f.push_back(5 + 8 * row);
        f.push_back(6 + 8 * row);
    }
    return f;
}

std::vector<int> lionFrames()
{
    const int frames[7] = {3, 4, 6, 7, 3, 6, 3};
    std::vector<int> f;
    for (int a = 0; a < 7; a++)
        for (int i = 0; i < frames[a]; i++)
            f.push_back(i * 7 + a);
    return f;
}

std::vector<int> range(int n)
{
    std::vector<int> f;
    for (int i = 0; i < n; i++)
        f.push_back(i);
    return f;
}

struct Layout {
    const char* name;
    int cw, ch;
    int columns;   // cells per row the game's formulas rely on; 0 when any will do
    bool keyed;
    std::vector<int> drawn;
};

const std::vector<Layout>& layouts()
{
    static const std::vector<Layout> all = {
        {"fruitanim",    16, 16, 8, true,  fruitFrames()},
        {"fruitanim2",   16, 16, 8, true,  fruitFrames()},
        {"lionanim",     32, 32, 7, true,  lionFrames()},
        {"totem",        32, 48, 5, false, range(15)},
        {"sunanim",      64, 64, 0, false, range(3)},
        {"options_vert", 32, 32, 0, true,  range(5)},
        {"birds",        16, 16, 5, true,  {0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13}},
        {"birds2",       16, 16, 5, true,  {0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13}},
        {"flowers",      16, 16, 0, true,  range(7)},
        {"flowers2",     16, 16, 0, true,  range(7)},
        {"butterfly",    16, 16, 0, true,  range(2)},
    };
    return all;
}

}  // namespace

// Every strip is whole cells, has the columns the game's frame formulas multiply by,
// reaches its highest frame, and shows ink in every frame the game draws.
TEST(SpriteStrips, CutIntoTheCellsTheGameDraws)
{
    for (const Layout& l : layouts()) {
        SCOPED_TRACE(l.name);
        const Canvas& c = picture(l.name);
        ASSERT_GT(c.w, 0) << "missing from the archive";
        EXPECT_EQ(c.w % l.cw, 0);
        EXPECT_EQ(c.h % l.ch, 0);
        int columns = c.w / l.cw, frames = columns * (c.h / l.ch);
        if (l.columns) {
            EXPECT_EQ(columns, l.columns);
        }
        int highest = *std::max_element(l.drawn.begin(), l.drawn.end());
        ASSERT_GT(frames, highest);
        for (int f : l.drawn) {
            Canvas k = cell(c, l.cw, l.ch, f);
            int ink = inkCount(k);
            EXPECT_GT(ink, 6) << "frame " << f << " is empty";
            if (l.keyed) {
                EXPECT_LT(ink, l.cw * l.ch) << "frame " << f << " would draw as a full square";
            }
        }
    }
}

// Keyed strips use the exact key for transparency and no ink that a 16-bit screen
// would turn transparent; opaque strips carry no key colour at all.
TEST(SpriteStrips, KeyColourOnlyWhereTransparent)
{
    for (const Layout& l : layouts()) {
        SCOPED_TRACE(l.name);
        const Canvas& c = picture(l.name);
        int key = 0, nearKey = 0;
        for (const Rgb& p : c.px) {
            if (p == KEY_MAGENTA)
                key++;
            else if (to565(p) == to565(KEY_MAGENTA))
                nearKey++;
        }
        EXPECT_EQ(nearKey, 0);
        if (l.keyed)
            EXPECT_GT(key, 0);
        else
            EXPECT_EQ(key, 0);
    }
}

// Without colour (a grey copy, or a player who cannot tell the hues apart) the five
// fruits still differ in outline, and a higher value is a bigger fruit.
TEST(SpriteStrips, FruitsStayApartInGreyAndGrowWithTheirValue)
{
    for (const char* name : {"fruitanim", "fruitanim2"}) {
        SCOPED_TRACE(name);
        const Canvas& strip = picture(name);
        ASSERT_GT(strip.w, 0);
        Canvas fruits[5];
        for (int k = 0; k < 5; k++)
            fruits[k] = cell(strip, 16, 16, k);
        for (int a = 0; a < 5; a++) {
            for (int b = a + 1; b < 5; b++) {
                int maskDiff = 0, greyDiff = 0;
                for (int i = 0; i < 256; i++) {
                    Rgb pa = fruits[a].px[size_t(i)], pb = fruits[b].px[size_t(i)];
                    bool ia = !(pa == KEY_MAGENTA), ib = !(pb == KEY_MAGENTA);
                    maskDiff += ia != ib;
                    if (ia && ib)
                        greyDiff += std::abs(grey(pa) - grey(pb)) > 24;
                }
                // A fifth of the smaller fruit's outline area must differ in shape alone.
                int smaller = std::min(inkCount(fruits[a]), inkCount(fruits[b]));
                EXPECT_GE(maskDiff * 5, smaller) << "values " << a + 1 << " and " << b + 1
                                                 << " share their silhouette";
                EXPECT_GE(maskDiff + greyDiff, 48) << "values " << a + 1 << " and " << b + 1;
            }
            // A morph step lowers the value, so a larger value reads as a bigger fruit:
            // a step of size a player sees, not a few pixels.
            if (a > 0) {
                EXPECT_GE(inkCount(fruits[a]) * 100, inkCount(fruits[a - 1]) * 107)
                    << "value " << a + 1 << " is not clearly bigger than value " << a;
            }
        }
    }
}

namespace {

// The fruit's outermost ink: ink with a transparent pixel (or the cell's edge) on one of
// its four sides.
bool onRing(const Canvas& f, int x, int y)
{
    return isInk(f, x, y) && (!isInk(f, x - 1, y) || !isInk(f, x + 1, y) || !isInk(f, x, y - 1) ||
                              !isInk(f, x, y + 1));
}

}  // namespace

// A player without one kind of cone must still tell every fruit of a set from every
// other: under each full-severity simulation, each pair differs clearly in lightness
// (mean L* of the ink) or in silhouette (the share of their alpha masks in common).
TEST(SpriteStrips, FruitKindsStayApartForColourBlindPlayers)
{
    constexpr double MIN_LIGHTNESS_GAP = 12;   // L* units
    constexpr double MAX_MASK_OVERLAP = 0.75;  // intersection over union
    for (const char* name : {"fruitanim", "fruitanim2"}) {
        const Canvas& strip = picture(name);
        ASSERT_GT(strip.w, 0);
        Canvas fruits[FRUIT_KINDS];
        for (int k = 0; k < FRUIT_KINDS; k++)
            fruits[k] = cell(strip, 16, 16, k);
        for (int v = VISION_PROTAN; v <= VISION_TRITAN; v++) {
            double lightness[FRUIT_KINDS];
            for (int k = 0; k < FRUIT_KINDS; k++) {
                double sum = 0;
                for (const Rgb& p : fruits[k].px)
                    if (!(p == KEY_MAGENTA))
                        sum += lightnessOf(simulateVision(p, v));
                lightness[k] = sum / inkCount(fruits[k]);
            }
            for (int a = 0; a < FRUIT_KINDS; a++)
                for (int b = a + 1; b < FRUIT_KINDS; b++) {
                    int both = 0, either = 0;
                    for (size_t i = 0; i < fruits[a].px.size(); i++) {
                        bool ia = !(fruits[a].px[i] == KEY_MAGENTA), ib = !(fruits[b].px[i] == KEY_MAGENTA);
                        both += ia && ib;
                        either += ia || ib;
                    }
                    double overlap = double(both) / either, gap = std::abs(lightness[a] - lightness[b]);
                    printf("%-10s %-12s values %d,%d: L* %5.1f %5.1f (gap %4.1f), masks overlap %3.0f%%\n", name,
                           visionName(v), a + 1, b + 1, lightness[a], lightness[b], gap, overlap * 100);
                    EXPECT_TRUE(gap >= MIN_LIGHTNESS_GAP || overlap <= MAX_MASK_OVERLAP)
                        << name << " under " << visionName(v) << ": values " << a + 1 << " and " << b + 1
                        << " differ by only " << gap << " in L* and share " << overlap * 100
                        << "% of their silhouettes";
                }
        }
    }
}

// Each kind has a lightness of its own: sorted by mean L* of their ink, neighbouring
// kinds of a set lie 8 L* or more apart, for every player, with each kind of colour
// blindness as without (so banana, pear and pineapple are not one yellow under
// protanopia, nor strawberry and melon one red).
TEST(SpriteStrips, EachFruitKindHasALightnessStepOfItsOwn)
{
    constexpr double MIN_STEP = 8;   // L* units
    for (const char* name : {"fruitanim", "fruitanim2"}) {
        const Canvas& strip = picture(name);
        ASSERT_GT(strip.w, 0);
        for (int v = VISION_NORMAL; v < VISION_COUNT; v++) {
            std::vector<std::pair<double, int>> byLightness;
            for (int k = 0; k < FRUIT_KINDS; k++) {
                Canvas fruit = cell(strip, 16, 16, k);
                double sum = 0;
                for (const Rgb& p : fruit.px)
                    if (!(p == KEY_MAGENTA))
                        sum += lightnessOf(v == VISION_NORMAL ? p : simulateVision(p, v));
                byLightness.push_back({sum / inkCount(fruit), k + 1});
            }
            std::sort(byLightness.begin(), byLightness.end());
            for (size_t i = 1; i < byLightness.size(); i++)
                EXPECT_GE(byLightness[i].first - byLightness[i - 1].first, MIN_STEP)
                    << name << (v == VISION_NORMAL ? " seen plainly" : std::string(" under ") + visionName(v))
                    << ": values " << byLightness[i - 1].second << " and " << byLightness[i].second << " at L* "
                    << byLightness[i - 1].first << " and " << byLightness[i].first;
        }
    }
}

// Fruits on the boards and in the legend must stand off the ground behind them in every
// mood: the mean luminance of a fruit's outline ring against each pixel of the ground in
// its cell that the ring touches, wherever the fruit can sit, reaches the usual floor for
// graphics that must be seen.
TEST(SpriteStrips, FruitOutlinesStandOffEveryWell)
{
    constexpr double MIN_RING_CONTRAST = 3.0;
    std::vector<Point> cells;
    for (int j = 0; j < 10; j++)
        for (int i = 0; i < 8; i++) {
            cells.push_back({BOARD_X + 16 * i, BOARD_Y + 16 * j});
            cells.push_back({TARGET_X + 16 * i, BOARD_Y + 16 * j});
        }
    for (int k = 0; k < FRUIT_KINDS; k++)
        cells.push_back({152, 62 + 24 * k});
    for (int mood = 1; mood <= BACKGROUND_MOODS; mood++) {
        const Canvas& bg = picture("ingamebkg" + std::to_string(mood));
        ASSERT_EQ(bg.w, 320);
        for (const char* name : {"fruitanim", "fruitanim2"})
            for (int k = 0; k < FRUIT_KINDS; k++) {
                Canvas f = cell(picture(name), 16, 16, k);
                double ring = 0;
                int ringCount = 0;
                for (int y = 0; y < 16; y++)
                    for (int x = 0; x < 16; x++)
                        if (onRing(f, x, y)) {
                            ring += luminanceOf(pixelAt(f, x, y));
                            ringCount++;
                        }
                ASSERT_GT(ringCount, 0);
                ring /= ringCount;
                double worst = 100;
                Point worstAt = {0, 0};
                for (Point c : cells)
                    for (int y = 0; y < 16; y++)
                        for (int x = 0; x < 16; x++) {
                            if (!onRing(f, x, y))
                                continue;
                            const Point around[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                            for (Point q : around) {
                                if (isInk(f, q.x, q.y) || q.x < 0 || q.x >= 16 || q.y < 0 || q.y >= 16)
                                    continue;
                                Rgb g = pixelAt(bg, c.x + q.x, c.y + q.y);
                                double r = contrastRatio(ring, luminanceOf(g));
                                if (r < worst) {
                                    worst = r;
                                    worstAt = {c.x + q.x, c.y + q.y};
                                }
                            }
                        }
                printf("ingamebkg%d %-10s value %d: ring luminance %.3f, worst contrast %.2f:1 at %d, %d\n", mood,
                       name, k + 1, ring, worst, worstAt.x, worstAt.y);
                EXPECT_GE(worst, MIN_RING_CONTRAST) << "ingamebkg" << mood << ", " << name << " value " << k + 1
                                                    << ": the outline sinks into the ground at " << worstAt.x
                                                    << ", " << worstAt.y;
            }
    }
}

// The pick marker is drawn 4 pixels left of and 4 below the picked cell, so the fruit's
// centre is at (12, 4) of the marker. The game shows frame 55 on the pick, then 56 to 59
// and back: the paw must come in from afar (55), reach the fruit, and press hardest on
// the held frame 59, so the way back reads as lifting off.
TEST(SpriteStrips, PickMarkerPressesInThenLiftsOff)
{
    for (const char* name : {"fruitanim", "fruitanim2"}) {
        SCOPED_TRACE(name);
        const Canvas& strip = picture(name);
        ASSERT_GT(strip.w, 0);
        int reach[5];
        for (int i = 0; i < 5; i++) {
            Canvas m = cell(strip, 16, 16, 55 + i);
            // How far the paw's skin (not its glints) stays from the fruit's centre.
            int best = 99;
            for (int y = 0; y < 16; y++)
                for (int x = 0; x < 16; x++)
                    if (isInk(m, x, y) && !(pixelAt(m, x, y) == pal(C_WHITE)) && !(pixelAt(m, x, y) == pal(C_SUN_0)))
                        best = std::min(best, std::abs(x - 12) + std::abs(y - 4));
            reach[i] = best;
            if (i > 0) {
                EXPECT_LE(reach[i], reach[i - 1]) << "frame " << 55 + i << " draws back from the fruit";
            }
        }
        EXPECT_GE(reach[0], reach[4] + 3) << "the paw does not come in from afar";
        EXPECT_LE(reach[4], 3) << "the held frame does not touch the fruit's middle";
    }
}

// The paw reaches up from below, so only its arm may leave the marker's cell: along the
// left, top and right edges nothing but its outline (and the glints of the press) may
// touch, or a toe is cut off by the edge in that frame.
TEST(SpriteStrips, PickMarkerPawIsWholeInEveryFrame)
{
    const Rgb outline = pal(C_WOOD_0), glints[] = {pal(C_WHITE), pal(C_SUN_0)};
    for (const char* name : {"fruitanim", "fruitanim2"}) {
        const Canvas& strip = picture(name);
        ASSERT_GT(strip.w, 0);
        for (int frame = 55; frame <= 59; frame++) {
            SCOPED_TRACE(std::string(name) + " frame " + std::to_string(frame));
            Canvas m = cell(strip, 16, 16, frame);
            for (int i = 0; i < 16; i++)
                for (Point p : {Point{0, i}, Point{15, i}, Point{i, 0}}) {
                    Rgb c = pixelAt(m, p.x, p.y);
                    bool allowed = !isInk(m, p.x, p.y) || c == outline || c == glints[0] || c == glints[1];
                    EXPECT_TRUE(allowed) << "the paw is cut by the cell's edge at " << p.x << ", " << p.y;
                }
        }
    }
}

// Each fruit is edged in its own hue: most pixels on its outer edge are darker than the
// ink inside them, and they are coloured, never a neutral black or grey line.
TEST(SpriteStrips, FruitsHaveDarkOutlinesOfTheirOwnHue)
{
    for (const char* name : {"fruitanim", "fruitanim2"})
        for (int k = 0; k < 5; k++) {
            SCOPED_TRACE(std::string(name) + " value " + std::to_string(k + 1));
            Canvas f = cell(picture(name), 16, 16, k);
            int edges = 0, darker = 0, neutral = 0;
            for (int y = 0; y < 16; y++)
                for (int x = 0; x < 16; x++) {
                    if (!isInk(f, x, y))
                        continue;
                    const Point around[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                    int inside = 0, insideGrey = 0;
                    for (Point q : around)
                        if (isInk(f, q.x, q.y)) {
                            inside++;
                            insideGrey += grey(pixelAt(f, q.x, q.y));
                        }
                    if (inside == 4)
                        continue;
                    Rgb p = pixelAt(f, x, y);
                    edges++;
                    darker += inside > 0 && grey(p) * inside < insideGrey;
                    neutral += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) < 12;
                }
            ASSERT_GT(edges, 0);
            EXPECT_GE(darker * 10, edges * 6) << "the edge is not darker than the fruit";
            EXPECT_LT(neutral * 4, edges) << "the outline is a neutral grey, not the fruit's hue";
        }
}

// The sun's cells are the first background's corner with the sun over it: everywhere
// away from the sun they equal the background, the bough included, so no seam shows.
TEST(SpriteStrips, SunCellsBlendIntoTheMorningBackground)
{
    const Canvas& sun = picture("sunanim");
    const Canvas& bg = picture("ingamebkg1");
    ASSERT_EQ(sun.h, 64);
    ASSERT_EQ(bg.w, 320);
    for (int f = 0; f < 3; f++) {
        SCOPED_TRACE("frame " + std::to_string(f));
        std::vector<Point> changed;
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++)
                if (!(pixelAt(sun, f * 64 + x, y) == pixelAt(bg, 192 + x, y)))
                    changed.push_back({x, y});
        ASSERT_GT(changed.size(), 150u) << "no sun drawn";
        long cx = 0, cy = 0;
        for (Point p : changed) {
            cx += p.x;
            cy += p.y;
        }
        cx /= long(changed.size());
        cy /= long(changed.size());
        for (Point p : changed) {
            long dx = p.x - cx, dy = p.y - cy;
            EXPECT_LE(dx * dx + dy * dy, 22 * 22) << "a stray pixel at " << p.x << ", " << p.y;
            EXPECT_GE(p.x, 1) << "the sun touches the cell's left edge, where the background takes over";
            EXPECT_GE(p.y, 1);
            EXPECT_LT(p.y, PERCH_TOP_Y - 2) << "the sun covers the bough";
        }
    }
    // The disc stands whole in the gap between the HUD's panels: its lit face (the
    // palest yellow, which the rays and the morning sky do not use) is as wide as it is
    // tall, not cut off by the score's panel.
    for (int f = 0; f < 3; f++) {
        SCOPED_TRACE("frame " + std::to_string(f));
        int x0 = 64, x1 = -1, y0 = 64, y1 = -1;
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++)
                if (pixelAt(sun, f * 64 + x, y) == pal(C_SUN_0) && !(pixelAt(bg, 192 + x, y) == pal(C_SUN_0))) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        ASSERT_GE(y1, y0) << "no disc";
        EXPECT_GE(y1 - y0, 6);
        EXPECT_NEAR(x1 - x0, y1 - y0, 1) << "the disc is cut";
    }
    // The frames differ: the sun turns.
    int differing = 0;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            differing += !(pixelAt(sun, x, y) == pixelAt(sun, 64 + x, y));
    EXPECT_GT(differing, 10);
}

// The tutorial shows one half of the hippo at (4, 80), left of its text at x 72; the
// ending prints white text over its picture, which must stay dark enough behind it.
TEST(FramingPictures, FitTheScreensTheyAreShownOn)
{
    const Canvas& hippo = picture("hippo");
    ASSERT_GT(hippo.w, 0);
    EXPECT_EQ(hippo.w % 2, 0);
    EXPECT_LE(4 + hippo.w / 2, 72) << "a hippo half runs under the tutorial's text";
    EXPECT_LE(80 + hippo.h, 240);
    int differing = 0;
    for (int y = 0; y < hippo.h; y++)
        for (int x = 0; x < hippo.w / 2; x++)
            differing += !(pixelAt(hippo, x, y) == pixelAt(hippo, x + hippo.w / 2, y));
    EXPECT_GT(differing, 40) << "the two halves must show the nod";

    const Canvas& end = picture("creditsend");
    ASSERT_EQ(end.w, 320);
    ASSERT_EQ(end.h, 240);
    // Rows of the congratulation, the three lines under it and the key prompt.
    struct Band { int top, bottom; };
    int dark = 0, all = 0;
    for (Band b : {Band{64, 80}, Band{104, 136}, Band{152, 160}})
        for (int y = b.top; y < b.bottom; y++)
            for (int x = 40; x < 280; x++) {
                Rgb p = pixelAt(end, x, y);
                double l = relativeLuminance(p.r, p.g, p.b);
                dark += (1.05) / (l + 0.05) >= 4.5;
                all++;
            }
    EXPECT_GE(dark * 100, all * 95) << "white text would not read over the ending picture";
}

// Tambik is drawn at a fixed cell: a pixel on the cell's edge is where a frame was cut
// (ears at the top, paws at the bottom, an arm at the side). Every frame the game draws
// keeps a clear pixel all round, and the jump's squash is lower than the sitting pose
// and its stretch taller, inside that margin.
TEST(SpriteStrips, LionFramesKeepOffTheCellsEdges)
{
    const Canvas& strip = picture("lionanim");
    ASSERT_EQ(strip.w, 7 * 32);
    Canvas rest = cell(strip, 32, 32, 4);   // idle, frame 0
    for (int f : lionFrames()) {
        SCOPED_TRACE("frame " + std::to_string(f) + " (animation " + std::to_string(f % 7) + ", row " +
                     std::to_string(f / 7) + ")");
        Canvas k = cell(strip, 32, 32, f);
        for (int i = 0; i < 32; i++) {
            EXPECT_TRUE(pixelAt(k, i, 0) == KEY_MAGENTA) << "ink on the top edge at x " << i;
            EXPECT_TRUE(pixelAt(k, i, 31) == KEY_MAGENTA) << "ink on the bottom edge at x " << i;
            EXPECT_TRUE(pixelAt(k, 0, i) == KEY_MAGENTA) << "ink on the left edge at y " << i;
            EXPECT_TRUE(pixelAt(k, 31, i) == KEY_MAGENTA) << "ink on the right edge at y " << i;
        }
    }
    struct JumpFrame {
        const char* what;
        int row;
        int minRise, maxRise;   // ink height against the sitting pose's
    };
    const JumpFrame jump[] = {
        {"crouch before the leap", 0, -8, -2},
        {"spring off the ground", 1, 2, 8},
        {"landing on stretched legs", 5, 2, 8},
        {"crouch after landing", 6, -8, -2},
    };
    auto inkHeight = [](const Canvas& k) {
        int top = -1, bottom = -1;
        for (int y = 0; y < k.h; y++)
            for (int x = 0; x < k.w; x++)
                if (!(pixelAt(k, x, y) == KEY_MAGENTA)) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
        return top < 0 ? 0 : bottom - top + 1;
    };
    const int restH = inkHeight(rest);
    for (const JumpFrame& j : jump) {
        SCOPED_TRACE(j.what);
        Canvas k = cell(strip, 32, 32, j.row * 7 + 3);
        int h = inkHeight(k);
        EXPECT_GE(h - restH, j.minRise);
        EXPECT_LE(h - restH, j.maxRise);
    }
}

// The totem is drawn without a key at (144, 192): where its figure leaves the cell open,
// the cell must show what every background has there, or it stands as a box against
// the board frames in some mood. Beside its pole (the frames' posts, down to the plinth
// on the ground line) every cell equals each of the four backgrounds under it.
TEST(SpriteStrips, TotemCellsCarryTheBackdropOfEveryMood)
{
    const Canvas& totem = picture("totem");
    ASSERT_EQ(totem.w, TOTEM_ANIMS * TOTEM_W);
    const Canvas* moods[BACKGROUND_MOODS];
    for (int m = 0; m < BACKGROUND_MOODS; m++) {
        moods[m] = &picture("ingamebkg" + std::to_string(m + 1));
        ASSERT_EQ(moods[m]->w, 320);
    }
    for (int f = 0; f < TOTEM_ANIMS * TOTEM_FRAMES; f++) {
        Canvas k = cell(totem, TOTEM_W, TOTEM_H, f);
        for (int m = 0; m < BACKGROUND_MOODS; m++) {
            SCOPED_TRACE("frame " + std::to_string(f) + " on ingamebkg" + std::to_string(m + 1));
            int mismatched = 0;
            for (int y = 0; y < TOTEM_PLINTH_Y; y++)
                for (int i = 0; i < 2 * TOTEM_POST_W; i++) {
                    int x = i < TOTEM_POST_W ? i : TOTEM_W - 2 * TOTEM_POST_W + i;
                    mismatched += !(pixelAt(k, x, y) == pixelAt(*moods[m], TOTEM_X + x, TOTEM_Y + y));
                }
            EXPECT_EQ(mismatched, 0) << "beside the pole the cell differs from the background under it";
            // Under the ground line, below the stump's roots that the totem hides, the
            // cell's base is the very footing and ground the background has there, so
            // it meets every mood's ground without a patch.
            constexpr int ROOTS = 7;
            int patched = 0;
            for (int y = TOTEM_PLINTH_Y + ROOTS; y < TOTEM_H; y++)
                for (int x = 0; x < TOTEM_W; x++)
                    patched += !(pixelAt(k, x, y) == pixelAt(*moods[m], TOTEM_X + x, TOTEM_Y + y));
            EXPECT_EQ(patched, 0) << "the base differs from the ground the background has under it";
        }
    }
}

namespace {

// How often a body pixel of a sprite (ink with ink on all four sides) repeats its
// neighbour to the right, and the one below: a texture rescaled to nearest pixels
// repeats more one way than it was drawn (stripes), a lump more both ways.
struct Repeats {
    double across, down;
};
Repeats repeatsOf(const Canvas& c)
{
    int body = 0, across = 0, down = 0;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            if (!(isInk(c, x, y) && isInk(c, x - 1, y) && isInk(c, x + 1, y) && isInk(c, x, y - 1) &&
                  isInk(c, x, y + 1)))
                continue;
            body++;
            across += pixelAt(c, x + 1, y) == pixelAt(c, x, y);
            down += pixelAt(c, x, y + 1) == pixelAt(c, x, y);
        }
    return body ? Repeats{double(across) / body, double(down) / body} : Repeats{0, 0};
}

}  // namespace

// The morph in-betweens (stretched, squashed and small, columns 5 and 6) are drawn for
// their pose, not rescaled: a texture rescaled to nearest pixels doubles some columns
// and drops some rows, so its body repeats its neighbours much more one way than the
// other (the squashed pineapple's diamonds turned to stripes). Each pose keeps its
// fruit's balance of repeats across and down, and its outline one pixel wide (no more
// 2x2 blocks of the outline's colour than the fruit at rest has).
TEST(SpriteStrips, MorphInBetweensKeepTheirFruitsTextureAndLine)
{
    constexpr double MOST_CHANGE = 0.2;
    // Which fruit (value - 1) each row of columns 5 and 6 shows; the pops (rows 2 and 6)
    // burst in juice and are left out.
    const int kinds[2][9] = {{0, 0, -1, 1, 1, 1, -1, 2, 2}, {2, 2, -1, 3, 3, 3, -1, 4, 4}};
    auto thickLine = [](const Canvas& c, Rgb line) {
        int n = 0;
        for (int y = 0; y + 1 < c.h; y++)
            for (int x = 0; x + 1 < c.w; x++)
                n += pixelAt(c, x, y) == line && pixelAt(c, x + 1, y) == line && pixelAt(c, x, y + 1) == line &&
                     pixelAt(c, x + 1, y + 1) == line;
        return n;
    };
    for (const char* name : {"fruitanim", "fruitanim2"})
        for (int col = 0; col < 2; col++)
            for (int row = 0; row < 9; row++) {
                const int kind = kinds[col][row], frame = 5 + col + 8 * row;
                if (kind < 0)
                    continue;
                SCOPED_TRACE(std::string(name) + " frame " + std::to_string(frame));
                Canvas rest = cell(picture(name), 16, 16, kind), pose = cell(picture(name), 16, 16, frame);
                Repeats r = repeatsOf(rest), p = repeatsOf(pose);
                printf("%-10s frame %2d: repeats across %.2f (at rest %.2f), down %.2f (%.2f)\n", name, frame,
                       p.across, r.across, p.down, r.down);
                EXPECT_LE(std::abs((p.across - p.down) - (r.across - r.down)), MOST_CHANGE)
                    << "the texture runs one way: stripes";
                // The outline's colour: the commonest of the ink beside transparent pixels.
                std::map<uint32_t, int> edge;
                for (int y = 0; y < 16; y++)
                    for (int x = 0; x < 16; x++)
                        if (isInk(rest, x, y) && !(isInk(rest, x - 1, y) && isInk(rest, x + 1, y) &&
                                                   isInk(rest, x, y - 1) && isInk(rest, x, y + 1))) {
                            Rgb q = pixelAt(rest, x, y);
                            edge[uint32_t(q.r) << 16 | q.g << 8 | q.b]++;
                        }
                auto commonest = std::max_element(edge.begin(), edge.end(),
                                                  [](const auto& a, const auto& b) { return a.second < b.second; });
                const Rgb line = {uint8_t(commonest->first >> 16), uint8_t(commonest->first >> 8),
                                  uint8_t(commonest->first)};
                EXPECT_LE(thickLine(pose, line), thickLine(rest, line)) << "the outline is drawn two pixels wide";
            }
}
