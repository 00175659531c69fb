// The letters that look alike (D and O, B and 8, 0 and O, 1 and I, 5 and S; M, whose V
// fits only in a wide cell, and H or N; W and H; the digits 0 and 6 against 8, which a
// bar or slash through a 0 or a closed 6 turns into a row of eights in the score) must
// stay apart through every scaler: Scale2X cuts every convex corner and fills every
// concave one, so a 1-pixel stroke that turns a square corner becomes a diagonal and a
// D reads as an O; the bilinear filter blurs thin counters shut. Each pair is drawn
// with the generated fonts into the back buffer over a dark and a pale ground,
// enlarged by flipScreen, and compared pixel by pixel.
#include "content/pictures/fonts_art.h"

#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "support/fontsheet.h"
#include "support/harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Pixels that differ between the squares of side `size` at (ax, y) and (bx, y), on every
// rowStep-th row.
int differing(SDL_Surface* s, int ax, int bx, int y, int size, int rowStep = 1)
{
    SDL_LockSurface(s);
    int n = 0;
    for (int dy = 0; dy < size; dy += rowStep)
        for (int dx = 0; dx < size; dx++)
            n += surfacePixel(s, ax + dx, y + dy) != surfacePixel(s, bx + dx, y + dy);
    SDL_UnlockSurface(s);
    return n;
}

struct Pair {
    char a, b;
};
constexpr Pair lookAlikes[] = {{'D', 'O'}, {'B', '8'}, {'0', 'O'}, {'1', 'I'}, {'5', 'S'},
                               {'M', 'H'}, {'M', 'N'}, {'W', 'H'}, {'0', '8'}, {'6', '8'}};

// The scanline filter keeps only the top bit of each channel on its dark rows, where
// many colours meet: its pairs are compared on the lit rows, two pixels for each one.
struct Scaler {
    const char* name;
    int method;    // ScalingMethod
    int rowStep;   // rows of the display compared: every one, or only the lit ones
};
constexpr Scaler scalers[] = {{"zoom2", 1, 1}, {"Scale2X", 2, 1}, {"scanline2x", 3, 2}, {"bilinear2", 4, 1}};

struct Ground {
    const char* name;
    uint8_t r, g, b;
};
constexpr Ground grounds[] = {{"dark", 12, 40, 32}, {"pale", 214, 238, 252}};

}  // namespace

TEST(Glyphs, LookAlikePairsStayApartThroughEveryScaler)
{
    for (const Scaler& sc : scalers) {
        openHeadlessVideo(16, sc.method);
        ASSERT_TRUE(screen && fscreen) << sc.name;
        struct FontCase {
            const char* name;
            Font f;
            int cell;
            int minApart;   // pixels at 1x
        };
        FontCase fonts[] = {{"font", cutFont(fontPicture(), FONT_SMALL), FONT_SMALL, 10},
                            {"fontbig", cutFont(fontBigPicture(), FONT_BIG), FONT_BIG, 20}};
        for (const FontCase& fc : fonts) {
            ASSERT_TRUE(fc.f) << fc.name;
            for (const Ground& g : grounds)
                for (const Pair& p : lookAlikes) {
                    SCOPED_TRACE(std::string(fc.name) + " through " + sc.name + " on " + g.name + " ground: " + p.a +
                                 " and " + p.b);
                    const int y = 40, ax = 40, bx = ax + 3 * fc.cell;
                    fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, SDL_MapRGB(screen->format, g.r, g.g, g.b));
                    const char a[] = {p.a, 0}, b[] = {p.b, 0};
                    drawTextAt(screen, a, ax, y, fc.f);
                    drawTextAt(screen, b, bx, y, fc.f);
                    flipScreen();
                    int plain = differing(screen, ax, bx, y, fc.cell);
                    int scaled = differing(fscreen, 2 * ax, 2 * bx, 2 * y, 2 * fc.cell, sc.rowStep);
                    const int perPixel = 4 / sc.rowStep;
                    printf("%-7s %-10s %-4s %c/%c: %3d pixels apart at 1x, %3d scaled\n", fc.name, sc.name, g.name,
                           p.a, p.b, plain, scaled);
                    // Plain doubling keeps four pixels for each one; a scaler may round a
                    // few away, but the difference must stay that of ten whole pixels of
                    // the small font (twenty of the big one, whose strokes are 3 wide): a
                    // D whose corners differ from O's by a pixel or two reads as O once
                    // scaled, and a slash through a 0 leaves it a few pixels from an 8.
                    EXPECT_GE(scaled, perPixel * fc.minApart) << "the pair is nearly one picture once scaled";
                    EXPECT_GE(scaled * 10, plain * perPixel * 7) << "the scaler erases most of what tells them apart";
                }
        }
        for (const FontCase& fc : fonts)
            freeFont(fc.f);
        closeHeadlessVideo();
    }
}
