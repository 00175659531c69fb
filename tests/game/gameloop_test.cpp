#include "app/random.h"
#include "app/screens.h"
#include "app/startup.h"
#include "app/sysclock.h"
#include "app/translation.h"
#include "assets/winqma.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levelend.h"
#include "game/levels.h"
#include "game/pausemenu.h"
#include "game/queues.h"
#include "game/savegame.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "scenes/bganims.h"
#include "scenes/sprites.h"
#include "store/hiscores.h"
#include "support/drawn.h"
#include "support/gameworld.h"
#include "support/harness.h"
#include "support/player.h"
#include "support/tempdir.h"

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Registered during static initialisation, so the environment is in place before RUN_ALL_TESTS.
// GoogleTest owns and deletes the object; this pointer only gives tests access to its directory.
const GameWorld* world = static_cast<GameWorld*>(
    ::testing::AddGlobalTestEnvironment(new GameWorld("gameloop_test")));

bool on(const char* screen)
{
    return strcmp(activeScreen, screen) == 0;
}

class GameLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshGame();
        curMusic = 0;
        lastKey = lastKeyTyped = 0;
        memset(sfxPlays, 0, sizeof sfxPlays);
        loadHiscores(0);
        MP_VolumeMusic(MP_MAX_VOLUME);
        gameSeed(7);
    }
    void TearDown() override { stopPlayer(); }
};

// Steps of a level's stored solution.
std::vector<std::pair<int, int>> solutionOf(int level)
{
    // level counts from 0. The boards come first in a record and the picks follow as column, row
    // byte pairs, so step 2 sits at LEVEL_BOARD_BYTES + 4 and + 5.
    const unsigned char* record = levels + level * LEVEL_RECORD_SIZE;
    std::vector<std::pair<int, int>> steps;
    for (int s = 0; s < countSolutionSteps(record); s++)
        steps.push_back({record[LEVEL_BOARD_BYTES + 2 * s], record[LEVEL_BOARD_BYTES + 2 * s + 1]});
    return steps;
}

// Plays level's stored solution with the keys, then closes the window once the next
// stage has started (or after limit polls).
struct SolvingPlayer {
    int level;
    std::vector<std::pair<int, int>> steps;
    // Index of the pick being worked on; it equals steps.size() once the whole solution has been
    // entered.
    size_t next = 0;
    // Record of the stage being played. Stages are told apart by this address, so a different
    // currentSource means the game has moved on.
    const unsigned char* startSource = nullptr;
    bool sawTally = false;
    int scoreBeforeTally = -1;

    explicit SolvingPlayer(int l) : level(l), steps(solutionOf(l)) {}
    void operator()(uint32_t)
    {
        // Taken at the first poll because run selects the stage after this object has been built.
        if (!startSource)
            startSource = currentSource;
        // The poll cap ends a run in which the solution fails to solve the stage; the checks after
        // run then report it instead of the test hanging.
        if (currentSource != startSource || playerPolls() > 40000) {
            pushQuit();
            return;
        }
        // The jumping lion marks the solved stage. The score is kept once, at the first sight of
        // it, so that the bonuses can be measured as a difference.
        if (curLionAnim == LION_JUMP && !sawTally) {
            sawTally = true;
            scoreBeforeTally = score;
        }
        // Picks wait for a resting board, since the stored solution assumes that the effects of
        // one pick have finished before the next.
        if (paused || autoResolving || !boardIdle() || next >= steps.size())
            return;
        // The same cell stays the goal over several polls while the cursor travels; only a true
        // result counts the step as done.
        if (stepToward(steps[next].first, steps[next].second))
            next++;
    }
};

// The first stage whose stored solution has at least picks picks.
int stageWithPicks(int picks)
{
    // Returns the lowest index that qualifies, or -1 if none does. Callers that assert a result
    // above 0 also rule out stage 0, which opens with the tutorial.
    for (int level = 0; level < levelCount; level++)
        if (countSolutionSteps(levels + level * LEVEL_RECORD_SIZE) >= picks)
            return level;
    return -1;
}

