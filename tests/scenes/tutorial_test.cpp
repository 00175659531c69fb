// The tutorial page as the player sees it: its text over the title's scrolling layers
// must read on every frame, whatever leaves or clouds scroll behind it.
#include "content/pictures/palette.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "scenes/tutorial.h"
#include "support/gameworld.h"
#include "support/harness.h"
#include "support/player.h"
#include "support/textcontrast.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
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
    runTutorial(180, 95, 3, [](long n) {
        if (n == 3)
            saveSnapshot("tutorial_scale2x_640x480", fscreen);
    });
    closeGame();
}
