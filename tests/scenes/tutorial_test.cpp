// The tutorial page as the player sees it: its text over the title's scrolling layers
// must read on every frame, whatever leaves or clouds scroll behind it.
#include "content/pictures/palette.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "scenes/tutorial.h"
#include "support/gameworld.h"
#include "support/harness.h"
#include "support/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

namespace {

Uint32 pixel(SDL_Surface* s, int x, int y)
{
    Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    memcpy(&v, p, s->format->BytesPerPixel);
    return v;
}

std::vector<Uint32> grab(SDL_Surface* s)
{
    std::vector<Uint32> px(size_t(s->w * s->h));
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            px[size_t(y * s->w + x)] = pixel(s, x, y);
    return px;
}

// Relative luminance and contrast ratio as text legibility is usually measured.
double relativeLuminance(Uint8 r, Uint8 g, Uint8 b)
{
    auto lin = [](Uint8 v) {
        double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

double contrast(double la, double lb)
{
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Runs the tutorial page from the given layer offsets, calls look at each of the first
// `polls` polls with the frame then on screen, and leaves the page.
void runTutorial(int offset0, int offset1, long polls, const std::function<void(long)>& look)
{
    startPlayer([&](uint32_t) {
        long n = playerPolls();
        if (n <= polls)
            look(n);
        if (n == polls)
            typeKey(SDLK_LCTRL);
    });
    tutorialScreen(offset0, offset1);
    stopPlayer();
}

// A font of the same glyph size whose every glyph is transparent: the page drawn with
// it shows exactly what lies behind the text.
struct BlankFont {
    std::vector<SDL_Surface*> glyphs;
    explicit BlankFont(Font f)
    {
        for (int i = 0; f[i]; i++) {
            SDL_Surface* g = createImage(f[i]->w, f[i]->h, 1);
            fillRect(g, 0, 0, g->w, g->h, SDL_MapRGB(g->format, 255, 0, 255));
            setColorKey(g);
            glyphs.push_back(g);
        }
        glyphs.push_back(nullptr);
    }
    ~BlankFont()
    {
        for (SDL_Surface* g : glyphs)
            freeSurface(g);
    }
};

struct TextLine {
    int x0, y0, x1, y1;   // the box of its ink, inclusive
};

// The text lines of a frame: pixels that differ between the page drawn with and without
// its text, grouped into runs of rows.
std::vector<TextLine> linesOf(const std::vector<Uint32>& with, const std::vector<Uint32>& without)
{
    std::vector<TextLine> lines;
    bool inLine = false;
    for (int y = 0; y < SCREEN_H; y++) {
        int first = -1, last = -1;
        for (int x = 0; x < SCREEN_W; x++)
            if (with[size_t(y * SCREEN_W + x)] != without[size_t(y * SCREEN_W + x)]) {
                if (first < 0)
                    first = x;
                last = x;
            }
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

class Tutorial : public ::testing::Test {
protected:
    static void SetUpTestSuite() { openGame(0); }
    static void TearDownTestSuite() { closeGame(); }
};

}  // namespace

// Every text line of the page stands out at least 4.5:1 from every pixel around it
// (its box grown by one pixel), on every frame of a whole turn of both layers: the
// small font's darker fill (cream) and the big font's darkest fill (its orange foot)
// measured against the page drawn with blank fonts.
TEST_F(Tutorial, EveryTextLineStandsOutOnEveryFrame)
{
    std::vector<Uint32> with, without;
    runTutorial(0, 0, 1, [&](long) { with = grab(screen); });
    Font small = font, big = fontbig;
    BlankFont blankSmall(small), blankBig(big);
    font = blankSmall.glyphs.data();
    fontbig = blankBig.glyphs.data();
    runTutorial(0, 0, 1, [&](long) { without = grab(screen); });
    std::vector<TextLine> lines = linesOf(with, without);
    ASSERT_EQ(lines.size(), 10u) << "the heading, seven lines of rules, the stage and the key";

    // The layers repeat every 640 ticks (layer 0) and 320 ticks (layer 1); two starts
    // put them in different pairings.
    const Rgb cream = pal(C_CREAM), orange = pal(C_ORANGE_0);
    const double creamL = relativeLuminance(cream.r, cream.g, cream.b);
    const double orangeL = relativeLuminance(orange.r, orange.g, orange.b);
    std::unordered_map<Uint32, double> lum;
    std::vector<double> worst(lines.size(), 100);
    for (int start : {0, 333}) {
        runTutorial(start, 2 * start + 57, 640, [&](long) {
            for (size_t i = 0; i < lines.size(); i++) {
                const TextLine& l = lines[i];
                double ink = l.y1 - l.y0 >= 12 ? orangeL : creamL;
                for (int y = std::max(l.y0 - 1, 0); y <= std::min(l.y1 + 1, SCREEN_H - 1); y++)
                    for (int x = std::max(l.x0 - 1, 0); x <= std::min(l.x1 + 1, SCREEN_W - 1); x++) {
                        Uint32 v = pixel(screen, x, y);
                        auto it = lum.find(v);
                        if (it == lum.end()) {
                            Uint8 r, g, b;
                            SDL_GetRGB(v, screen->format, &r, &g, &b);
                            it = lum.emplace(v, relativeLuminance(r, g, b)).first;
                        }
                        worst[i] = std::min(worst[i], contrast(ink, it->second));
                    }
            }
        });
    }
    font = small;
    fontbig = big;
    for (size_t i = 0; i < lines.size(); i++) {
        const TextLine& l = lines[i];
        printf("tutorial line at y %3d..%3d worst contrast %.1f:1\n", l.y0, l.y1, worst[i]);
        EXPECT_GE(worst[i], 4.5) << "the line at y " << l.y0;
    }
}

TEST_F(Tutorial, Snapshot)
{
    runTutorial(180, 95, 3, [](long n) {
        if (n == 3)
            saveSnapshot("tutorial_320x240");
    });
}

TEST(TutorialScaled, SnapshotThroughScale2X)
{
    openGame(2);
    runTutorial(180, 95, 3, [](long n) {
        if (n == 3)
            saveSnapshot("tutorial_scale2x_640x480", fscreen);
    });
    closeGame();
}
