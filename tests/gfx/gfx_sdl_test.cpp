#include "gfx/gfx_sdl.h"
#include "assets/winqma.h"
#include "gfx/Scaling.h"
#include "support/harness.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <vector>

namespace {

// Makes a 4x3 surface without alpha: 5-6-5 masks at 16 bits, 8-8-8 at the other depths. The caller
// frees it.
SDL_Surface* surface(int depth)
{
    if (depth == 16)
        return SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 3, 16, 0xF800, 0x07E0, 0x001F, 0);
    return SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 3, depth, 0xFF0000, 0x00FF00, 0x0000FF, 0);
}

// SDL video up, on a desktop of w x h (0: the size SDL's dummy driver reports).
bool startVideoOnDesktop(int w, int h)
{
    useDummyDrivers();
    desktopWidth = w;
    desktopHeight = h;
    return SDL_Init(SDL_INIT_VIDEO) == 0;
}

class Video : public ::testing::Test {
protected:
    void TearDown() override
    {
        closeHeadlessVideo();
        desktopWidth = 0;
        desktopHeight = 0;
        displayDepth = 0;
    }
};

TEST_F(Video, ModesFollowTheDisplaySettings)
{
    struct Case { const char* what; int scaling, depth; bool scaled; };
    const Case cases[] = {
        {"window 320x240",      0, 16, false},
        {"zoom2 window",        1, 16, true},
        {"bilinear 24 bits",    4, 24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        displayDepth = c.depth;   // a display that shows the game's depth (not only 32 bits)
        openHeadlessVideo(c.depth, c.scaling);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->w, 320);
        EXPECT_EQ(screen->h, 240);
        EXPECT_EQ(screen->format->BitsPerPixel, c.depth);
        EXPECT_EQ(fscreen != nullptr, c.scaled);
        EXPECT_EQ(videoWidth, c.scaled ? 640 : 320);
        EXPECT_EQ(videoHeight, c.scaled ? 480 : 240);
        EXPECT_EQ(screen == SDL_GetVideoSurface(), !c.scaled);
        closeHeadlessVideo();
    }
}

