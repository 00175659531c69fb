// The pages whose small text stands on the veil over the title's scrolling layers, as
// the player sees them in the whole program: every line of the options page and of the
// key dialog must read on every frame of a whole turn of the layers. (The tutorial's
// page is measured the same way in its own test.)
#include "content/pictures/palette.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "gfx/veil.h"
#include "menu/menu.h"
#include "support/harness.h"
#include "support/player.h"
#include "support/program.h"
#include "support/textcontrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Layer 0 moves half a pixel a tick over a 320-pixel picture, layer 1 a pixel and
// layer 2 one and a half: after 640 ticks every pairing of the three has been on screen.
constexpr long WHOLE_TURN = 640;

// Measures the small-font lines of one page over a whole turn of the layers, from a
// watcher that sees every poll: the page is drawn once with its font and once, from the
// same layer positions, with a blank one; the lines found between the two are then
// measured on every frame the blank font leaves behind them.
struct PageMeasure {
    std::string page;
    int phase = 0;   // 0 waiting, 1 the frame with text due, 2 the one without, 3 measuring, 4 done
    long seenAt = -1, measured = 0;
    int lastCounter = 0, skips = 0;
    Font real = nullptr;
    std::unique_ptr<BlankFont> blank;
    std::vector<Uint32> with;
    std::unique_ptr<LineContrast> contrast;

    explicit PageMeasure(std::string name) : page(std::move(name)) {}

    static void fixLayers()
    {
        for (int& c : layerCounter)
            c = 0;
    }

    void poll()
    {
        if (phase == 0) {
            if (!on(page.c_str()))
                return;
            if (seenAt < 0)
                seenAt = playerPolls();
            if (playerPolls() - seenAt < 12)   // past the page's own settling
                return;
            fixLayers();   // this tick draws the layers at 0
            phase = 1;
        } else if (phase == 1) {
            with = grabPixels(screen);
            real = font;
            blank = std::make_unique<BlankFont>(font);
            font = blank->font();
            fixLayers();
            phase = 2;
        } else if (phase == 2) {
            const Rgb cream = pal(C_CREAM);
            const double creamL = relativeLuminance(cream.r, cream.g, cream.b);
            contrast = std::make_unique<LineContrast>(linesOf(with, grabPixels(screen), SCREEN_W, SCREEN_H),
                                                      creamL, creamL);
            lastCounter = layerCounter[0];
            phase = 3;
        } else if (phase == 3) {
            contrast->look(screen);
            skips += layerCounter[0] != lastCounter + 1 && layerCounter[0] != 0;   // a tick without its poll
            lastCounter = layerCounter[0];
            if (++measured == WHOLE_TURN) {
                font = real;
                phase = 4;
            }
        }
    }

    bool done() const { return phase == 4; }

    void report(size_t lineCount, const char* what) const
    {
        ASSERT_TRUE(done()) << page << " was not measured";
        EXPECT_EQ(skips, 0) << "every tick of the turn is measured";
        ASSERT_EQ(contrast->lines().size(), lineCount) << what;
        for (size_t i = 0; i < lineCount; i++) {
            const TextLine& l = contrast->lines()[i];
            printf("%s line at y %3d..%3d x %3d..%3d worst contrast %.1f:1\n", page.c_str(), l.y0, l.y1, l.x0,
                   l.x1, contrast->worst()[i]);
            EXPECT_GE(contrast->worst()[i], 4.5) << page << ", the line at y " << l.y0;
        }
    }
};

