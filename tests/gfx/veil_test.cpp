// The pages whose small text stands on the veil over the title's scrolling layers, as
// the player sees them in the whole program: every line of the options page and of the
// key dialog must read on every frame of a whole turn of the layers. (The tutorial's
// page is measured the same way in its own test.)
#include "content/pictures/palette.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "menu/menu.h"
#include "support/harness.h"
#include "support/player.h"
#include "support/program.h"
#include "support/textcontrast.h"

#include <gtest/gtest.h>

#include <cstdio>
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

}  // namespace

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