// The window or full-screen surface, the zoom and the border for each way of asking, on
// desktops of the sizes given.
TEST_F(Video, ZoomsAndDesktopFullScreen)
{
    struct Case {
        const char* what;
        int fs, scaling, zoom, desktopW, desktopH;
        int width, height, videoZoomWanted, left, top;
    };
    const Case cases[] = {
        {"-x3 window",                 0, 0, 3, 0,    0,    960,  720,  3, 0,   0},
        {"-x4 -s2x window",            0, 2, 4, 0,    0,    1280, 960,  4, 0,   0},
        {"-fs ignores -x4",            1, 1, 4, 0,    0,    640,  480,  2, 0,   0},
        {"-fd on 1920x1080",           2, 0, 0, 1920, 1080, 1920, 1080, 4, 320, 60},
        {"-fd on 640x480",             2, 2, 0, 640,  480,  640,  480,  2, 0,   0},
        {"-fd on 1280x1024",           2, 0, 3, 1280, 1024, 1280, 1024, 4, 0,   32},
        {"-fd on 1024x768",            2, 0, 0, 1024, 768,  1024, 768,  3, 32,  24},
        {"-fd on 480x272: no zoom",    2, 4, 0, 480,  272,  480,  272,  1, 80,  16},
        {"-fd on 3840x2160: 4 at most", 2, 0, 0, 3840, 2160, 3840, 2160, 4, 1280, 600},
        {"-xd on 1920x1080",           0, 0, -1, 1920, 1080, 960,  720,  3, 0,   0},
        {"-xd -s2x on 1280x720",       0, 2, -1, 1280, 720,  640,  480,  2, 0,   0},
        {"-xd on 2560x1440",           0, 0, -1, 2560, 1440, 1280, 960,  4, 0,   0},
        {"-xd on 800x480: no zoom",    0, 3, -1, 800,  480,  320,  240,  1, 0,   0},
        {"-fd ignores -xd",            2, 0, -1, 1920, 1080, 1920, 1080, 4, 320, 60},
        // The handhelds' screens.
        {"-fd on 480x320",             2, 0, 0, 480,  320,  480,  320,  1, 80,  40},
        {"-fd on 720x720",             2, 0, 0, 720,  720,  720,  720,  2, 40,  120},
        {"-fd on 1280x720",            2, 0, 0, 1280, 720,  1280, 720,  3, 160, 0},
        {"-fd on 1920x1152",           2, 0, 0, 1920, 1152, 1920, 1152, 4, 320, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(startVideoOnDesktop(c.desktopW, c.desktopH));
        fs = c.fs;
        ScalingMethod = c.scaling;
        zoomFactor = c.zoom;
        bpp = 16;
        screen = gfxSetVideoMode();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(fscreen, nullptr);
        EXPECT_EQ(screen->w, 320);
        EXPECT_EQ(fscreen->w, c.width);
        EXPECT_EQ(fscreen->h, c.height);
        EXPECT_EQ(videoWidth, c.width);
        EXPECT_EQ(videoHeight, c.height);
        EXPECT_EQ(videoZoom, c.videoZoomWanted);
        EXPECT_EQ(videoLeft, c.left);
        EXPECT_EQ(videoTop, c.top);
        EXPECT_EQ((SDL_GetVideoSurface()->flags & SDL_FULLSCREEN) != 0, c.fs != 0);
        closeHeadlessVideo();
    }
    fs = 0;
    ScalingMethod = 0;
    zoomFactor = 0;
}

// Without a size of our own, -fd takes the desktop SDL reports: sdl12-compat's dummy display
// has one (1024x768); classic SDL's dummy driver reports none before a mode is set, and the
// game then takes 640x480.
TEST_F(Video, FullDesktopTakesTheSizeSDLReports)
{
    ASSERT_TRUE(startVideoOnDesktop(0, 0));
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    ASSERT_NE(info, nullptr);
    const bool reported = info->current_w > 0 && info->current_h > 0;
    const int w = reported ? info->current_w : 640, h = reported ? info->current_h : 480;
    fs = FULL_DESKTOP;
    ScalingMethod = 0;
    zoomFactor = 0;
    bpp = 16;
    screen = gfxSetVideoMode();
    fs = 0;
    ASSERT_NE(fscreen, nullptr);
    EXPECT_EQ(fscreen->w, w);
    EXPECT_EQ(fscreen->h, h);
    EXPECT_EQ(videoZoom, desktopZoom(w, h));
    EXPECT_EQ(videoLeft, (w - 320 * videoZoom) / 2);
    EXPECT_EQ(videoTop, (h - 240 * videoZoom) / 2);
}

// Pictures are loaded again during play (each stage's background, say): a load and a free
// leave nothing behind. The memory stream each decode reads from is closed, not only
// freed: under sdl12-compat SDL_FreeRW frees the SDL 1.2 wrapper and leaves the SDL2
// stream inside it, 72 bytes a picture.
TEST_F(Video, PicturesLoadedAgainHoldNoMoreMemory)
{
    openHeadlessVideo(16);
    openArchives();
    constexpr int LOADS = 200;
    size_t before = 0;
    for (int n = -20; n < LOADS; n++) {   // 20 first loads to fill SDL's own caches
        if (n == 0)
            before = heapBytesInUse();
        SDL_FreeSurface(loadGFX("font", 0, 0, 0, 0));
    }
    const long held = long(heapBytesInUse()) - long(before);
    EXPECT_LT(held, LOADS * 8) << held << " bytes held after " << LOADS << " loads";
    closeArchives();
}

TEST_F(Video, DesktopZoomIsTheLargestWholeOneThatFits)
{
    struct Case { int w, h, zoom; };
    const Case cases[] = {{640, 480, 2}, {1920, 1080, 4}, {959, 720, 2}, {960, 719, 2},
                          {960, 720, 3}, {1280, 960, 4}, {2560, 1440, 4}, {320, 240, 1},
                          {200, 100, 1}, {800, 480, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(desktopZoom(c.w, c.h), c.zoom) << c.w << "x" << c.h;
}

// On the desktop the picture is centred at 4x on black; the first frames clear the border
// of whatever the display held.
// A window leaves an eighth of the desktop's height and a sixteenth of its width for the
// panels and its frame.
TEST_F(Video, WindowZoomLeavesRoomForThePanels)
{
    struct Case { int w, h, zoom; };
    const Case cases[] = {{1920, 1080, 3}, {1280, 720, 2}, {1366, 768, 2}, {1920, 1200, 4},
                          {1280, 1024, 3}, {1024, 768, 2}, {2560, 1440, 4}, {640, 480, 1},
                          {1097, 822, 3}, {1097, 821, 2}, {1023, 823, 3}, {1022, 823, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(windowZoomOnDesktop(c.w, c.h), c.zoom) << c.w << "x" << c.h;
}

TEST_F(Video, DesktopFrameIsCentredOnBlack)
{
    ASSERT_TRUE(startVideoOnDesktop(1920, 1080));
    fs = FULL_DESKTOP;
    ScalingMethod = 0;
    zoomFactor = 0;
    bpp = 16;
    screen = gfxSetVideoMode();
    ASSERT_NE(screen, nullptr);
    gfxInitColors();
    SDL_FillRect(fscreen, nullptr, SDL_MapRGB(fscreen->format, 0, 255, 0));
    SDL_FillRect(screen, nullptr, WHITE);
    fillRect(screen, 0, 0, 1, 1, RED);
    fillRect(screen, 319, 239, 1, 1, BLUE);
    flipScreen();
    struct Probe { const char* what; int x, y; uint32_t want; };
    const Probe probes[] = {
        {"border, top left", 0, 0, BLACK},          {"border left of picture", 319, 500, BLACK},
        {"border above picture", 900, 59, BLACK},   {"border, bottom right", 1919, 1079, BLACK},
        {"border right of picture", 1600, 500, BLACK}, {"border below picture", 900, 1020, BLACK},
        {"first pixel's block", 320, 60, RED},      {"first pixel's block, far corner", 323, 63, RED},
        {"next block", 324, 60, WHITE},             {"last pixel's block", 1599, 1019, BLUE},
        {"last pixel's block, near corner", 1596, 1016, BLUE}, {"middle", 960, 540, WHITE},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(surfacePixel(fscreen, p.x, p.y), p.want) << p.what;
    closeHeadlessVideo();
    fs = 0;
}

// A display that shows only 32-bit pixels: the game still draws and scales at its own
// depth, and each frame reaches the window widened, the border of a desktop included.
TEST_F(Video, FramesAreWidenedForA32BitDisplay)
{
    struct Case { const char* what; int fs, scaling, depth, desktopW, desktopH; int x, y, zoom; };
    const Case cases[] = {
        {"320x240 window, 16 bits",  0,            0, 16, 0,    0,    0,   0,  1},
        {"320x240 window, 24 bits",  0,            0, 24, 0,    0,    0,   0,  1},
        {"-s2x window",              0,            2, 16, 0,    0,    0,   0,  2},
        {"-fd on 1920x1080",         FULL_DESKTOP, 0, 16, 1920, 1080, 320, 60, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(startVideoOnDesktop(c.desktopW, c.desktopH));
        fs = c.fs;
        ScalingMethod = c.scaling;
        bpp = c.depth;
        displayDepth = 32;
        screen = gfxSetVideoMode();
        displayDepth = 0;
        ASSERT_NE(screen, nullptr);
        SDL_Surface* window = SDL_GetVideoSurface();
        EXPECT_EQ(screen->format->BitsPerPixel, c.depth);
        ASSERT_EQ(window->format->BitsPerPixel, 32);
        EXPECT_NE(window, screen);
        EXPECT_NE(window, fscreen);
        gfxInitColors();
        SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 255, 0));
        SDL_FillRect(screen, nullptr, WHITE);
        fillRect(screen, 0, 0, 1, 1, RED);
        fillRect(screen, 319, 239, 1, 1, BLUE);
        flipScreen();
        const Uint8 top = c.depth == 16 ? 248 : 255;   // 5-bit channels keep their top bits
        const Uint32 red = SDL_MapRGB(window->format, top, 0, 0);
        const Uint32 blue = SDL_MapRGB(window->format, 0, 0, top);
        const Uint32 white = SDL_MapRGB(window->format, top, c.depth == 16 ? 252 : 255, top);
        const int right = c.x + 320 * c.zoom - 1, bottom = c.y + 240 * c.zoom - 1;
        EXPECT_EQ(surfacePixel(window, c.x, c.y), red);
        EXPECT_EQ(surfacePixel(window, right, bottom), blue);
        EXPECT_EQ(surfacePixel(window, c.x + 160 * c.zoom, c.y + 120 * c.zoom), white);
        if (c.x > 0) {
            EXPECT_EQ(surfacePixel(window, 0, 0), SDL_MapRGB(window->format, 0, 0, 0)) << "border";
            EXPECT_EQ(surfacePixel(window, 1919, 1079), SDL_MapRGB(window->format, 0, 0, 0)) << "border";
        }
        closeHeadlessVideo();
    }
    fs = 0;
    ScalingMethod = 0;
    bpp = 16;
}

TEST_F(Video, ColoursKeepTheirChannels)
{
    // At 24 bits each channel keeps all eight bits, so values such as 96 and 128 compare exactly;
    // 5-6-5 would round them.
    openHeadlessVideo(24);
    struct Case { const char* what; uint32_t pixel; int r, g, b; };
    const Case cases[] = {
        {"RED", RED, 255, 0, 0},       {"DBLUE", DBLUE, 0, 0, 128}, {"DGREEN", DGREEN, 0, 128, 0},
        {"DYELLOW", DYELLOW, 128, 128, 0}, {"PURPLE", PURPLE, 255, 0, 255},
        {"DGREY", DGREY, 96, 96, 96},  {"LGREY", LGREY, 192, 192, 192}, {"WHITE", WHITE, 255, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Uint8 r, g, b;
        SDL_GetRGB(c.pixel, screen->format, &r, &g, &b);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(b, c.b);
    }
}

TEST_F(Video, ColourKeyRulesByDepth)
{
    openHeadlessVideo(16);
    struct Case { const char* what; int depth; bool hasMagenta; bool keyed; };
    const Case cases[] = {
        {"16 bits with a key pixel",     16, true,  true},
        {"16 bits without one is opaque", 16, false, false},
        {"24 bits always keyed",         24, false, true},
        {"32 bits always keyed",         32, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* s = surface(c.depth);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 10, 200, 30));
        if (c.hasMagenta) {
            // The only key pixel sits in the last column of the last row of the 4x3 surface, so a
            // search that stops early would leave the surface opaque.
            SDL_Rect last = {3, 2, 1, 1};
            SDL_FillRect(s, &last, SDL_MapRGB(s->format, 255, 0, 255));
        }
        setColorKey(s);
        EXPECT_EQ((s->flags & SDL_SRCCOLORKEY) != 0, c.keyed);
        if (c.keyed) {
            EXPECT_EQ(s->format->colorkey, SDL_MapRGB(s->format, 255, 0, 255));
        }
        SDL_FreeSurface(s);
    }
}

TEST_F(Video, PalettedKeyIsTheFirstMatchingEntryOrZero)
{
    openHeadlessVideo(16);
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 8, 0, 0, 0, 0);
    // Entries 1 and 3 are both magenta, which tells the first match (1) from the last (3). The
    // later 40, 50, 60 equals none of these four, and the surface is still keyed, on entry 0.
    SDL_Color colours[4] = {{1, 2, 3, 0}, {255, 0, 255, 0}, {9, 9, 9, 0}, {255, 0, 255, 0}};
    SDL_SetColors(s, colours, 0, 4);
    setColorKey(s);
    EXPECT_EQ(s->format->colorkey, 1u);
    setColorKey(s, 40, 50, 60);
    EXPECT_EQ(s->format->colorkey, 0u);
    EXPECT_TRUE(s->flags & SDL_SRCCOLORKEY);
    SDL_FreeSurface(s);
}

TEST_F(Video, DarkenHalvesAndRepeatsTowardsBlack)
{
    openHeadlessVideo(24);
    fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, WHITE);
    darken();
    Uint8 r, g, b;
    // Leaves the pixel's channels in r, g and b. A 24-bit pixel is three bytes, put together
    // lowest first.
    auto at = [&](int x, int y) {
        Uint8* p = static_cast<Uint8*>(screen->pixels) + y * screen->pitch + x * 3;
        SDL_GetRGB(Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16, screen->format, &r, &g, &b);
    };
    // The last pixel, then the first after the second pass, show that darkening reaches both ends
    // of the screen. White goes 255, about 128, about 64; the tolerance of 2 leaves room for
    // rounding.
    at(319, 239);
    EXPECT_NEAR(r, 128, 2);
    EXPECT_NEAR(g, 128, 2);
    EXPECT_NEAR(b, 128, 2);
    darken();
    at(0, 0);
    EXPECT_NEAR(r, 64, 2);
}

TEST_F(Video, BlitAtNegativePositionsDrawsTheVisiblePart)
{
    openHeadlessVideo(16);
    fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, BLACK);
    SDL_Surface* tile = createImage(8, 8, 0);
    fillRect(tile, 0, 0, 8, 8, WHITE);
    // Of the 8x8 tile, columns 5..7 and rows 6..7 remain visible, landing on screen columns 0..2
    // and rows 0..1. So pixel 2 of row 0 is white, while pixel 3 and the start of row 2 stay
    // black.
    blitImage(tile, -5, -6, screen);
    Uint16* row0 = static_cast<Uint16*>(screen->pixels);
    Uint16* row2 = reinterpret_cast<Uint16*>(static_cast<Uint8*>(screen->pixels) + 2 * screen->pitch);
    EXPECT_EQ(row0[2], WHITE);
    EXPECT_EQ(row0[3], BLACK);
    EXPECT_EQ(row2[0], BLACK);
    SDL_FreeSurface(tile);
}

// The whole display surface, row by row.
std::vector<Uint8> displayBytes()
{
    std::vector<Uint8> bytes(size_t(fscreen->pitch) * fscreen->h);
    SDL_LockSurface(fscreen);
    memcpy(bytes.data(), fscreen->pixels, bytes.size());
    SDL_UnlockSurface(fscreen);
    return bytes;
}

// flipScreen presents through the scaler the zoom setting names (any other setting
// zooms), on a frame where the four scalers all give different pictures.
TEST_F(Video, FlipScreenUsesTheScalerTheSettingNames)
{
    struct Scaler { const char* name; void (*scale)(); };
    const Scaler scalers[] = {
        {"zoom2", zoom2}, {"Scale2X", Scale2X}, {"Scanline2x", Scanline2x}, {"Bilinear2", Bilinear2},
    };
    struct Case { int method; const char* scaler; };
    // Settings 5 and -1 lie just outside the named scalers and must fall back to zoom2.
    const Case cases[] = {
        {1, "zoom2"}, {2, "Scale2X"}, {3, "Scanline2x"}, {4, "Bilinear2"}, {5, "zoom2"}, {-1, "zoom2"},
    };
    openHeadlessVideo(16, 1);
    ASSERT_NE(fscreen, nullptr);
    const Uint16 palette[] = {0xF800, 0x07E0, 0xFFFF, 0x0000};
    // A fixed seed gives the same noise on every run. The top two bits of seed pick one of the
    // four palette entries; the noise is full of edges and corners, whereas on a flat frame the
    // scalers could agree.
    uint32_t seed = 99;
    SDL_LockSurface(screen);
    for (int y = 0; y < SCREEN_H; y++) {
        Uint16* row = reinterpret_cast<Uint16*>(static_cast<Uint8*>(screen->pixels) + y * screen->pitch);
        for (int x = 0; x < SCREEN_W; x++) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = palette[seed >> 30];
        }
    }
    SDL_UnlockSurface(screen);
    std::vector<std::vector<Uint8>> pictures;
    for (const Scaler& s : scalers) {
        s.scale();
        pictures.push_back(displayBytes());
    }
    // If two scalers gave the same picture, a match below could not tell which one had run, so the
    // test stops here.
    for (size_t a = 0; a < pictures.size(); a++)
        for (size_t b = a + 1; b < pictures.size(); b++)
            ASSERT_NE(pictures[a], pictures[b]) << scalers[a].name << " and " << scalers[b].name;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        ScalingMethod = c.method;
        // Wipes the previous case's picture, so a flipScreen that draws nothing, or leaves bytes
        // unwritten, cannot pass on old contents.
        memset(fscreen->pixels, 0x5A, size_t(fscreen->pitch) * fscreen->h);
        flipScreen();
        std::vector<Uint8> shown = displayBytes();
        // Checks both ways: the named scaler's picture must match and the others must not.
        for (size_t k = 0; k < pictures.size(); k++)
            EXPECT_EQ(shown == pictures[k], strcmp(scalers[k].name, c.scaler) == 0) << scalers[k].name;
    }
    ScalingMethod = 0;
}

