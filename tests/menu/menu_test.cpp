#include "app/screens.h"
#include "app/startup.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "game/gameloop.h"
#include "game/levels.h"
#include "game/savegame.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "menu/menu.h"
#include "store/hiscores.h"
#include "support/drawn.h"
#include "support/harness.h"
#include "support/player.h"
#include "support/program.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

// The whole program from start-up to exit, as a player drives it: splash screens, the
// title menu by keys and by mouse, games started from it and the way back, and closing
// the window anywhere.
namespace {

// y of a click on list item k (0 NEW GAME .. 4 EXIT), inside its 18-pixel band.
int itemY(int k)
{
    return 104 + 18 * k + 9;
}

TEST(TitleMenu, SplashScreensThenTheTitleWithTheCreditsMoving)
{
    ScratchFolder dir("menu_test_title");
    std::set<int> splashSeen;
    int firstIdx = -1, secondIdx = -1, firstDx = -1, secondDx = -1;
    const char* lastActive = "";
    int maxLayer[3] = {-100000, -100000, -100000};
    Script s;
    s.watch([&] {
         if (!on("menu"))
             splashSeen.insert(currentScreen);
         lastActive = activeScreen;
         // Each layer's counter wraps at twice the layer's width.
         for (int k = 0; k < 3; k++)
             maxLayer[k] = std::max(maxLayer[k], layerCounter[k] - 2 * menubkg[k]->w);
     })
        .toTitle()
        // The credits line opens with 41 spaces; by tick 770 its text is on the strip.
        .then("first title snapshot", [] { return menuTicks >= 770; }, [&] {
            EXPECT_EQ(workflow, MENU_TITLE);
            firstIdx = scrollidx;
            firstDx = scrolldx;
            saveSnapshot("menu_title_a_320x240");
        })
        .then("second title snapshot", [] { return menuTicks >= 790; }, [&] {
            secondIdx = scrollidx;
            secondDx = scrolldx;
            saveSnapshot("menu_title_b_320x240");
            typeKey(SDLK_RETURN);   // no saved game: NEW GAME
        })
        .at("menu", [] {
            EXPECT_EQ(workflow, MENU_NEW_GAME);
            saveSnapshot("menu_list_320x240");
            typeKey(SDLK_UP);   // wraps to EXIT
            // The last character's last phase: the next tick starts the text over.
            scrollidx = scrollmax - 1;
            scrolldx = SCROLL_PHASES - 1;
        })
        .then("a few ticks later", [] { return true; }, [] {
            EXPECT_EQ(scrollidx, 0);
            EXPECT_LT(scrolldx, 8);
        })
        .at("menu", [] {
            EXPECT_EQ(workflow, MENU_EXIT);
            typeKey(SDLK_RETURN);
        });
    EXPECT_EQ(runProgram(s), 0);
    EXPECT_TRUE(s.finished()) << s.pending();
    EXPECT_EQ(splashSeen, (std::set<int>{0, 1}));
    // 20 ticks: one character and four pixels further along.
    EXPECT_EQ(secondIdx * 16 + secondDx - (firstIdx * 16 + firstDx), 20);
    EXPECT_GT(firstIdx, 41);
    EXPECT_STREQ(lastActive, "menu");
    for (int k = 0; k < 3; k++)
        EXPECT_LT(maxLayer[k], 0) << k;
}

TEST(TitleMenu, KeysMoveAroundTheListWithOneSoundEach)
{
    struct Move {
        SDLKey key;
        int workflow;   // after the key
        int sounds;     // menu_control sounds it plays
    };
    // Each run starts on the title page with no saved game and ends on EXIT.
    const std::vector<Move> runs[] = {
        {
            {SDLK_DOWN,   MENU_NEW_GAME, 1},   // the title opens the list at NEW GAME
            {SDLK_UP,     MENU_EXIT,     1},   // NEW GAME wraps up to EXIT
            {SDLK_RIGHT,  MENU_NEW_GAME, 1},   // EXIT wraps on to NEW GAME
            {SDLK_RIGHT,  MENU_CONTINUE, 1},
            {SDLK_LEFT,   MENU_NEW_GAME, 1},
            {SDLK_SPACE,  MENU_NEW_GAME, 0},   // any other key does nothing
            {SDLK_DOWN,   MENU_CONTINUE, 1},
            {SDLK_DOWN,   MENU_HISCORES, 1},
            {SDLK_DOWN,   MENU_OPTIONS,  1},
            {SDLK_DOWN,   MENU_EXIT,     1},
        },
        {
            {SDLK_SPACE,  MENU_TITLE,    0},
            {SDLK_LEFT,   MENU_EXIT,     1},   // the title opens the list at EXIT
        },
    };
    ScratchFolder dir("menu_test_keys");
    for (const std::vector<Move>& moves : runs) {
        int before = 0;
        Script s;
        s.toTitle();
        for (size_t i = 0; i < moves.size(); i++) {
            s.at("menu", [&, i] {
                if (i > 0) {
                    SCOPED_TRACE(i - 1);
                    EXPECT_EQ(workflow, moves[i - 1].workflow);
                    EXPECT_EQ(sfxPlays[SFX_MENU_CONTROL] - before, moves[i - 1].sounds);
                }
                before = sfxPlays[SFX_MENU_CONTROL];
                typeKey(moves[i].key);
            });
        }
        s.at("menu", [&] {
            EXPECT_EQ(workflow, moves.back().workflow);
            EXPECT_EQ(sfxPlays[SFX_MENU_CONTROL] - before, moves.back().sounds);
            before = sfxPlays[SFX_SELECT_OPTION];
            typeKey(SDLK_LCTRL);   // EXIT with the action key
        });
        EXPECT_EQ(runProgram(s), 0);
        EXPECT_TRUE(s.finished()) << s.pending();
        EXPECT_EQ(sfxPlays[SFX_SELECT_OPTION] - before, 1);
    }
}

TEST(TitleMenu, TheMouseSelectsAndConfirmsThroughAScaledWindow)
{
    ScratchFolder dir("menu_test_mouse");
    int sounds = 0;
    Script s;
    s.toTitle()
        .at("menu", [] { saveSnapshot("menu_title_640x480", fscreen); }, 30)
        .click("menu", 160, 95)   // y 95 is above NEW GAME's row but truncates into it
        .at("menu", [&] {
            EXPECT_EQ(workflow, MENU_NEW_GAME);
            sounds = sfxPlays[SFX_MENU_CONTROL];
            clickAt(160, itemY(2));
        })
        .at("menu", [&] {
            EXPECT_EQ(workflow, MENU_HISCORES);
            EXPECT_EQ(sfxPlays[SFX_MENU_CONTROL], sounds + 1);
            // Below the list (y 195) no item is hit: the click stays an action and
            // confirms the selected item, as a second click on it does.
            clickAt(160, 195);
        })
        .at("hiscores", [&] {
            EXPECT_EQ(sfxPlays[SFX_MENU_CONTROL], sounds + 1);
            saveSnapshot("menu_hiscores_640x480", fscreen);
            clickAt(20, 20);   // anywhere: back to the list
        }, 40)
        .at("menu", [] {
            EXPECT_EQ(workflow, MENU_HISCORES);
            clickAt(160, itemY(3));
        })
        .at("menu", [] { clickAt(160, itemY(3)); })
        .at("options", [] { clickAt(100, 190); })   // BACK TO MENU selected ...
        .at("options", [] { clickAt(100, 190); })   // ... and confirmed
        .at("menu", [] {
            EXPECT_EQ(workflow, MENU_OPTIONS);
            clickAt(160, itemY(4));
        })
        .at("menu", [] { clickAt(160, itemY(4)); });
    EXPECT_EQ(runProgram(s, {"-s2x"}), 0);
    EXPECT_TRUE(s.finished()) << s.pending();
}

// The table as drawn: each name at x 48, each score at x 192 with at least five digits,
// zero-padded, one row every 18 pixels from y 48.
TEST(TitleMenu, HiscorePageAtOneToOne)
{
    ScratchFolder dir("menu_test_hiscores");
    const char* const names[HISCORE_COUNT] = {"ANNA", "BO", "CYRIL", "DAG", "EVE", "FINN", "GRETA", "HAL", "IDA", "JO"};
    const int scores[HISCORE_COUNT] = {123456, 98765, 9000, 4321, 800, 555, 70, 42, 9, 3};
    loadHiscores(1);
    for (int i = 0; i < HISCORE_COUNT; i++) {
        memset(hiscores[i].name, 0, sizeof hiscores[i].name);
        strcpy(hiscores[i].name, names[i]);
        hiscores[i].kind = HISCORE_PLAYER;
        hiscores[i].score = scores[i];
    }
    ASSERT_EQ(saveBuffer(), 0);
    int rowsShown = 0, unpaddedShown = 0, shiftedShown = 0;
    Script s;
    s.toTitle()
        .key("menu", SDLK_LEFT)   // EXIT
        .key("menu", SDLK_UP)
        .key("menu", SDLK_UP)     // HISCORES
        .key("menu", SDLK_RETURN)
        .at("hiscores", [&] {
            EXPECT_EQ(hsRank, -1);
            saveSnapshot("menu_hiscores_320x240");
            for (int i = 0; i < HISCORE_COUNT; i++) {
                SCOPED_TRACE(i);
                const int y = 48 + 18 * i;
                char padded[16], plain[16];
                snprintf(padded, sizeof padded, "%05d", scores[i]);
                snprintf(plain, sizeof plain, "%d", scores[i]);
                rowsShown += textDrawnAt(names[i], 48, y, fontbig) && textDrawnAt(padded, 192, y, fontbig);
                unpaddedShown += strcmp(padded, plain) != 0 && textDrawnAt(plain, 192, y, fontbig);
                shiftedShown += textDrawnAt(names[i], 49, y, fontbig) || textDrawnAt(padded, 192, y + 1, fontbig);
            }
            typeKey(SDLK_RETURN);
        }, 40)
        .at("menu", [] {
            EXPECT_EQ(workflow, MENU_HISCORES);
            pushQuit();
        });
    EXPECT_EQ(runProgram(s), 0);
    EXPECT_TRUE(s.finished()) << s.pending();
    EXPECT_EQ(rowsShown, HISCORE_COUNT);
    EXPECT_EQ(unpaddedShown, 0);
    EXPECT_EQ(shiftedShown, 0);
}

TEST(TitleMenu, NewGameRunsTheTutorialAndAStageThenComesBackToTheTitle)
{
    ScratchFolder dir("menu_test_newgame");
    int layer0 = -1;
    bool stageZero = false;
    Script s;
    s.toTitle()
        .key("menu", SDLK_RETURN)
        .at("menu", [&] {
            EXPECT_EQ(workflow, MENU_NEW_GAME);
            layer0 = layerCounter[0];
            typeKey(SDLK_RETURN);
        })
        .at("tutorial", [] {
            EXPECT_EQ(curMusic, MUSIC_TITLE);
            typeKey(SDLK_LCTRL);
        }, 20)
        .at("play", [&] {
            stageZero = currentSource == levels;
            typeKey(SDLK_RETURN);   // pause
        }, 20)
        .key("pause", SDLK_UP, 20)  // EXIT
        .key("pause", SDLK_LCTRL)
        .at("menu", [] {
            // The title page, the credits from their start, the title music.
            EXPECT_EQ(workflow, MENU_TITLE);
            EXPECT_LT(scrollidx, 2);
            EXPECT_EQ(curMusic, MUSIC_TITLE);
            EXPECT_EQ(escape, 0);
            EXPECT_EQ(done, 0);
            typeKey(SDLK_UP);
        })
        .key("menu", SDLK_RETURN);   // EXIT
    EXPECT_EQ(runProgram(s), 0);
    EXPECT_TRUE(s.finished()) << s.pending();
    EXPECT_GT(layer0, 0);
    EXPECT_TRUE(stageZero);
}

TEST(TitleMenu, ContinueStartsAtTheSavedStage)
{
    ScratchFolder dir("menu_test_continue");
    ASSERT_EQ(saveGame(7), 0);
    bool savedStage = false;
    Script s;
    s.toTitle()
        .key("menu", SDLK_LCTRL)
        .at("menu", [] {
            EXPECT_EQ(workflow, MENU_CONTINUE);   // the saved game is offered first
            EXPECT_EQ(saved, 7);
            typeKey(SDLK_LCTRL);
        })
        .at("play", [&] {
            savedStage = currentSource == levels + 7 * LEVEL_RECORD_SIZE;
            pushQuit();
        }, 20);
    EXPECT_EQ(runProgram(s), 0);
    EXPECT_TRUE(s.finished()) << s.pending();
    EXPECT_TRUE(savedStage);
}

// The last stage solved by the replay: the ending, the name, and the hiscore page with
// the new row blinking; start leaves it for the list with HISCORES selected.
TEST(TitleMenu, ANewHiscoreOpensTheHiscorePageWithItsRowBlinking)
{
    ScratchFolder dir("menu_test_newhiscore");
    loadHiscores(1);
    for (int i = 0; i < HISCORE_COUNT; i++) {
        hiscores[i].score = 10 - i;
        hiscores[i].kind = HISCORE_PLAYER;   // kept as they are when the table is read
    }
    strcpy(hiscores[0].name, CHEAT_EASY);   // the replay key works
    ASSERT_EQ(saveBuffer(), 0);
    int lastStage = -1;
    bool shown = false, hidden = false;
    int rank = -1;
    Script s;
    s.watch([&] {
         if (on("hiscores") && rank >= 0) {
             // The new row comes and goes with the blink; the others stay.
             (blinkHidden() ? hidden : shown) = true;
         }
     })
        .then("level file loaded", [] { return levelCount > 0; }, [&] {
            lastStage = levelCount - 1;
            saveGame(lastStage);
        })
        .toTitle()
        .key("menu", SDLK_RETURN)   // CONTINUE
        .key("menu", SDLK_RETURN)
        .at("play", [] { typeKey(SDLK_x, KMOD_LSHIFT); }, 2)
        .key("ending", SDLK_SPACE, 30)
        .key("name", SDLK_RETURN, 30)
        .at("hiscores", [&] {
            EXPECT_EQ(workflow, -MENU_HISCORES);
            rank = hsRank;
            EXPECT_GE(rank, 0);
        })
        .at("hiscores", [] { saveSnapshot("menu_hiscores_new_row_320x240"); }, 8)
        .key("hiscores", SDLK_RETURN, 40)
        .at("menu", [] {
            EXPECT_EQ(workflow, MENU_HISCORES);
            EXPECT_EQ(hsRank, -1);
            pushQuit();
        });
    EXPECT_EQ(runProgram(s), 0);
    EXPECT_TRUE(s.finished()) << s.pending();
    ASSERT_GE(rank, 0);
    EXPECT_STREQ(hiscores[rank].name, "A");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hidden);
}

