#include "app/random.h"
#include "app/screens.h"
#include "app/startup.h"
#include "audio/music.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levels.h"
#include "game/pausemenu.h"
#include "game/queues.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "scenes/sprites.h"
#include "store/hiscores.h"
#include "support/drawn.h"
#include "support/gameworld.h"
#include "support/harness.h"
#include "support/player.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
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
        gameSeed(5);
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
    const Case cases[] = {
        {"back to the game",  {SDLK_LCTRL},                                   1, 3, false, false},
        {"undo the pick",     {SDLK_DOWN, SDLK_LCTRL},                        0, 3, true,  false},
        {"restart the level", {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN},            0, 2, true,  false},
        {"exit wraps upward", {SDLK_UP, SDLK_LCTRL},                          1, 3, false, true},
        {"down from exit wraps to back", {SDLK_UP, SDLK_DOWN, SDLK_LCTRL},    1, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        MenuPlayer player;
        player.menuKeys = c.keys;
        player.snapshot = c.keys.size() == 1;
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
            EXPECT_NEAR(double(player.timeLeftAfter), double(player.timeLeftBefore), 100.0);
        }
    }
}

// The y of an item's row, for the marker and for clicks.
int itemTop(int item)
{
    return pauseTitle->h + 16 + 32 * item;
}