TEST_F(GameLoop, PlayingTheStoredSolutionWithTheKeysSolvesTheStageAndSavesTheNext)
{
    const int level = stageWithPicks(3);
    ASSERT_GT(level, 0);
    SolvingPlayer player(level);
    startPlayer(std::ref(player));
    run(level, 0, 0);
    stopPlayer();
    EXPECT_EQ(player.next, player.steps.size());
    EXPECT_TRUE(player.sawTally);
    // Bonuses: 3 lives (30) and a perfect move count (200) on top of the time left.
    EXPECT_GE(score - player.scoreBeforeTally, 230);
    EXPECT_EQ(currentSource, levels + (level + 1) * LEVEL_RECORD_SIZE);
    // The saved value is the index of the stage to continue at, hence one above the stage just
    // solved.
    EXPECT_EQ(loadGame(), level + 1);
    EXPECT_EQ(lives, START_LIVES);
}

// Watches a level left alone: the lion's sleep, the hurry beeps, the lose screen.
struct IdlePlayer {
    long sleptAt = -1, wokeAt = -1;
    int idleBeforeSleep = -1, idleAtSleep = -1;
    std::vector<long> snores;   // the poll that first sees each sleep sound
    int lastSnores = 0;
    int lastIdle = -1;          // the idle count the poll before
    std::vector<long> beeps;
    int lastBeeps = 0;
    long firstBeepLeftMs = -1;
    bool answeredLoseScreen = false;
    void operator()(uint32_t)
    {
        if (lives == START_LIVES) {
            if (curLionAnim == LION_SLEEP && sleptAt < 0) {
                sleptAt = playerPolls();
                idleBeforeSleep = lastIdle;
                idleAtSleep = sleepTime;
            }
            if (sleptAt > 0 && wokeAt < 0 && curLionAnim == LION_WAKE)
                wokeAt = playerPolls();
            for (; lastSnores < sfxPlays[SFX_TAMBIK_SLEEP]; lastSnores++)
                snores.push_back(playerPolls());
            lastIdle = sleepTime;
        }
        if (sfxPlays[SFX_TIMER_LAST_10_SEC] != lastBeeps) {
            lastBeeps = sfxPlays[SFX_TIMER_LAST_10_SEC];
            beeps.push_back(playerPolls());
            if (firstBeepLeftMs < 0)
                firstBeepLeftMs = long(endTime - currentTime);
        }
        if (lives == START_LIVES - 1 && !answeredLoseScreen) {
            answeredLoseScreen = true;
            typeKey(SDLK_SPACE);
        } else if (answeredLoseScreen && lives == START_LIVES - 1 && currentTime + 100000 < endTime) {
            pushQuit();   // the next attempt has started with its full time
        }
    }
};

TEST_F(GameLoop, AStageLeftAloneIsLostOnTimeWithTheHurryBeepsAndASleepingLion)
{
    IdlePlayer player;
    startPlayer(std::ref(player));
    run(1, 0, 0);
    stopPlayer();
    EXPECT_TRUE(player.answeredLoseScreen);
    EXPECT_EQ(lives, START_LIVES - 1);
    // Asleep on the 1000th idle tick exactly: the poll of the next tick is the first to
    // see it, with the count at 1000 and 999 the tick before.
    EXPECT_EQ(player.sleptAt, LION_SLEEP_TICKS + 1);
    EXPECT_EQ(player.idleBeforeSleep, LION_SLEEP_TICKS - 1);
    EXPECT_EQ(player.idleAtSleep, LION_SLEEP_TICKS);
    // One sleep: a snore as it starts, the first pass of six frames and three of two
    // (12 steps, the first within 10 ticks), then one every four passes of two frames
    // (80 ticks) while 124, 120, ..., 4 passes are left; it wakes 4 passes after the last.
    // A sleep restarted on a later tick would snore again and stretch the sleep.
    ASSERT_EQ(player.snores.size(), 32u);
    EXPECT_EQ(player.snores[0], player.sleptAt);
    EXPECT_GT(player.snores[1] - player.snores[0], 11 * LION_STEP_TICKS);
    EXPECT_LE(player.snores[1] - player.snores[0], 12 * LION_STEP_TICKS);
    for (size_t k = 2; k < player.snores.size(); k++)
        EXPECT_EQ(player.snores[k] - player.snores[k - 1], 8 * LION_STEP_TICKS) << "snore " << k;
    EXPECT_EQ(player.wokeAt - player.snores.back(), 8 * LION_STEP_TICKS);
    EXPECT_EQ(sfxPlays[SFX_TAMBIK_SLEEP], 32) << "the count stays past 1000: no second sleep";
    ASSERT_GE(player.beeps.size(), 9u);
    EXPECT_LE(player.firstBeepLeftMs, HURRY_MS);
    EXPECT_GT(player.firstBeepLeftMs, HURRY_MS - 20);
    for (size_t k = 1; k < player.beeps.size(); k++)
        EXPECT_EQ(player.beeps[k] - player.beeps[k - 1], HURRY_TICKS + 1) << "beep " << k;
}

