// The tutorial page as the player sees it: its text over the title's scrolling layers
// must read on every frame, whatever leaves or clouds scroll behind it.
#include "app/fpshelper.h"
#include "app/screens.h"
#include "app/startup.h"
#include "assets/winqma.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "content/pictures/palette.h"
#include "game/gameloop.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "gfx/veil.h"
#include "input/keyhelper.h"
#include "scenes/gamescreen.h"
#include "scenes/sprites.h"
#include "scenes/tutorial.h"
#include "support/gameworld.h"
#include "support/harness.h"
#include "support/player.h"
#include "support/scaled.h"
#include "support/tempdir.h"
#include "support/textcontrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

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
    runTutorial(0, 0, 1, [&](long) { with = grabPixels(screen); });
    Font small = font, big = fontbig;
    BlankFont blankSmall(small), blankBig(big);
    font = blankSmall.font();
    fontbig = blankBig.font();
    runTutorial(0, 0, 1, [&](long) { without = grabPixels(screen); });
    std::vector<TextLine> lines = linesOf(with, without, SCREEN_W, SCREEN_H);
    ASSERT_EQ(lines.size(), 10u) << "the heading, seven lines of rules, the stage and the key";
    // Each line's ink lies in its row of glyphs, starting in the first glyph at x 72.
    const int tops[] = {50, 90, 102, 114, 126, 138, 150, 162, 182, 202};
    for (size_t i = 0; i < lines.size(); i++) {
        SCOPED_TRACE(i);
        const int glyphH = i == 0 ? fontbig[0]->h : font[0]->h, glyphW = i == 0 ? fontbig[0]->w : font[0]->w;
        EXPECT_GE(lines[i].y0, tops[i]);
        EXPECT_LT(lines[i].y1, tops[i] + glyphH);
        EXPECT_GE(lines[i].x0, 72);
        EXPECT_LT(lines[i].x0, 72 + glyphW);
    }

    // The layers repeat every 640 ticks (layer 0) and 320 ticks (layer 1); two starts
    // put them in different pairings.
    const Rgb cream = pal(C_CREAM), orange = pal(C_ORANGE_0);
    LineContrast measure(lines, relativeLuminance(cream.r, cream.g, cream.b),
                         relativeLuminance(orange.r, orange.g, orange.b));
    for (int start : {0, 333})
        runTutorial(start, 2 * start + 57, 640, [&](long) { measure.look(screen); });
    font = small;
    fontbig = big;
    for (size_t i = 0; i < lines.size(); i++) {
        const TextLine& l = lines[i];
        printf("tutorial line at y %3d..%3d worst contrast %.1f:1\n", l.y0, l.y1, measure.worst()[i]);
        EXPECT_GE(measure.worst()[i], 4.5) << "the line at y " << l.y0;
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
    long misses = -1;
    runTutorial(180, 95, 3, [&](long n) {
        if (n == 3) {
            saveSnapshot("tutorial_scale2x_640x480", fscreen);
            misses = scale2xMisses(screen, fscreen);
        }
    });
    EXPECT_EQ(misses, 0);
    closeGame();
}

namespace {

SDL_Surface* copyOfScreen()
{
    SDL_Surface* c = createImage(SCREEN_W, SCREEN_H, 0);
    blitImage(screen, 0, 0, c);
    return c;
}

// The two pages, each run until a key ends it or the window closes.
struct Page {
    const char* what;
    void (*run)();
};
void tutorialPage() { tutorialScreen(0, 0); }
const Page pages[] = {{"tutorial", tutorialPage}, {"ending", congratScreen}};

}  // namespace

