// The letters that look alike (D and O, B and 8, 0 and O, 1 and I, 5 and S; M, whose V
// fits only in a wide cell, and H or N; W and H) must stay apart after the game's own Scale2X: it cuts every convex corner and fills every
// concave one, so a 1-pixel stroke that turns a square corner becomes a diagonal and
// a D reads as an O. Each pair is drawn with the generated fonts into the back buffer
// over a dark and a pale ground, enlarged by flipScreen, and compared pixel by pixel.
#include "content/pictures/art.h"

#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "support/fontsheet.h"
#include "support/harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Pixels that differ between the squares of side `size` at (ax, y) and (bx, y).
int differing(SDL_Surface* s, int ax, int bx, int y, int size)
{
    SDL_LockSurface(s);
    int n = 0;
    for (int dy = 0; dy < size; dy++)
        for (int dx = 0; dx < size; dx++)
            n += surfacePixel(s, ax + dx, y + dy) != surfacePixel(s, bx + dx, y + dy);
    SDL_UnlockSurface(s);
    return n;
}

struct Pair {
    char a, b;
};
constexpr Pair lookAlikes[] = {{'D', 'O'}, {'B', '8'}, {'0', 'O'}, {'1', 'I'}, {'5', 'S'},
                               {'M', 'H'}, {'M', 'N'}, {'W', 'H'}};

struct Ground {
    const char* name;
    uint8_t r, g, b;
};
constexpr Ground grounds[] = {{"dark", 12, 40, 32}, {"pale", 214, 238, 252}};

}  // namespace

TEST(Glyphs, LookAlikePairsStayApartThroughScale2X)
{
    openHeadlessVideo(16, 2);
    ASSERT_TRUE(screen && fscreen);
    struct FontCase {
        const char* name;
        Font f;
        int cell;
    };
    FontCase fonts[] = {{"font", cutFont(fontPicture(), FONT_SMALL), FONT_SMALL},
                        {"fontbig", cutFont(fontBigPicture(), FONT_BIG), FONT_BIG}};
    for (const FontCase& fc : fonts) {
        ASSERT_TRUE(fc.f) << fc.name;
        for (const Ground& g : grounds)
            for (const Pair& p : lookAlikes) {
                SCOPED_TRACE(std::string(fc.name) + " on " + g.name + " ground: " + p.a + " and " + p.b);
                const int y = 40, ax = 40, bx = ax + 3 * fc.cell;
                fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, SDL_MapRGB(screen->format, g.r, g.g, g.b));
                const char a[] = {p.a, 0}, b[] = {p.b, 0};
                drawTextAt(screen, a, ax, y, fc.f);
                drawTextAt(screen, b, bx, y, fc.f);
                flipScreen();
                int plain = differing(screen, ax, bx, y, fc.cell);
                int scaled = differing(fscreen, 2 * ax, 2 * bx, 2 * y, 2 * fc.cell);
                printf("%-7s %-4s %c/%c: %3d pixels apart at 1x, %3d after Scale2X\n", fc.name, g.name, p.a,
                       p.b, plain, scaled);
                // Plain doubling keeps four pixels for each one; Scale2X may round a few
                // away, but the difference must stay that of ten whole pixels: a D whose
                // corners differ from O's by a pixel or two reads as O once scaled.
                EXPECT_GE(scaled, 4 * 10) << "the pair is nearly one picture after Scale2X";
                EXPECT_GE(scaled * 10, plain * 4 * 7) << "Scale2X erases most of what tells them apart";
            }
    }
    for (const FontCase& fc : fonts)
        freeFont(fc.f);
    closeHeadlessVideo();
}
