/*
 * Plays the real game with scripted input to check the pause menu. Each test hands startPlayer a
 * callback that gets called on every input poll. It watches activeScreen, types keys or clicks,
 * and finally pushes a quit so that run returns. The checks then compare what the callback
 * recorded, or the game's own globals, with a table of cases. Because those globals outlive a run,
 * freshGame comes before each case and stopPlayer after it.
 */
#include "app/startup.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levels.h"
#include "game/pausemenu.h"
#include "game/queues.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "scenes/sprites.h"
#include "store/hiscores.h"
#include "support/gameworld.h"
#include "support/harness.h"
#include "support/player.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

const GameWorld* world = static_cast<GameWorld*>(
    ::testing::AddGlobalTestEnvironment(new GameWorld("pausemenu_test")));

bool on(const char* screen)
{
    return strcmp(activeScreen, screen) == 0;
}

// The live board is indexed by row and column, the level source by a flat offset with
// LEVEL_ROW_BYTES per row, so cell (2, 3) is compared with byte 2 * LEVEL_ROW_BYTES + 3.
bool boardIsStart()
{
    for (int r = 0; r < BOARD_ROWS; r++)
        for (int c = 0; c < BOARD_COLS; c++)
            if (currentLevel[r][c] != currentSource[LEVEL_ROW_BYTES * r + c])
                return false;
    return true;
}

// Picks the first fruit of the bottom row, waits for the board to rest, opens the menu
// and types the given keys there one poll at a time; then closes the window once back
// in play (or straight away when the game has ended).
struct MenuPlayer {
    std::vector<SDLKey> menuKeys;
    bool snapshot = false;
    // Runs from 0 to 3 and never back: pick a fruit, wait for rest, use the menu, quit.
    int phase = 0;
    size_t typed = 0;
    int enabledSeen[PAUSE_ITEMS] = {};
    // Minus one matches no expected count, so a run that never gets back from the menu fails the
    // checks.
    int movesAfter = -1, livesAfter = -1;
    bool startBoardAfter = false;
    uint32_t timeLeftBefore = 0, timeLeftAfter = 0;
    long menuOpenPolls = 0;

    void operator()(uint32_t)
    {
        if (phase == 0 && on("play")) {
            int column = 0;
            // The search stops at the last column even if that is empty too, which keeps the index
            // on the board.
            while (column < BOARD_COLS - 1 && currentLevel[BOARD_ROWS - 1][column] == 0)
                column++;
            // Asked again on each poll until it reports true; only then does the wait for a
            // resting board begin.
            if (stepToward(column, BOARD_ROWS - 1))
                phase = 1;
        } else if (phase == 1 && on("play") && boardIdle() && curEject == 0) {
            // Taken just before the menu key, so the difference from timeLeftAfter spans the whole
            // stay in the menu.
            timeLeftBefore = endTime - currentTime;
            typeKey(SDLK_RETURN);
            phase = 2;
        } else if (phase == 2 && on("pause")) {
            // Polls 1 to 599 return below; the 600th types the first key and each later poll one
            // more. The enabled flags are read on the first poll, before any key can change them.
            if (menuOpenPolls++ == 0)
                pauseEnabledItems(enabledSeen);
            if (menuOpenPolls < 600)   // ten seconds with the menu open
                return;
            // No key has been typed yet, so the picture shows the menu as it opened.
            if (snapshot && typed == 0)
                saveSnapshot("pause_menu_320x240");
            if (typed < menuKeys.size())
                typeKey(menuKeys[typed++]);
        } else if (phase == 2 && !on("pause")) {
            // Any screen other than the menu counts as having left it, so this also records when
            // the exit item ends the game. It relies on the menu being up by the poll after the
            // Return key.
            movesAfter = movesUsed;
            livesAfter = lives;
            startBoardAfter = boardIsStart();
            timeLeftAfter = endTime - currentTime;
            phase = 3;
        } else if (phase == 3) {
            pushQuit();
        }
    }
};

class PauseMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshGame();
        loadHiscores(0);
        // A fixed seed makes the random draws repeat from run to run.
        srand(5);
    }
    void TearDown() override { stopPlayer(); }
};

TEST_F(PauseMenu, EachItemDoesWhatItSays)
{
    struct Case {
        const char* what;
        std::vector<SDLKey> keys;
        int moves, lives;
        bool startBoard, gameEnds;
    };
    // One pick has been made before the menu opens, so going back keeps 1 move, undo returns to 0,
    // and restart also gives 0 but costs one of the 3 lives. One step up from the first item lands
    // on the last.
    const Case cases[] = {
        {"back to the game",  {SDLK_LCTRL},                                   1, 3, false, false},
        {"undo the pick",     {SDLK_DOWN, SDLK_LCTRL},                        0, 3, true,  false},
        {"restart the level", {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN},            0, 2, true,  false},
        {"exit wraps upward", {SDLK_UP, SDLK_LCTRL},                          1, 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        MenuPlayer player;
        player.menuKeys = c.keys;
        // Only the first case has a single key, so the picture is taken once.
        player.snapshot = c.keys.size() == 1;
        // Passed by reference, since the results have to land in this object and not in a copy.
        startPlayer(std::ref(player));
        run(4, 0, 0);
        stopPlayer();
        EXPECT_EQ(player.enabledSeen[PAUSE_UNDO], 1);
        EXPECT_EQ(player.enabledSeen[PAUSE_RESTART], 1);
        if (c.gameEnds) {
            EXPECT_EQ(escape, 1);
            EXPECT_EQ(done, 0);
            continue;
        }
        EXPECT_EQ(player.movesAfter, c.moves);
        EXPECT_EQ(player.livesAfter, c.lives);
        EXPECT_EQ(player.startBoardAfter, c.startBoard);
        // Ten seconds with the menu open cost no time (a restart starts the clock afresh).
        if (c.lives == START_LIVES) {
            // Going back and undo are both held to this; the restart case, with 2 lives, is left
            // out.
            EXPECT_NEAR(double(player.timeLeftAfter), double(player.timeLeftBefore), 100.0);
        }
    }
}

TEST_F(PauseMenu, DisabledItemsAreSkippedByKeysAndClicks)
{
    // Right after the start nothing can be undone or restarted: down goes to AUTO RESOLVE.
    struct Case {
        const char* what;
        // The extra 1 lets item 0 be written as a click, as a plain minus sign would leave it 0.
        // Decoding with -a - 1 gives the item back: item 2 is stored as -3, and 3 - 1 = 2.
        std::vector<int> actions;   // > 0 a key symbol, < 0 a click on item -(n + 1)
        bool replayStarts;
    };
    const Case cases[] = {
        {"down reaches auto resolve",           {SDLK_DOWN, SDLK_LCTRL},        true},
        {"a click on restart selects back",     {-(PAUSE_RESTART + 1), SDLK_LCTRL}, false},
        {"a second click confirms",             {-(PAUSE_AUTO_RESOLVE + 1), -(PAUSE_AUTO_RESOLVE + 1)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        size_t next = 0;
        bool replayed = false;
        int polls = 0;
        startPlayer([&](uint32_t) {
            // Collected over all polls, so a replay counts even if it is over before the quit.
            replayed |= autoResolving != 0;
            // True on the second poll in play only. The counter moves on while next is still 0, so
            // Return is not typed twice.
            if (on("play") && next == 0 && polls++ == 1) {
                typeKey(SDLK_RETURN);
            } else if (on("pause") && next < c.actions.size()) {
                int a = c.actions[next++];
                if (a > 0)
                    typeKey(SDLKey(a));
                else
                    clickAt(100, pauseTitle->h + 16 + 32 * (-a - 1) + 10);
            } else if (on("play") && next == c.actions.size()) {
                // Waits a few polls in play after the last action, so a replay has time to show in
                // autoResolving before the quit.
                if (polls++ > 5)
                    pushQuit();
            }
        });
        run(4, 0, 0);
        stopPlayer();
        EXPECT_EQ(replayed, c.replayStarts);
    }
}

}  // namespace