TEST_F(GameLoop, AClickOnACellMovesTheCursorThereAndPicks)
{
    struct Click {
        const char* what;
        int x, y;
        int picks;        // 1 when the click starts a pick
        int column, row;  // the cursor afterwards
    };
    const Click clicks[] = {
        {"a board cell picks it",     16 + 16 * 2 + 5, 64 + 16 * 9 + 3, 1, 2, 9},
        {"left of the board",         15,              100,             0, 4, 5},
        {"above the board",           40,              63,              0, 4, 5},
        {"the target board",          200,             100,             0, 4, 5},
        {"column 8, next to the board", 16 + 16 * 8,   100,             0, 4, 5},
        {"below the board",           40,              64 + 16 * 10,    0, 4, 5},
        {"the last cell",             16 + 16 * 8 - 1, 64 + 16 * 10 - 1, 1, 7, 9},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.what);
        freshGame();
        int seenAction = -1, seenX = -1, seenY = -1;
        int phase = 0;
        startPlayer([&](uint32_t) {
            if (phase == 0) {
                clickAt(c.x, c.y);
                phase = 1;
            } else if (phase == 1) {
                seenAction = curAction;
                seenX = cursorX;
                seenY = cursorY;
                pushQuit();
                phase = 2;
            }
        });
        run(1, 0, 0);
        stopPlayer();
        EXPECT_EQ(seenAction > 0, c.picks == 1);
        EXPECT_EQ(seenX, c.column);
        EXPECT_EQ(seenY, c.row);
    }
}

void setCheatName(int rank, const char* name)
{
    // strncpy pads only as far as its limit of 8, so clearing the field first removes any longer
    // tail of the old name.
    memset(hiscores[rank].name, 0, sizeof hiscores[rank].name);
    strncpy(hiscores[rank].name, name, 8);
}