// Left of the text the page shows the title's two layers, layer 0 moved by half the
// ticks since the menu's offset and layer 1 by all of them, and the hippo at (4, 80):
// its right half on drawn frames 1-31, the left half on 32-63, and so on, with its
// sound each time the left half comes up.
TEST_F(Tutorial, TheHippoNodsOverTheScrollingLayersAndSoundsAsItsLeftHalfComesUp)
{
    SDL_Surface* hippo = loadGFX("hippo", 1, 255, 0, 255);
    const int half = hippo->w / 2, o0 = 181, o1 = 95;
    // Left of the veil that the text stands on (it covers the hippo's last columns).
    const int left = 72 - VEIL_MARGIN - VEIL_EDGE;
    std::vector<long> soundAt, wrongAt;
    int sounds = sfxPlays[SFX_HIPPO];
    bool halvesDiffer = false;
    runTutorial(o0, o1, 200, [&](long n) {
        if (sfxPlays[SFX_HIPPO] != sounds) {
            soundAt.push_back(n);
            sounds = sfxPlays[SFX_HIPPO];
        }
        SDL_Surface* shown = copyOfScreen();
        // The next frame draws the whole screen again, so the expected one may go there.
        for (int leftHalf = 0; leftHalf < 2; leftHalf++) {
            drawLoop(menubkg[0], (o0 + int(n) - 1) >> 1);
            drawLoop(menubkg[1], (o1 + 2 * (int(n) - 1)) >> 1);
            SDL_Rect from = { Sint16(leftHalf ? 0 : half), 0, Uint16(half), Uint16(hippo->h) };
            SDL_Rect to = { 4, 80, 0, 0 };
            blitSurface(hippo, &from, screen, &to);
            int d = differing(shown, screen, 0, 0, left, SCREEN_H);
            if (leftHalf == ((n & 32) != 0) && d != 0)
                wrongAt.push_back(n);
            halvesDiffer |= leftHalf == ((n & 32) == 0) && d != 0;
        }
        freeSurface(shown);
    });
    freeSurface(hippo);
    EXPECT_TRUE(halvesDiffer) << "the two halves look alike";
    EXPECT_EQ(wrongAt, std::vector<long>{});
    EXPECT_EQ(soundAt, (std::vector<long>{32, 96, 160}));
}

// Direction keys leave either page up; the action key, start and any other key end it
// in the poll they are typed in, and so does closing the window.
TEST_F(Tutorial, DirectionKeysLeaveEitherPageUpAndAnyOtherKeyOrACloseEndsIt)
{
    struct Case {
        const char* what;
        SDLKey key;      // SDLK_UNKNOWN: the window is closed instead
        bool ends;
    };
    const Case cases[] = {
        {"left",   SDLK_LEFT,   false},
        {"right",  SDLK_RIGHT,  false},
        {"up",     SDLK_UP,     false},
        {"down",   SDLK_DOWN,   false},
        {"action", SDLK_LCTRL,  true},
        {"start",  SDLK_RETURN, true},
        {"a",      SDLK_a,      true},
        {"space",  SDLK_SPACE,  true},
        {"close",  SDLK_UNKNOWN, true},
    };
    for (const Page& page : pages) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(page.what) + ", " + c.what);
            done = 0;
            lastKey = lastKeyTyped = 0;
            const char* seen = "";
            startPlayer([&](uint32_t) {
                long n = playerPolls();
                if (n == 3)
                    seen = activeScreen;
                if (n == 5 && c.key == SDLK_UNKNOWN)
                    pushQuit();
                else if (n == 5)
                    typeKey(c.key);
                if (n == 20)
                    typeKey(SDLK_LCTRL);
                if (n == 40)
                    pushQuit();
            });
            page.run();
            long polls = playerPolls();
            stopPlayer();
            EXPECT_STREQ(seen, page.what);
            EXPECT_EQ(polls, c.ends ? 5 : 20);
        }
    }
    done = 0;
}

