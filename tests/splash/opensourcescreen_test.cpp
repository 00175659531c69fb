/*
 * Checks the library notice: which rows it paints, which typed inputs end it, and how it comes out
 * of the four scalers at two depths. The drawing tests sit between openNotice and closeNotice, so
 * each run can choose its own depth and scaler, and inkedPixels counts the lit pixels of a band.
 * The input test only sets lastKeyTyped and needs no display.
 */
#include "assets/winqma.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "splash/opensourcescreen.h"
#include "support/harness.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Opens the display, the real graphics archive and the fonts.
void openNotice(int depth, int scaling)
{
    openHeadlessVideo(depth, scaling);
    openArchives();
    loadSpriteFont();
}

void closeNotice()
{
    // Undoes openNotice in reverse order, with the display going last.
    destroyFonts();
    closeArchives();
    closeHeadlessVideo();
}

int inkedPixels(SDL_Surface* s, int x0, int y0, int w, int h)
{
    int count = 0;
    SDL_LockSurface(s);
    for (int y = y0; y < y0 + h; y++) {
        for (int x = x0; x < x0 + w; x++) {
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
            // Only the pixel's own bytes are copied into a zeroed word, so black compares as 0 at
            // 16 and at 24 bits, and a 3-byte pixel is not read as 4.
            Uint32 pixel = 0;
            memcpy(&pixel, p, s->format->BytesPerPixel);
            count += pixel != 0;
        }
    }
    SDL_UnlockSurface(s);
    return count;
}

TEST(LibraryNotice, DrawsItsLinesOnBlack)
{
    openNotice(16, 0);
    opensourceRender(screen);
    saveSnapshot("opensource_320x240");
    EXPECT_EQ(inkedPixels(screen, 0, 0, SCREEN_W, 40), 0);           // black above the title
    EXPECT_GT(inkedPixels(screen, 0, 40, SCREEN_W, 16), 100);        // CREDITS in the big font
    EXPECT_GT(inkedPixels(screen, 0, 120, SCREEN_W, 8), 50);         // the libraries
    EXPECT_EQ(inkedPixels(screen, 0, 190, SCREEN_W, 20), 0);         // gap before the last line
    EXPECT_GT(inkedPixels(screen, 0, 210, SCREEN_W, 8), 50);         // HIT ACTION BUTTON ...
    EXPECT_EQ(inkedPixels(screen, 0, 218, SCREEN_W, 22), 0);
    closeNotice();
}

TEST(LibraryNotice, EndsOnAnyTypedInput)
{
    const int typed[] = {0, INPUT_ANYKEY, INPUT_JUMP, INPUT_START, INPUT_LEFT, INPUT_DOWN};
    for (int t : typed) {
        SCOPED_TRACE(t);
        lastKeyTyped = t;
        EXPECT_EQ(opensourceUpdate(), t != 0 ? 1 : 0);
    }
    lastKeyTyped = 0;
}

// The same frame through each scaler at both depths, for a person to compare.
TEST(LibraryNotice, ScaledSnapshots)
{
    // Indexed by the scaling number; 0 means unscaled and is not used by the loop.
    const char* names[] = {"", "zoom2", "scale2x", "scanline2x", "bilinear2"};
    for (int depth : {16, 24}) {
        for (int scaling = 1; scaling <= 4; scaling++) {
            SCOPED_TRACE(std::string(names[scaling]) + " " + std::to_string(depth));
            openNotice(depth, scaling);
            ASSERT_NE(fscreen, nullptr);
            EXPECT_EQ(fscreen->w, 640);
            EXPECT_EQ(fscreen->h, 480);
            opensourceRender(screen);
            flipScreen();
            saveSnapshot("opensource_" + std::string(names[scaling]) + "_" + std::to_string(depth),
                         fscreen);
            // Positions are doubled here: rows 80 to 111 are the title's rows 40 to 55.
            EXPECT_GT(inkedPixels(fscreen, 0, 80, 640, 32), 400);
            EXPECT_EQ(inkedPixels(fscreen, 0, 0, 640, 79), 0);   // bilinear blends row 79 with the title
            closeNotice();
        }
    }
}

}  // namespace