TEST_F(GameLoop, CheatNamesInTheHiscoreTableChangeTheRulesOfEveryAttempt)
{
    struct Case {
        const char* what;
        const char* names[2];
        uint32_t levelTime;
        // Expected skipX: 1 lets the skip key work, -1 does not.
        int skipAllowed;
        int sets;   // -1: random
    };
    const Case cases[] = {
        {"no cheat",           {nullptr, nullptr},   LEVEL_TIME_MS,      -1, -1},
        {"slow timer",         {CHEAT_SLOW, nullptr}, SLOW_LEVEL_TIME_MS, -1, -1},
        {"easy mode",          {CHEAT_EASY, nullptr}, LEVEL_TIME_MS,      1,  -1},
        {"first sprite sets",  {CHEAT_FIRST_SET, nullptr}, LEVEL_TIME_MS, -1, 0},
        {"second sprite sets", {CHEAT_SECOND_SET, nullptr}, LEVEL_TIME_MS, -1, 1},
        {"the later set wins", {CHEAT_FIRST_SET, CHEAT_SECOND_SET}, LEVEL_TIME_MS, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        loadHiscores(0);
        // The names go to ranks 4 and 5. In the last case both set cheats are present, and the one
        // at rank 5 is expected to win.
        for (int k = 0; k < 2; k++)
            if (c.names[k])
                setCheatName(4 + k, c.names[k]);
        uint32_t seenTime = 0;
        int seenSkip = 0, seenSets[3] = {-1, -1, -1};
        startPlayer([&](uint32_t) {
            // A zero seenTime doubles as the mark that nothing has been sampled yet, so the values
            // come from the first poll alone.
            if (seenTime == 0) {
                seenTime = endTime - currentTime;
                seenSkip = skipX;
                seenSets[0] = curBlock;
                seenSets[1] = curBirdsBlock;
                seenSets[2] = curFlowersBlock;
                pushQuit();
            }
        });
        run(1, 0, 0);
        stopPlayer();
        // The tolerance in milliseconds covers the time that passes between starting the clock and
        // the first poll.
        EXPECT_NEAR(double(seenTime), double(c.levelTime), 40.0);
        EXPECT_EQ(seenSkip, c.skipAllowed);
        // Without a set cheat the blocks are drawn at random and cannot be predicted; with one,
        // all three kinds of sprite must use the same set.
        if (c.sets >= 0) {
            for (int set : seenSets)
                EXPECT_EQ(set, c.sets);
        }
    }
}

// Easy mode's skip key replays the stored solution; the closes the window once the next
// stage has started.
struct SkippingPlayer {
    const unsigned char* startSource = nullptr;
    int skips = 0;
    void operator()(uint32_t)
    {
        if (!startSource)
            startSource = currentSource;
        if (currentSource != startSource || playerPolls() > 40000) {
            pushQuit();
        } else if (skips == 0) {
            // Sent once, on the first poll. From then on the player only watches for the change of
            // stage.
            typeKey(SDLK_x, KMOD_LSHIFT);
            skips++;
        }
    }
};

TEST_F(GameLoop, TheSkipKeyOfEasyModeReplaysTheStoredSolutionToTheTarget)
{
    // Has to be in the table before run, which works out the cheats when an attempt starts.
    setCheatName(2, CHEAT_EASY);
    int level = stageWithPicks(3);
    SkippingPlayer player;
    startPlayer(std::ref(player));
    run(level, 0, 0);
    stopPlayer();
    EXPECT_EQ(currentSource, levels + (level + 1) * LEVEL_RECORD_SIZE);
    EXPECT_EQ(loadGame(), level + 1);
}

TEST_F(GameLoop, AutoResolveChosenInTheMiddleOfAMorphStillReachesTheTarget)
{
    int level = stageWithPicks(3);
    ASSERT_GT(level, 0);
    auto steps = solutionOf(level);
    // Pick a cell the solution does not start with, then ask for the replay while it morphs.
    int phase = 0;
    const unsigned char* startSource = nullptr;
    int menuKeys = 0;
    startPlayer([&](uint32_t) {
        if (!startSource)
            startSource = currentSource;
        if (currentSource != startSource || playerPolls() > 40000) {
            pushQuit();
            return;
        }
        if (phase == 0) {
            // A fruit at the cursor's home cell's column, bottom row: always present.
            if (stepToward(steps.back().first, steps.back().second))
                phase = 1;
        } else if (phase == 1 && curTrans > 0) {
            // A positive curTrans means that cells are still changing, which is the moment this
            // test needs.
            typeKey(SDLK_RETURN);   // pause while the pick still morphs
            phase = 2;
        } else if (phase == 2 && paused) {
            // BACK TO GAME, UNDO (off while morphing), RESTART, AUTO RESOLVE.
            const SDLKey keys[] = {SDLK_DOWN, SDLK_DOWN, SDLK_LCTRL};
            // One key per poll. The menu opens on BACK TO GAME; the first DOWN passes over the
            // disabled UNDO to RESTART, the second reaches AUTO RESOLVE, and LCTRL chooses it.
            // Were UNDO enabled, the same keys would choose RESTART.
            typeKey(keys[menuKeys++]);
            // Leaving phase 2 after the third key also keeps menuKeys inside the array.
            if (menuKeys == 3)
                phase = 3;
        }
    });
    run(level, 0, 0);
    stopPlayer();
    EXPECT_EQ(phase, 3);
    EXPECT_EQ(currentSource, levels + (level + 1) * LEVEL_RECORD_SIZE);
    EXPECT_EQ(canSolve, 0);   // once a game, outside easy mode
}

TEST_F(GameLoop, TheTuneChangesEveryTwelveStagesAndTheChangeNeverFreezesTheGame)
{
    struct Case {
        const char* what;
        int volume;
    };
    const Case cases[] = {
        {"the old tune fades out first", MP_MAX_VOLUME},
        {"music volume 0 cannot fade",   0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        curMusic = 0;
        loadHiscores(0);
        setCheatName(2, CHEAT_EASY);
        MP_VolumeMusic(c.volume);
        // Collects curMusic only when it differs from the last entry, so the result is the order
        // of tunes and not one entry per poll.
        std::vector<int> tunes;
        bool changing = false, skipped = false;
        uint32_t began = SDL_GetTicks(), took = 0;
        startPlayer([&](uint32_t) {
            // The fade runs on the audio thread in real time: let the game wait for it at
            // about the pace of a real tick, so the level's time does not run out meanwhile.
            if (musicChanging)
                SDL_Delay(1);
            if (tunes.empty() || tunes.back() != curMusic)
                tunes.push_back(curMusic);
            // Latched, because musicChanging is set only for a while and is clear again by the end
            // of a successful run.
            changing = changing || musicChanging;
            if (!skipped) {
                typeKey(SDLK_x, KMOD_LSHIFT);
                skipped = true;
            }
            // Stage 13 plays once the new tune has started (or after a long wait).
            bool settled = curMusic == 2 && !musicChanging && currentSource == levels + 12 * LEVEL_RECORD_SIZE;
            took = SDL_GetTicks() - began;
            // The time limit turns a change that never completes into a failed check on took.
            if (settled || took > 20000)
                pushQuit();
        });
        // Index 11 is the twelfth stage. Solving it leads to index 12, the first stage that uses
        // tune 2.
        run(11, 0, 0);
        stopPlayer();
        EXPECT_EQ(tunes, (std::vector<int>{1, 2}));
        // With volume 0 the changing state must not be seen at all, as there is no fade to wait
        // for.
        EXPECT_EQ(changing, c.volume > 0);
        EXPECT_LT(took, 20000u);
    }
    MP_VolumeMusic(MP_MAX_VOLUME);
}

// The old tune's fade takes about three seconds on the audio thread. A close request in
// the middle of it ends the game at once, as it does in play, instead of after the fade
// with the game going on meanwhile. The audio device is paused, so the fade never ends
// by itself; should the game wait anyway, the player turns the music off after two
// seconds of ticks, which ends the change, so the test still finishes.
TEST_F(GameLoop, ClosingTheWindowDuringAMusicChangeEndsTheGameAtOnce)
{
    setCheatName(2, CHEAT_EASY);
    SDL_PauseAudio(1);
    bool skipped = false, waited = false;
    long closedAt = -1;
    startPlayer([&](uint32_t) {
        if (!skipped) {
            typeKey(SDLK_x, KMOD_LSHIFT);   // stage 12 solved: stage 13 changes the tune
            skipped = true;
        } else if (musicChanging && closedAt < 0) {
            pushQuit();
            closedAt = playerPolls();
        } else if (closedAt >= 0 && playerPolls() - closedAt == 120) {
            waited = true;
            MP_VolumeMusic(0);
        } else if (playerPolls() > 40000) {
            pushQuit();
        }
    });
    run(11, 0, 0);
    long ticksAfterClose = playerPolls() - closedAt;
    stopPlayer();
    SDL_PauseAudio(0);
    ASSERT_GE(closedAt, 0) << "the tune never changed";
    EXPECT_FALSE(waited);
    EXPECT_LE(ticksAfterClose, 1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(MP_PlayingMusic());
}

TEST_F(GameLoop, ClosingTheWindowEndsTheGameFromPlayAndFromThePauseMenu)
{
    for (bool fromPause : {false, true}) {
        SCOPED_TRACE(fromPause ? "pause menu" : "play");
        freshGame();
        int phase = 0;
        startPlayer([&](uint32_t) {
            if (fromPause && phase == 0) {
                typeKey(SDLK_RETURN);
                // The quit is held back until paused is really set; sent any sooner it would test
                // closing during play again.
                phase = 1;
            } else if (!fromPause || paused) {
                pushQuit();
                phase = 2;
            }
        });
        run(1, 0, 0);
        stopPlayer();
        EXPECT_EQ(phase, 2);
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(MP_PlayingMusic());
    }
}

// The test level has no stored solution: neither the skip key of easy mode nor AUTO
// RESOLVE may start a replay there (which would reset the board, a free restart), and
// solving it never overwrites the player's saved stage. Two fruits, an empty target: one
// pick leaves a live board, the player tries for the replay, and the second pick solves.
TEST_F(GameLoop, TheTestLevelHasNoReplayAndNeverWritesTheSavedStage)
{
    unsigned char boards[LEVEL_BOARD_BYTES] = {};
    boards[9 * LEVEL_ROW_BYTES + 3] = 2;
    boards[9 * LEVEL_ROW_BYTES + 6] = 2;
    remove("test.bin");
    world->dir().write("test.bin", boards, sizeof boards);
    struct Case {
        const char* what;
        bool menu;   // AUTO RESOLVE clicked twice in the pause menu, else the skip key
    };
    const Case cases[] = {
        {"the skip key",                  false},
        {"AUTO RESOLVE in the pause menu", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        loadHiscores(0);
        setCheatName(2, CHEAT_EASY);
        saveGame(5);
        int phase = 0, replaying = 0, movesAfter = -1, cellAfter = -1;
        size_t menuStep = 0;
        long backSince = 0;
        startPlayer([&](uint32_t) {
            replaying |= autoResolving;
            const int autoY = pauseTitle->h + 16 + 32 * 3 + 10;
            if (currentSource == levels || playerPolls() > 5000) {
                pushQuit();   // the tally has led on to stage 1
            } else if (phase == 0 && stepToward(6, 9)) {
                phase = 1;
            } else if (phase == 1 && boardIdle() && curEject == 0 && movesUsed == 1) {
                if (c.menu)
                    typeKey(SDLK_RETURN);
                else
                    typeKey(SDLK_x, KMOD_LSHIFT);
                phase = 2;
            } else if (phase == 2 && on("pause")) {
                // Twice on AUTO RESOLVE (the second click would confirm it), then back up
                // to BACK TO GAME from the item the clicks left selected.
                if (menuStep < 2)
                    clickAt(100, autoY);
                else
                    typeKey(menuStep < 4 ? SDLK_UP : SDLK_LCTRL);
                menuStep++;
            } else if (phase == 2 && on("play") && ++backSince == 10) {
                movesAfter = movesUsed;
                cellAfter = currentLevel[9][6];
                phase = 3;
            } else if (phase == 3 && stepToward(3, 9)) {
                phase = 4;
            }
        });
        run(TEST_LEVEL, 0, 0);
        stopPlayer();
        EXPECT_EQ(replaying, 0);
        EXPECT_EQ(movesAfter, 1) << "the board was reset";
        EXPECT_EQ(cellAfter, 0) << "the board was reset";
        EXPECT_EQ(menuStep, c.menu ? 5u : 0u);
        EXPECT_EQ(lives, START_LIVES);
        EXPECT_EQ(currentSource, levels) << "the test level was solved";
        EXPECT_EQ(saved, 5);
        EXPECT_EQ(loadGame(), 5);
    }
    remove("test.bin");
    world->dir().linkFromRun("test.bin");
}

// Levels of our own, for rules a real level does not show on demand. Only a solution's
// length matters here (it sets the move budget); the replay is not used.
struct OwnCell {
    int row, column, start, target;
};
enum OwnLevel { OWN_UNUSED, OWN_SINGLE, OWN_LIGHT, OWN_ROW, OWN_TOWER, OWN_DROP, OWN_COUNT };
const std::vector<OwnCell> ownLevels[OWN_COUNT] = {
    {},                                            // stage 1 starts with the tutorial
    {{9, 0, 5, 1}},                                // one fruit, two picks from the target
    {{9, 0, 2, 1}},                                // one pick empties the board
    {{9, 0, 5, 0}, {9, 1, 5, 0}, {9, 2, 5, 0}, {9, 3, 5, 0}, {9, 4, 5, 0}, {9, 5, 5, 0},
     {9, 6, 5, 0}, {9, 7, 5, 0}, {0, 0, 0, 1}},    // a full row, a target out of reach
    {{9, 0, 2, 0}, {8, 0, 5, 0}, {7, 0, 5, 0}, {0, 0, 0, 1}},   // a pick that makes a fall
    {{9, 0, 2, 4}, {8, 0, 1, 4}, {7, 0, 4, 4}, {6, 0, 4, 0}, {5, 0, 4, 0}},   // solved by a fall
};

class GameLoopOwnLevels : public GameLoop {
protected:
    void SetUp() override
    {
        GameLoop::SetUp();
        long size = 1 + long(OWN_COUNT) * LEVEL_RECORD_SIZE;
        auto* plain = static_cast<unsigned char*>(calloc(size_t(size), 1));
        plain[0] = OWN_COUNT;
        for (int level = 0; level < OWN_COUNT; level++) {
            unsigned char* record = plain + 1 + level * LEVEL_RECORD_SIZE;
            for (const OwnCell& c : ownLevels[level]) {
                record[LEVEL_ROW_BYTES * c.row + c.column] = uint8_t(c.start);
                record[LEVEL_ROW_BYTES * c.row + LEVEL_TARGET_OFFSET + c.column] = uint8_t(c.target);
            }
            record[LEVEL_BOARD_BYTES] = 0;        // one step: column 0, row 9
            record[LEVEL_BOARD_BYTES + 1] = 9;
            record[LEVEL_BOARD_BYTES + 2] = LEVEL_SOLUTION_END;
        }
        ASSERT_EQ(setLevelData(plain, size), LEVELS_OK);
    }
    void TearDown() override
    {
        GameLoop::TearDown();
        loadLevels();
    }
};

// When the board is still and picks are left: steps toward the first fruit of the bottom
// row and picks it.
void pickTheBottomRow()
{
    if (!boardIdle() || curEject != 0 || movesUsed >= currentMoves)
        return;
    int column = 0;
    while (column < BOARD_COLS - 1 && currentLevel[BOARD_ROWS - 1][column] == 0)
        column++;
    stepToward(column, BOARD_ROWS - 1);
}

TEST_F(GameLoopOwnLevels, APickIsRefusedWhileOneIsPendingAndWithTheBudgetSpent)
{
    struct Case {
        const char* what;
        OwnLevel level;
        std::function<bool()> when;
    };
    const Case cases[] = {
        {"while the pick counts down", OWN_TOWER, [] { return curAction > 0 && curAction < 20; }},
        {"while it morphs",            OWN_TOWER, [] { return curTrans > 0; }},
        {"while a fruit falls",        OWN_TOWER, [] { return curTrans == 0 && curMove > 0; }},
        // The attempt is lost only once the last fruit piece has landed; until then the
        // board is still, and the action must not start a pick past the budget.
        {"with the budget spent, while pieces fly", OWN_ROW,
         [] { return movesUsed == currentMoves && boardIdle() && curEject > 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        int phase = 0, hands = 0, actionBefore = 0, actionAfter = -1;
        startPlayer([&](uint32_t) {
            if (!on("play") || playerPolls() > 20000) {
                pushQuit();
            } else if (phase == 0 && c.when()) {
                hands = sfxPlays[SFX_LION_HAND];
                actionBefore = curAction;
                typeKey(SDLK_LCTRL);
                phase = 1;
            } else if (phase == 0) {
                pickTheBottomRow();
            } else if (phase == 1) {
                hands = sfxPlays[SFX_LION_HAND] - hands;
                actionAfter = curAction;
                phase = 2;
                pushQuit();
            }
        });
        run(c.level, 0, 0);
        stopPlayer();
        ASSERT_EQ(phase, 2) << "never saw the moment";
        EXPECT_EQ(hands, 0) << "a pick started";
        EXPECT_EQ(actionAfter, actionBefore > 0 ? actionBefore - 1 : 0);
    }
}

TEST_F(GameLoopOwnLevels, ALostAttemptNamesItsReason)
{
    struct Case {
        const char* what;
        OwnLevel level;
        bool timeRunsOut;
        const char* reason;
    };
    const Case cases[] = {
        {"the time runs out",        OWN_ROW,   true,  "TIME UP"},
        {"the last fruit is gone",   OWN_LIGHT, false, "ALL GONE"},
        {"the budget is spent",      OWN_ROW,   false, "NO MOVE LEFT"},
    };
    const char* const reasons[] = {"TIME UP", "ALL GONE", "NO MOVE LEFT"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        long loseSince = -1;
        std::vector<std::string> shown;
        startPlayer([&](uint32_t) {
            if (on("play")) {
                // A second a tick: a jump of more than that would be a suspend, which pauses.
                if (c.timeRunsOut)
                    sysAdvance(AWAY_GAP_MS);
                else
                    pickTheBottomRow();
            } else if (on("lose")) {
                if (loseSince < 0)
                    loseSince = playerPolls();
                if (playerPolls() - loseSince == 5) {
                    for (const char* r : reasons)
                        if (textDrawnCentred(r, 112, fontbig))
                            shown.push_back(r);
                    pushQuit();
                }
            }
            if (playerPolls() > 20000)
                pushQuit();
        });
        run(c.level, 0, 0);
        stopPlayer();
        EXPECT_EQ(shown, std::vector<std::string>{c.reason});
        EXPECT_EQ(lives, START_LIVES - 1);
    }
}

// A level solved in one pick more than its stored solution: the move bonus is the picks
// left times 10, not the full 200. When the time runs out while the last pick still
// morphs, the level is solved all the same, with no time bonus: the solved test comes
// before the lost test. For that to show, the pieces thrown by the morph must have landed
// when the board settles (a lost attempt waits for them), so the last pick there empties
// two cells and the fruits above take a while to fall into place.
TEST_F(GameLoopOwnLevels, TheBonusesOfALevelSolvedOneMoveLateOrAtTimeUp)
{
    struct Case {
        const char* what;
        OwnLevel level;
        int picks;
        bool timeRunsOut;
    };
    const Case cases[] = {
        {"one pick late",                  OWN_SINGLE, 2, false},
        {"the time runs out in the morph", OWN_DROP,   1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        bool sawLose = false, ranOut = false, checked = false, landedFirst = false;
        int seconds = -1, moves = -1, expectedMoves = -2;
        std::vector<std::string> lines;
        startPlayer([&](uint32_t) {
            sawLose |= on("lose");
            if (on("play")) {
                if (c.timeRunsOut && !ranOut && movesUsed == c.picks && curTrans > 0) {
                    endTime = currentTime;   // a jump of the clock would be a suspend, which pauses
                    ranOut = true;
                }
                landedFirst |= ranOut && curTrans == 0 && curMove > 0 && curEject == 0;
                if (movesUsed < c.picks)
                    pickTheBottomRow();
            } else if (on("tally") && seconds < 0) {
                seconds = timeBonus();
                moves = moveBonus();
                // The stored solution has one step.
                expectedMoves = c.picks == 1 ? MOVE_BONUS_PERFECT : (currentMoves - c.picks) * 10;
            } else if (on("tally") && tallyPhase == 100 && !checked) {
                checked = true;
                char line[64];
                snprintf(line, sizeof line, "%s: %03d", "TIME BONUS", seconds);
                if (textDrawnCentred(line, 100, fontbig)) lines.push_back(line);
                snprintf(line, sizeof line, "%s: %03d", "MOVE BONUS", expectedMoves);
                if (textDrawnCentred(line, 136, fontbig)) lines.push_back(line);
                pushQuit();
            }
            if (playerPolls() > 20000)
                pushQuit();
        });
        run(c.level, 0, 0);
        stopPlayer();
        EXPECT_FALSE(sawLose);
        EXPECT_EQ(ranOut, c.timeRunsOut);
        if (c.timeRunsOut) {
            EXPECT_TRUE(landedFirst) << "pieces still flew when the board settled";
            EXPECT_EQ(seconds, 0);
        } else {
            EXPECT_GT(seconds, 100);
        }
        EXPECT_EQ(moves, expectedMoves);
        EXPECT_EQ(lines.size(), 2u) << "the time and move lines as drawn";
    }
}

}  // namespace