// The sanitizer build must report a surface the game forgets to free: the leak
// suppressions hide what system libraries keep, never what SDL allocates for the game.
#if defined(__SANITIZE_ADDRESS__)
__attribute__((noinline)) void makeSurfaces(bool keep)
{
    // With keep set, the pointer in s is the sole one held here and is lost on return. Staying out
    // of line puts it in a stack frame that wipeStack can then overwrite.
    for (int k = 0; k < 4; k++) {
        SDL_Surface* s = createImage(16, 16, 0);
        if (!keep)
            SDL_FreeSurface(s);
    }
}

// Overwrites the stack where the forgotten pointers were, so that nothing refers to them.
__attribute__((noinline)) void wipeStack()
{
    // The leak checker treats any pointer still on the stack as a live reference. volatile keeps
    // the compiler from dropping stores that nobody reads.
    volatile char junk[16384];
    for (size_t k = 0; k < sizeof junk; k++)
        junk[k] = 0;
}

// Video is closed first, so that the surfaces from makeSurfaces are what differs between the two
// runs. The leak check happens during exit and replaces status 0 with a failure when it finds
// something.
[[noreturn]] void runAndExit(bool leak)
{
    openHeadlessVideo(16);
    makeSurfaces(leak);
    wipeStack();
    closeHeadlessVideo();
    exit(0);
}

bool exitedCleanly(int status)
{
    // The exit status means something only for a child that exited by itself, so one killed by a
    // signal counts as not clean.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(LeakCheckDeathTest, ASurfaceLeftUnfreedFailsTheSanitizerBuild)
{
    // The threadsafe style starts the test program afresh for the child, so the sanitizer reads
    // LSAN_OPTIONS at its startup; a plain fork would keep the options already parsed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reads the project's suppressions whatever the caller's environment says.
    setenv("LSAN_OPTIONS", "suppressions=" ZESTREL_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0", 1);
    // The run that frees everything is the control: it has to end with 0, or the failure of the
    // leaking run would prove nothing about the surfaces.
    EXPECT_EXIT(runAndExit(false), exitedCleanly, "") << "freed surfaces: nothing to report";
    EXPECT_EXIT(runAndExit(true), [](int status) { return !exitedCleanly(status); },
                "LeakSanitizer: detected memory leaks");
}
#endif

}  // namespace