// A close already pending skips the ending before its first frame; its tune is still
// loaded and stopped again.
TEST_F(Tutorial, ACloseAlreadyPendingSkipsTheEnding)
{
    fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, SDL_MapRGB(screen->format, 10, 20, 30));
    SDL_Surface* before = copyOfScreen();
    done = 1;
    startPlayer([](uint32_t) {});
    congratScreen();
    long polls = playerPolls();
    stopPlayer();
    done = 0;
    EXPECT_EQ(polls, 0);
    EXPECT_EQ(differing(before, screen, 0, 0, SCREEN_W, SCREEN_H), 0);
    EXPECT_EQ(MP_PlayingMusic(), 0);
    freeSurface(before);
}

// The ending's butterfly comes in from the left edge one pixel a tick, its base stops
// at x 176, and it sways by tcos / 128 across and tsin / 128 of three times the ticks
// up and down, beating its wings every 6 ticks, under the text.
TEST_F(Tutorial, TheEndingsButterflyFliesInAndHoversAboutX176)
{
    SDL_Surface* picture = loadGFX("creditsend", 0, 0, 0, 0);
    const int top = 161;   // below the last line of text
    const long polls[] = {1, 2, 7, 13, 100, 192, 193, 194, 250, 400, 530, 700};
    std::vector<long> wrongAt;
    startPlayer([&](uint32_t) {
        long n = playerPolls();
        if (std::find(std::begin(polls), std::end(polls), n) != std::end(polls)) {
            // The frame on screen shows the state after n - 1 ticks.
            const int k = int(n - 1);
            const int base = std::min(-16 + k, 176);
            const int x = base + (tcos[k & 511] >> 7), y = 176 + (tsin[(3 * k) & 511] >> 7);
            SDL_Surface* e = createImage(SCREEN_W, SCREEN_H, 0);
            blitImage(picture, 0, (240 - picture->h) / 2, e);
            blitImage(stripFrame(butterflyBlocks, (k / 6) & 1), x, y, e);
            if (differing(screen, e, 0, top, SCREEN_W, SCREEN_H - top) != 0)
                wrongAt.push_back(n);
            freeSurface(e);
        }
        if (n == polls[std::size(polls) - 1])
            typeKey(SDLK_LCTRL);
    });
    congratScreen();
    stopPlayer();
    freeSurface(picture);
    EXPECT_EQ(wrongAt, std::vector<long>{});
}

// The ending starts the title tune in place of what played, looping, and stops it when
// it ends; without a tune to load it runs silent and ends all the same.
TEST_F(Tutorial, TheEndingPlaysTheTitleTuneAndStopsIt)
{
    MP_VolumeMusic(MP_MAX_VOLUME);
    for (bool loads : {true, false}) {
        SCOPED_TRACE(loads ? "the tune loads" : "no music archive");
        std::unique_ptr<TempWorkDir> bare;
        if (!loads) {
            // A folder with the pictures but no music.
            closeArchives();
            bare = std::make_unique<TempWorkDir>("tutorial_test_no_music");
            bare->linkFromRun("data/gfx.qma");
            openArchives();
        }
        ModPlugFile* other = loadMusic(3);
        if (loads) {
            ASSERT_NE(other, nullptr);
        }
        MP_PlayMusic(other, -1);
        int playing = -1, loops = 0;
        ModPlugFile* hooked = nullptr;
        startPlayer([&](uint32_t) {
            if (playerPolls() == 3) {
                playing = MP_PlayingMusic();
                hooked = mp_music.load();
                loops = mpLoops.load();
                typeKey(SDLK_LCTRL);
            }
        });
        congratScreen();
        stopPlayer();
        EXPECT_EQ(playing, loads ? 1 : 0);
        if (loads) {
            EXPECT_NE(hooked, other);
            EXPECT_EQ(loops, -1);
        }
        EXPECT_EQ(MP_PlayingMusic(), 0);
        EXPECT_EQ(mp_music.load(), nullptr);
        stopMusic(other);
        if (!loads) {
            closeArchives();
            bare.reset();
            openArchives();
        }
    }
}
