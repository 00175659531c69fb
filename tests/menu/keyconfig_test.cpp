#include "game/gameloop.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "menu/keyconfig.h"
#include "menu/menu.h"
#include "menu/options.h"
#include "support/harness.h"
#include "support/player.h"
#include "support/program.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The key dialog in the whole program: redefining the six keys, refusals, pad buttons,
// cancelling with a click, a close request in the middle, and the new keys in force
// after a restart.
namespace {

struct Mapping {
    int start, left, right, up, down, action;
};

Mapping current()
{
    return {START_KEY, LEFT_KEY, RIGHT_KEY, UP_KEY, DOWN_KEY, JUMP_KEY};
}

bool operator==(const Mapping& a, const Mapping& b)
{
    return a.start == b.start && a.left == b.left && a.right == b.right && a.up == b.up &&
           a.down == b.down && a.action == b.action;
}

std::ostream& operator<<(std::ostream& out, const Mapping& m)
{
    return out << m.start << "," << m.left << "," << m.right << "," << m.up << "," << m.down << "," << m.action;
}

const Mapping defaults = {SDLK_RETURN, SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_LCTRL};

// The options page, then CONFIGURE KEYS.
Script& toDialog(Script& s)
{
    return toOptions(s).key("options", SDLK_RETURN, 12);
}

// Six keys, one at a time once the dialog's start-up delay has run out.
void giveKeys(Script& s, const std::vector<SDLKey>& keys)
{
    for (SDLKey k : keys)
        s.key("keys", k, 12);
}

void pushPadButton(int button)
{
    SDL_Event e = {};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.type = SDL_JOYBUTTONDOWN;
    e.jbutton.button = Uint8(button);
    e.jbutton.state = SDL_PRESSED;
    SDL_PushEvent(&e);
}

TEST(KeyDialog, NewKeysAreSavedAndInForceAfterARestart)
{
    ScratchFolder dir("keyconfig_test_redefine");
    const Mapping wasd = {SDLK_q, SDLK_a, SDLK_d, SDLK_w, SDLK_s, SDLK_e};
    {
        SCOPED_TRACE("redefine");
        Script s;
        toDialog(s).at("keys", [] { saveSnapshot("keys_dialog_320x240"); }, 12);
        giveKeys(s, {SDLK_q, SDLK_a, SDLK_d, SDLK_w, SDLK_s, SDLK_e});
        s.at("options", [&] {
             EXPECT_EQ(current(), wasd);
             EXPECT_EQ(cfgIndex, ROW_KEYS);
             typeKey(SDLK_w);   // up from the first row: BACK TO MENU
         }, 12)
            // The action key went up in the same poll it was taken, so its next release
            // is only "any key" and confirms nothing.
            .key("options", SDLK_e, 12)
            .at("options", [] {
                EXPECT_EQ(cfgIndex, ROW_BACK);
                typeKey(SDLK_e);
            }, 12)
            .at("menu", [&] {
                EXPECT_EQ(workflow, MENU_OPTIONS);
                pushQuit();
            });
        EXPECT_EQ(runProgram(s), 0);
        EXPECT_TRUE(s.finished()) << s.pending();
        std::string text = dir.read("zestrel.cfg");
        for (const char* line : {"k_start=q\n", "k_left=a\n", "k_right=d\n", "k_up=w\n", "k_down=s\n", "k_jump=e\n"})
            EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
    {
        SCOPED_TRACE("restart: the menu answers the new keys");
        Script s;
        s.toTitle()
            .key("menu", SDLK_s)   // down: NEW GAME
            .at("menu", [] {
                EXPECT_EQ(workflow, MENU_NEW_GAME);
                typeKey(SDLK_DOWN);   // no longer a control
            })
            .at("menu", [] {
                EXPECT_EQ(workflow, MENU_NEW_GAME);
                typeKey(SDLK_w);
            })
            .at("menu", [] {
                EXPECT_EQ(workflow, MENU_EXIT);
                typeKey(SDLK_q);   // start
            });
        EXPECT_EQ(runProgram(s), 0);
        EXPECT_TRUE(s.finished()) << s.pending();
        EXPECT_EQ(current(), wasd);
    }
    {
        SCOPED_TRACE("the default keys again, through the dialog");
        Script s;
        s.toTitle()
            .key("menu", SDLK_a)   // EXIT
            .key("menu", SDLK_w)   // OPTIONS
            .key("menu", SDLK_q)
            .key("options", SDLK_q, 12);
        giveKeys(s, {SDLK_RETURN, SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_LCTRL});
        s.at("options", [] {
             EXPECT_EQ(current(), defaults);
             EXPECT_EQ(cfgStatus, 0);
             pushQuit();
         }, 12);
        EXPECT_EQ(runProgram(s), 0);
        EXPECT_TRUE(s.finished()) << s.pending();
    }
}

TEST(KeyDialog, RefusesTakenKeysIgnoresPadButtonsAndTakesTheLastKeyOfTheDelay)
{
    ScratchFolder dir("keyconfig_test_refuse");
    Script s;
    toOptions(s)
        .at("options", [] { typeKey(SDLK_RETURN); }, 12)
        .at("keys", [] { typeKey(SDLK_b); }, 2)    // inside the 10-tick delay ...
        .at("keys", [] { typeKey(SDLK_n); }, 0)    // ... the last key pressed counts
        .at("keys", [] {
            EXPECT_EQ(cfgStep, 1);
            EXPECT_EQ(START_KEY, SDLK_n);
            typeKey(SDLK_n);   // taken by start just now
        }, 12)
        .at("keys", [] {
            EXPECT_EQ(cfgStep, 1);
            EXPECT_EQ(cfgUsed, 1);
            EXPECT_EQ(LEFT_KEY, -1);
            saveSnapshot("keys_dialog_refused_320x240");
            pushPadButton(2);
        }, 12)
        .at("keys", [] {
            EXPECT_EQ(cfgStep, 1);   // a pad button gives nothing
            typeKey(SDLK_LEFT);
        }, 12)
        .at("keys", [] {
            EXPECT_EQ(cfgStep, 2);
            EXPECT_EQ(cfgUsed, 0);   // the refusal goes with the next key taken
            EXPECT_EQ(LEFT_KEY, SDLK_LEFT);
        }, 12);
    // Escape may be the up key; pause keeps it as well.
    giveKeys(s, {SDLK_RIGHT, SDLK_ESCAPE, SDLK_DOWN, SDLK_LCTRL});
    s.at("options", [] {
        EXPECT_EQ(UP_KEY, SDLK_ESCAPE);
        EXPECT_EQ(PAUSE_KEY, SDLK_ESCAPE);
        EXPECT_EQ(JUMP_KEY, SDLK_LCTRL);
        pushQuit();
    }, 12);
    s.gap = 1;
    EXPECT_EQ(runProgram(s), 0);
    EXPECT_TRUE(s.finished()) << s.pending();
}

TEST(KeyDialog, AClickCancelsItAndGivesTheOldKeysBack)
{
    ScratchFolder dir("keyconfig_test_cancel");
    Script s;
    toDialog(s);
    giveKeys(s, {SDLK_z, SDLK_x});
    s.at("keys", [] {
         EXPECT_EQ(START_KEY, SDLK_z);
         EXPECT_EQ(RIGHT_KEY, -1);
         clickAt(160, 120);
     }, 12)
        .at("options", [] {
            EXPECT_EQ(current(), defaults);
            EXPECT_EQ(cfgChanged, 0);
            typeKey(SDLK_UP);
        }, 12)
        .key("options", SDLK_RETURN, 12)   // BACK TO MENU: nothing changed, nothing written
        .at("menu", [] { pushQuit(); });
    EXPECT_EQ(runProgram(s), 0);
    EXPECT_TRUE(s.finished()) << s.pending();
    EXPECT_FALSE(dir.exists("zestrel.cfg"));
}

TEST(KeyDialog, ACloseRequestInTheMiddleEndsTheProgramWithTheOldKeys)
{
    ScratchFolder dir("keyconfig_test_close");
    Script s;
    toDialog(s);
    giveKeys(s, {SDLK_z, SDLK_x, SDLK_c});
    s.at("keys", [] {
        saveSnapshot("keys_dialog_640x480", fscreen);
        pushQuit();
    }, 12);
    EXPECT_EQ(runProgram(s, {"-s2x"}), 0);
    EXPECT_TRUE(s.finished()) << s.pending();
    EXPECT_LE(playerPolls() - s.pollsAtFinish, 2);
    EXPECT_EQ(current(), defaults);
    EXPECT_FALSE(dir.exists("zestrel.cfg"));
}

}  // namespace
