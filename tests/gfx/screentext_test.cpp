#include "app/screens.h"
#include "game/gameloop.h"
#include "game/levelend.h"
#include "game/levels.h"
#include "game/savegame.h"
#include "gfx/gfx_sdl.h"
#include "menu/menu.h"
#include "support/harness.h"
#include "support/player.h"
#include "support/program.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// Every screen that shows text, through every way the game can show a frame: the whole
// program, driven by keys, once per scaler switch, with a snapshot of each screen as the
// player sees it (the 640x480 display when a scaler runs). The snapshots,
// snapshots/text_<screen>_<mode>.bmp, are for a person to read: letters that merge,
// look alike or are cut off show up only to the eye.
namespace {

struct Mode {
    const char* name;
    const char* option;
};
const Mode modes[] = {
    {"x1",         "-x1"},
    {"zoom2",      "-x2"},
    {"scale2x",    "-s2x"},
    {"scanline2x", "-sl2"},
    {"bilinear2",  "-bl2"},
};

// Every screen the walk below snapshots, in the order it meets them.
const char* const screens[] = {
    "logo", "notice", "title", "menu", "options", "keys", "hiscores", "tutorial", "game",
    "pause", "tally", "lose", "gameover", "name", "continue", "ending",
};

// The title page's frame on screen was drawn a tick before the poll; at 16 of every 64
// ticks it is in the half where blinking texts show.
bool blinkShown()
{
    return (menuTicks & 63) == 16;
}

// Script steps that walk the whole program and snapshot each screen once.
struct Walk {
    std::string mode;
    std::set<std::string> taken;
    Script s;

    std::function<void()> shot(const char* screen)
    {
        return [this, screen] {
            saveSnapshot("text_" + std::string(screen) + "_" + mode, ScalingMethod ? fscreen : nullptr);
            taken.insert(screen);
        };
    }
    // Types up on the title list until the item is selected.
    Walk& select(int item)
    {
        s.then("select " + std::to_string(item), [item] { return on("menu") && workflow == item; },
               nullptr, [] { typeKey(SDLK_UP); });
        return *this;
    }
    // Waits for the screen, snapshots it after settle polls, and types a key.
    Walk& look(const char* page, const char* screen, int settle, SDLKey key)
    {
        auto snap = shot(screen);
        s.at(page, [snap, key] {
            snap();
            typeKey(key);
        }, settle);
        return *this;
    }
    // In play: the level's time runs out on the next tick.
    Walk& timeUp()
    {
        s.at("play", [] { endTime = currentTime; }, 30);
        return *this;
    }
    // The pause menu's AUTO RESOLVE (up from BACK wraps to EXIT, then up once more),
    // and the tally once all its lines show.
    Walk& autoSolve(bool snapTally)
    {
        s.key("play", SDLK_RETURN, 30).key("pause", SDLK_UP, 20).key("pause", SDLK_UP).key("pause", SDLK_LCTRL);
        auto snap = shot("tally");
        s.then("the tally's lines", [] { return on("tally") && tallyPhase >= 120; }, [snap, snapTally] {
            if (snapTally)
                snap();
        });
        return *this;
    }

    explicit Walk(std::string m) : mode(std::move(m))
    {
        // The maker's logo slides in for a few seconds and then rests.
        auto logo = shot("logo");
        s.then("the logo at rest", [] { return currentScreen != 0 || playerPolls() >= 300; }, [logo] {
            if (currentScreen == 0)
                logo();
        });
        s.then("the notice", [] { return currentScreen == 1; }, nullptr, [] { typeKey(SDLK_LCTRL); });
        look("", "notice", 40, SDLK_LCTRL);   // the splash screens leave the name empty
        s.then("the title page with the credits", [] { return on("menu") && menuTicks >= 800 && blinkShown(); },
               shot("title"), [] {
            if (!on("menu"))
                typeKey(SDLK_LCTRL);   // past the notice
        });
        s.key("menu", SDLK_RETURN, 4);   // the list opens at NEW GAME
        s.then("the list", [] { return on("menu") && workflow == MENU_NEW_GAME && blinkShown(); }, shot("menu"));
        select(MENU_OPTIONS);
        s.key("menu", SDLK_RETURN);
        look("options", "options", 12, SDLK_RETURN);   // CONFIGURE KEYS
        auto keys = shot("keys");
        s.at("keys", keys, 12);
        for (SDLKey k : {SDLK_RETURN, SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_LCTRL})
            s.key("keys", k, 12);   // the keys they were
        s.key("options", SDLK_UP, 12).key("options", SDLK_RETURN);   // BACK TO MENU
        select(MENU_HISCORES);
        s.key("menu", SDLK_RETURN);
        look("hiscores", "hiscores", 40, SDLK_RETURN);
        select(MENU_NEW_GAME);
        s.key("menu", SDLK_RETURN);
        look("tutorial", "tutorial", 90, SDLK_LCTRL);
        s.at("play", shot("game"), 90);
        s.key("play", SDLK_RETURN, 4);
        look("pause", "pause", 40, SDLK_LCTRL);   // BACK
        autoSolve(true);
        // Stage 2: three lives lost to the clock, with a score that makes the table.
        timeUp();
        look("lose", "lose", 40, SDLK_SPACE);
        timeUp();
        s.key("lose", SDLK_SPACE, 40);
        s.at("play", [] { score = 54321; endTime = currentTime; }, 30);
        look("gameover", "gameover", 40, SDLK_SPACE);
        look("name", "name", 40, SDLK_RETURN);
        look("continue", "continue", 40, SDLK_RIGHT);   // no: the game ends
        // The last stage, continued from a saved game and solved by the replay. The menu
        // comes back on the hiscore table with the new name; a key leaves it.
        s.then("a saved last stage", [] { return on("menu"); }, [] { saveGame(levelCount - 1); },
               [] { typeKey(SDLK_LCTRL); });
        select(MENU_CONTINUE);
        s.key("menu", SDLK_RETURN);
        autoSolve(false);
        s.at("ending", shot("ending"), 90);
        s.then("the window closed", [] { return false; }, nullptr, [] { pushQuit(); });
        s.limit = 80000;
    }
};

TEST(ScreenText, EveryScreenThroughEveryScaler)
{
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        ScratchFolder dir(std::string("screentext_test_") + m.name);
        Walk walk(m.name);
        runProgram(walk.s, {m.option});
        for (const char* screen : screens)
            EXPECT_TRUE(walk.taken.count(screen)) << screen << " was never shown; " << walk.s.pending();
    }
}

}  // namespace