// The veil worked out afresh for every pixel, a square root for the rounded corners and
// SDL's own colour conversion, as it was first drawn: the pixels the veil must keep.
void veilWorkedOut(SDL_Surface* dst, int x, int y, int w, int h)
{
    const int keepCore = 40, inkR = 22, inkG = 18, inkB = 38;
    const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const int x0 = x - VEIL_MARGIN, y0 = y - VEIL_MARGIN;
    const int x1 = std::min(x + w + VEIL_MARGIN, dst->w) - 1, y1 = std::min(y + h + VEIL_MARGIN, dst->h) - 1;
    SDL_PixelFormat* f = dst->format;
    for (int py = 0; py < dst->h; py++)
        for (int px = 0; px < dst->w; px++) {
            int dx = std::max({x0 - px, px - x1, 0}), dy = std::max({y0 - py, py - y1, 0});
            int out = int(std::lround(std::sqrt(double(dx * dx + dy * dy))));
            if (out > VEIL_EDGE || (out > 0 && bayer[py & 3][px & 3] < out * 16 / (VEIL_EDGE + 1)))
                continue;
            int keep = keepCore + out * (256 - keepCore) / (VEIL_EDGE + 2);
            Uint8* p = static_cast<Uint8*>(dst->pixels) + py * dst->pitch + px * f->BytesPerPixel;
            Uint32 v = 0;
            memcpy(&v, p, f->BytesPerPixel);
            Uint8 r, g, b;
            SDL_GetRGB(v, f, &r, &g, &b);
            v = SDL_MapRGB(f, Uint8((r * keep + inkR * (256 - keep)) >> 8), Uint8((g * keep + inkG * (256 - keep)) >> 8),
                           Uint8((b * keep + inkB * (256 - keep)) >> 8));
            memcpy(p, &v, f->BytesPerPixel);
        }
}

// Every byte of the picture's rows (not the padding past them).
std::vector<Uint8> rowsOf(SDL_Surface* s)
{
    std::vector<Uint8> bytes;
    for (int y = 0; y < s->h; y++) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        bytes.insert(bytes.end(), row, row + s->w * s->format->BytesPerPixel);
    }
    return bytes;
}

// An 83x61 surface of the format whose bytes are all noise, the same at every call; a
// palette of distinct colours for 8 bits.
SDL_Surface* noiseSurface(int depth, Uint32 r, Uint32 g, Uint32 b, Uint32 a)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 83, 61, depth, r, g, b, a);
    if (!s)
        return nullptr;
    if (s->format->palette) {
        SDL_Color colors[256];
        for (int i = 0; i < 256; i++)
            colors[i] = {Uint8(i), Uint8(255 - i), Uint8(i * 7), 0};
        SDL_SetColors(s, colors, 0, 256);
    }
    Uint32 noise = 12345;
    for (int i = 0; i < s->h * s->pitch; i++) {
        noise = noise * 1103515245 + 12345;
        static_cast<Uint8*>(s->pixels)[i] = Uint8(noise >> 16);
    }
    return s;
}

}  // namespace