// A close request ends the program promptly from every screen, through the normal
// shut-down, and no later screen opens.
TEST(TitleMenu, ClosingTheWindowEndsTheProgramFromEveryScreen)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, SDLKey>> keys;   // typed on the way there
        const char* closeOn;
    };
    const Case cases[] = {
        {"title",    {},                                                       "menu"},
        {"list",     {{"menu", SDLK_DOWN}},                                    "menu"},
        {"hiscores", {{"menu", SDLK_LEFT}, {"menu", SDLK_UP}, {"menu", SDLK_UP},
                      {"menu", SDLK_RETURN}},                                  "hiscores"},
        {"options",  {{"menu", SDLK_LEFT}, {"menu", SDLK_UP}, {"menu", SDLK_RETURN}}, "options"},
        {"keys",     {{"menu", SDLK_LEFT}, {"menu", SDLK_UP}, {"menu", SDLK_RETURN},
                      {"options", SDLK_RETURN}},                               "keys"},
        {"tutorial", {{"menu", SDLK_RETURN}, {"menu", SDLK_RETURN}},           "tutorial"},
        {"play",     {{"menu", SDLK_RETURN}, {"menu", SDLK_RETURN}, {"tutorial", SDLK_SPACE}}, "play"},
        {"pause",    {{"menu", SDLK_RETURN}, {"menu", SDLK_RETURN}, {"tutorial", SDLK_SPACE},
                      {"play", SDLK_RETURN}},                                  "pause"},
    };
    ScratchFolder dir("menu_test_close");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> after;
        bool closed = false;
        Script s;
        s.watch([&] {
            if (closed && (after.empty() || after.back() != activeScreen))
                after.push_back(activeScreen);
        });
        s.toTitle();
        for (const auto& [page, sym] : c.keys)
            s.key(page, sym, 10);
        s.at(c.closeOn, [&] {
            closed = true;
            pushQuit();
        }, 10);
        EXPECT_EQ(runProgram(s), 0);
        EXPECT_TRUE(s.finished()) << s.pending();
        EXPECT_LE(playerPolls() - s.pollsAtFinish, 3);
        EXPECT_LE(after.size(), 1u);   // nothing opens after the close
    }
}

TEST(TitleMenu, ClosingTheWindowDuringTheNoticeSkipsTheMenu)
{
    ScratchFolder dir("menu_test_close_splash");
    bool menuShown = false;
    Script s;
    s.watch([&] { menuShown |= on("menu"); })
        .then("the notice", [] { return currentScreen == 1; }, nullptr, [] { typeKey(SDLK_LCTRL); })
        .then("a while later", [] { return true; }, [] { pushQuit(); });
    s.gap = 30;
    EXPECT_EQ(runProgram(s), 0);
    EXPECT_TRUE(s.finished()) << s.pending();
    EXPECT_FALSE(menuShown);
    EXPECT_EQ(currentScreen, 2);
    EXPECT_LE(playerPolls() - s.pollsAtFinish, 2);
}

}  // namespace