TEST_F(PauseMenu, DisabledItemsAreSkippedByKeysAndClicks)
{
    // Right after the start nothing can be undone or restarted: down goes to AUTO RESOLVE.
    struct Case {
        const char* what;
        std::vector<int> actions;   // > 0 a key symbol, < 0 a click on item -(n + 1)
        int markedAfterFirst;       // the item the marker shows after the first action
        bool replayStarts;
        int lives;
    };
    const Case cases[] = {
        {"down reaches auto resolve",       {SDLK_DOWN, SDLK_LCTRL},                    PAUSE_AUTO_RESOLVE, true, 3},
        // A click on a disabled item selects the enabled one above it, here BACK TO GAME,
        // and never the disabled item itself (confirmed, RESTART would cost a life).
        {"a click on restart selects back", {-(PAUSE_RESTART + 1), SDLK_LCTRL},         PAUSE_BACK, false, 3},
        {"a second click confirms",
         {-(PAUSE_AUTO_RESOLVE + 1), -(PAUSE_AUTO_RESOLVE + 1)},                        PAUSE_AUTO_RESOLVE, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        size_t next = 0, closedAfter = 0;
        bool replayed = false, opened = false;
        int polls = 0, marked = -1;
        startPlayer([&](uint32_t) {
            replayed |= autoResolving != 0;
            if (on("pause")) {
                opened = true;
                if (next == 1)
                    for (int item = 0; item < PAUSE_ITEMS; item++)
                        if (textDrawnAt(">", 0, itemTop(item) + 8, fontbig))
                            marked = item;
                if (next < c.actions.size()) {
                    int a = c.actions[next++];
                    if (a > 0)
                        typeKey(SDLKey(a));
                    else
                        clickAt(100, itemTop(-a - 1) + 10);
                }
            } else if (on("play") && !opened && polls++ == 1) {
                typeKey(SDLK_RETURN);
            } else if (on("play") && opened) {
                if (closedAfter == 0)
                    closedAfter = next;
                if (polls++ > 5)
                    pushQuit();
            }
        });
        run(4, 0, 0);
        stopPlayer();
        EXPECT_EQ(marked, c.markedAfterFirst);
        EXPECT_EQ(closedAfter, c.actions.size()) << "the menu closed after this many actions";
        EXPECT_EQ(replayed, c.replayStarts);
        EXPECT_EQ(lives, c.lives);
    }
}

int fruitsOnBoard()
{
    int n = 0;
    for (auto& row : currentLevel)
        for (int cell : row)
            n += cell != 0;
    return n;
}

// UNDO puts back the board and the move count, recounts the fruits (the pick emptied a
// cell), keeps the points the pick scored, and cannot be chosen again until a new pick
// has been applied.
TEST_F(PauseMenu, UndoPutsTheBoardBackKeepsTheScoreAndIsThenDisabled)
{
    int phase = 0, column = -1, row = -1;
    int countAtStart = -1, countAfterPick = -1, scoreAfterPick = -1;
    int countAfterUndo = -1, fruitsAfterUndo = -1, scoreAfterUndo = -1, movesAfterUndo = -1;
    int enabledAfterUndo[PAUSE_ITEMS] = {}, enabledAfterNextPick[PAUSE_ITEMS] = {};
    size_t typed = 0;
    bool askedUndo = false;
    std::vector<SDLKey> keys;
    startPlayer([&](uint32_t) {
        if (playerPolls() > 20000) {
            pushQuit();
            return;
        }
        if (on("pause")) {
            if (typed == 0) {
                pauseEnabledItems(phase == 2 ? enabledAfterUndo : enabledAfterNextPick);
                keys = phase == 1 ? std::vector<SDLKey>{SDLK_DOWN, SDLK_LCTRL} : std::vector<SDLKey>{SDLK_LCTRL};
            }
            if (typed < keys.size())
                typeKey(keys[typed++]);
            return;
        }
        typed = 0;
        if (!on("play")) {
            pushQuit();   // a pick solved the stage after all
        } else if (phase == 0) {
            // A fruit of value 1 or 2 vanishes when picked.
            for (int r = 0; r < BOARD_ROWS && column < 0; r++)
                for (int c = 0; c < BOARD_COLS && column < 0; c++)
                    if (currentLevel[r][c] == 1 || currentLevel[r][c] == 2) {
                        column = c;
                        row = r;
                    }
            if (countAtStart < 0)
                countAtStart = currentCount;
            if (stepToward(column, row))
                phase = 1;
        } else if (phase == 1 && !askedUndo && boardIdle() && curEject == 0 && movesUsed == 1) {
            countAfterPick = currentCount;
            scoreAfterPick = score;
            typeKey(SDLK_RETURN);   // open; down to UNDO, action
            askedUndo = true;
        } else if (phase == 1 && askedUndo) {
            countAfterUndo = currentCount;
            fruitsAfterUndo = fruitsOnBoard();
            scoreAfterUndo = score;
            movesAfterUndo = movesUsed;
            typeKey(SDLK_RETURN);   // open again, look, back
            phase = 2;
        } else if (phase == 2 && boardIdle() && curEject == 0) {
            if (stepToward(column, row))
                phase = 3;
        } else if (phase == 3 && boardIdle() && curEject == 0 && movesUsed == 1) {
            typeKey(SDLK_RETURN);
            phase = 4;
        } else if (phase == 4) {
            pushQuit();
        }
    });
    // One pick cannot solve a stage whose solution takes three.
    int level = 1;
    while (countSolutionSteps(levels + level * LEVEL_RECORD_SIZE) < 3)
        level++;
    run(level, 0, 0);
    stopPlayer();
    ASSERT_GE(column, 0);
    EXPECT_EQ(phase, 4);
    EXPECT_LT(countAfterPick, countAtStart);
    EXPECT_EQ(countAfterUndo, countAtStart);
    EXPECT_EQ(fruitsAfterUndo, countAtStart);
    EXPECT_GT(scoreAfterPick, 0);
    EXPECT_EQ(scoreAfterUndo, scoreAfterPick);
    EXPECT_EQ(movesAfterUndo, 0);
    EXPECT_EQ(enabledAfterUndo[PAUSE_UNDO], 0);
    EXPECT_EQ(enabledAfterNextPick[PAUSE_UNDO], 1);
}

// AUTO RESOLVE can be used once a game, and as often as wanted in easy mode.
TEST_F(PauseMenu, AutoResolveStaysAvailableInEasyModeOnly)
{
    for (bool easy : {false, true}) {
        SCOPED_TRACE(easy ? "easy mode" : "no cheat");
        freshGame();
        loadHiscores(0);
        if (easy)
            strcpy(hiscores[3].name, CHEAT_EASY);
        int opened = 0;
        size_t typed = 0;
        int enabledNextStage[PAUSE_ITEMS] = {};
        const unsigned char* firstStage = nullptr;
        startPlayer([&](uint32_t) {
            if (!firstStage && on("play"))
                firstStage = currentSource;
            if (playerPolls() > 20000) {
                pushQuit();
            } else if (on("play") && opened == 0) {
                typeKey(SDLK_RETURN);
                opened = 1;
            } else if (on("pause") && opened == 1 && typed < 2) {
                typeKey(typed++ == 0 ? SDLK_DOWN : SDLK_LCTRL);   // AUTO RESOLVE
            } else if (on("play") && opened == 1 && currentSource != firstStage && !autoResolving) {
                typeKey(SDLK_RETURN);
                opened = 2;
            } else if (on("pause") && opened == 2) {
                pauseEnabledItems(enabledNextStage);
                pushQuit();
                opened = 3;
            }
        });
        run(4, 0, 0);
        stopPlayer();
        EXPECT_EQ(opened, 3);
        EXPECT_EQ(enabledNextStage[PAUSE_AUTO_RESOLVE], easy ? 1 : 0);
    }
}

// Each RESTART LEVEL costs a life; the one that takes the last life ends the game, with
// the game-over screen and no lose screen.
TEST_F(PauseMenu, RestartOnTheLastLifeEndsTheGame)
{
    std::vector<std::string> screens;
    int restarts = 0;
    size_t typed = 0;
    bool picked = false;
    startPlayer([&](uint32_t) {
        if (screens.empty() || screens.back() != activeScreen)
            screens.push_back(activeScreen);
        if (playerPolls() > 20000) {
            pushQuit();
        } else if (on("play")) {
            typed = 0;
            if (!picked) {
                int column = 0;
                while (column < BOARD_COLS - 1 && currentLevel[BOARD_ROWS - 1][column] == 0)
                    column++;
                picked = stepToward(column, BOARD_ROWS - 1);
            } else if (boardIdle() && curEject == 0 && movesUsed > 0) {
                typeKey(SDLK_RETURN);
            }
        } else if (on("pause")) {
            // BACK TO GAME, UNDO LAST MOVE, RESTART LEVEL.
            const SDLKey keys[] = {SDLK_DOWN, SDLK_DOWN, SDLK_LCTRL};
            if (typed < 3)
                typeKey(keys[typed++]);
            if (typed == 3) {
                restarts++;
                typed++;
                picked = false;
            }
        } else if (on("gameover") && playerPolls() % 30 == 0) {
            typeKey(SDLK_SPACE);
        } else if (on("name") && playerPolls() % 30 == 0) {
            typeKey(SDLK_RETURN);
        } else if (on("continue") && playerPolls() % 30 == 0) {
            typeKey(SDLK_RIGHT);
        }
    });
    run(4, 0, 0);
    stopPlayer();
    EXPECT_EQ(restarts, START_LIVES);
    EXPECT_LE(lives, 0);
    EXPECT_EQ(std::count(screens.begin(), screens.end(), "lose"), 0);
    EXPECT_EQ(std::count(screens.begin(), screens.end(), "gameover"), 1);
    EXPECT_EQ(screens.back(), "continue");
}

// EXIT leaves the game at once even while the old tune is still fading out before the
// new stage's tune. The audio device is paused, so the fade never ends by itself; should
// the game wait for it anyway, the player turns the music off after two seconds of ticks,
// which ends the change, so the test still finishes.
TEST_F(PauseMenu, ExitDuringAMusicChangeLeavesAtOnce)
{
    strcpy(hiscores[2].name, CHEAT_EASY);
    curMusic = 0;
    SDL_PauseAudio(1);
    bool skipped = false, waited = false, opened = false;
    size_t typed = 0;
    long confirmedAt = -1;
    startPlayer([&](uint32_t) {
        if (!skipped && on("play")) {
            typeKey(SDLK_x, KMOD_LSHIFT);   // stage 12 solved: stage 13 changes the tune
            skipped = true;
        } else if (on("play") && musicChanging && !opened) {
            typeKey(SDLK_RETURN);
            opened = true;
        } else if (on("pause") && typed < 2) {
            typeKey(typed++ == 0 ? SDLK_UP : SDLK_LCTRL);   // EXIT
            if (typed == 2)
                confirmedAt = playerPolls();
        } else if (confirmedAt >= 0 && playerPolls() - confirmedAt == 120) {
            waited = true;
            MP_VolumeMusic(0);
        } else if (playerPolls() > 40000) {
            pushQuit();
        }
    });
    run(11, 0, 0);
    long pollsAfter = playerPolls() - confirmedAt;
    stopPlayer();
    SDL_PauseAudio(0);
    MP_VolumeMusic(MP_MAX_VOLUME);
    ASSERT_GE(confirmedAt, 0) << "the menu never opened during the change";
    EXPECT_FALSE(waited);
    EXPECT_LE(pollsAfter, 1);
    EXPECT_EQ(escape, 1);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(MP_PlayingMusic());
}

}  // namespace