// The veil draws exactly the pixels of the worked-out veil: over raw bytes of every value
// (bits outside the channels too), in each pixel format a surface can have, with boxes
// clipped at every side and smaller than the rounded corners. The formats alternate, so
// whatever is kept of one format must not leak into the next.
TEST(Veil, DrawsThePixelsOfTheVeilWorkedOutPixelByPixel)
{
    struct Format {
        const char* what;
        int depth;
        Uint32 r, g, b, a;
    };
    const Format formats[] = {
        {"16-bit 565",            16, 0xF800,     0x07E0,     0x001F,     0},
        {"32-bit with alpha",     32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
        {"15-bit 555",            15, 0x7C00,     0x03E0,     0x001F,     0},
        {"24-bit",                24, 0xFF0000,   0x00FF00,   0x0000FF,   0},
        {"32-bit blue on top",    32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0},
        {"8-bit with a palette",  8,  0,          0,          0,          0},
    };
    struct Box {
        const char* what;
        int x, y, w, h;
    };
    const Box boxes[] = {
        {"inside",                    30, 20, 41, 13},
        {"one pixel",                 40, 30, 1,  1},
        {"over the left and the top", -7, -3, 20, 9},
        {"over the right and bottom", 70, 50, 40, 30},
        {"beyond the right edge",     85, 10, 10, 10},
        {"the whole surface",         0,  0,  83, 61},
    };
    for (const Box& box : boxes)
        for (const Format& format : formats) {
            SCOPED_TRACE(std::string(box.what) + ", " + format.what);
            SDL_Surface* drawn = noiseSurface(format.depth, format.r, format.g, format.b, format.a);
            SDL_Surface* expected = noiseSurface(format.depth, format.r, format.g, format.b, format.a);
            ASSERT_TRUE(drawn && expected);
            const std::vector<Uint8> background = rowsOf(drawn);
            drawVeil(drawn, box.x, box.y, box.w, box.h);
            veilWorkedOut(expected, box.x, box.y, box.w, box.h);
            EXPECT_NE(rowsOf(expected), background) << "the box dims something";
            EXPECT_TRUE(rowsOf(drawn) == rowsOf(expected));
            SDL_FreeSurface(expected);
            SDL_FreeSurface(drawn);
        }
}

// The options page: seven rows with their values and BACK TO MENU.
TEST(Veil, EveryOptionsLineStandsOutOnEveryFrame)
{
    ScratchFolder dir("veil_test_options");
    PageMeasure m("options");
    Script s;
    s.watch([&] { m.poll(); });
    toOptions(s).then("measured", [&] { return m.done(); }, [] { pushQuit(); });
    EXPECT_EQ(runProgram(s), 0);
    m.report(8, "seven rows and BACK TO MENU");
}

// The key dialog: its prompt alone, then with the refusal below it (the key already
// taken for START pressed again for LEFT).
TEST(Veil, EveryKeyDialogLineStandsOutOnEveryFrame)
{
    ScratchFolder dir("veil_test_keys");
    PageMeasure prompt("keys"), refusal("keys");
    bool refused = false;
    Script s;
    s.watch([&] {
        if (!prompt.done())
            prompt.poll();
        else if (refused)
            refusal.poll();
    });
    toOptions(s).key("options", SDLK_RETURN, 12);   // CONFIGURE KEYS
    s.then("prompt measured", [&] { return prompt.done(); }, nullptr)
        .key("keys", SDLK_RETURN, 12)   // START
        .key("keys", SDLK_RETURN, 12)   // again, for LEFT: refused
        .then("refused", [] { return true; }, [&] { refused = true; })
        .then("refusal measured", [&] { return refusal.done(); }, [] { pushQuit(); });
    EXPECT_EQ(runProgram(s), 0);
    prompt.report(1, "the prompt");
    refusal.report(2, "the prompt and the refusal");
}

// The options page, the key dialog and the hiscore list stand on a framed panel like
// the HUD's: round the veil's core a dark rim runs unbroken on all four sides, the rail
// is lit along its top and left and not along its bottom and right, and the panel's
// inside is darkest under the top and left rails, in their shadow.
TEST(Veil, FramedPanelIsLitFromTheTopLeft)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 160, 120, 32, 0xff0000, 0xff00, 0xff, 0);
    ASSERT_TRUE(s);
    const Uint32 sky = SDL_MapRGB(s->format, 214, 238, 252);
    SDL_FillRect(s, nullptr, sky);
    const int x = 40, y = 30, w = 80, h = 60;
    drawFramedVeil(s, x, y, w, h);
    const int out = VEIL_MARGIN + PANEL_FRAME, fx = x - out, fy = y - out, fw = w + 2 * out, fh = h + 2 * out;
    auto grey = [&](int px, int py) {
        Uint8 r, g, b;
        SDL_GetRGB(surfacePixel(s, px, py), s->format, &r, &g, &b);
        return r + g + b;
    };
    const int rim = grey(fx, fy + fh / 2);
    EXPECT_LT(rim, 3 * 80) << "the rim is dark wood";
    for (int i = 1; i < fw - 1; i++) {
        EXPECT_EQ(grey(fx + i, fy), rim) << "top rim at " << i;
        EXPECT_EQ(grey(fx + i, fy + fh - 1), rim) << "bottom rim at " << i;
    }
    for (int j = 1; j < fh - 1; j++) {
        EXPECT_EQ(grey(fx, fy + j), rim) << "left rim at " << j;
        EXPECT_EQ(grey(fx + fw - 1, fy + j), rim) << "right rim at " << j;
    }
    EXPECT_GT(grey(fx + fw / 2 + 3, fy + 1), grey(fx + fw / 2 + 3, fy + fh - 2)) << "top rail lit, bottom shaded";
    EXPECT_GT(grey(fx + 1, fy + fh / 2), grey(fx + fw - 2, fy + fh / 2)) << "left rail lit, right shaded";
    const int inTop = grey(x + w / 2, fy + PANEL_FRAME), inMiddle = grey(x + w / 2, y + h / 2);
    EXPECT_LT(inTop, inMiddle) << "no shadow under the top rail";
    EXPECT_EQ(surfacePixel(s, fx - 3, fy - 3), sky) << "the panel reaches past its frame";
    SDL_FreeSurface(s);
}
