#include "app/startup.h"
#include "app/sysclock.h"
#include "assets/winqma.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levels.h"
#include "game/queues.h"
#include "game/savegame.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "scenes/bganims.h"
#include "scenes/sprites.h"
#include "store/hiscores.h"
#include "support/harness.h"
#include "support/gameworld.h"
#include "support/player.h"
#include "support/tempdir.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

const GameWorld* world = static_cast<GameWorld*>(
    ::testing::AddGlobalTestEnvironment(new GameWorld("gameloop_test")));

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
        srand(7);
    }
    void TearDown() override { stopPlayer(); }
};

// Steps of a level's stored solution.
std::vector<std::pair<int, int>> solutionOf(int level)
{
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
    size_t next = 0;
    const unsigned char* startSource = nullptr;
    bool sawTally = false;
    int scoreBeforeTally = -1;

    explicit SolvingPlayer(int l) : level(l), steps(solutionOf(l)) {}
    void operator()(uint32_t)
    {
        if (!startSource)
            startSource = currentSource;
        if (currentSource != startSource || playerPolls() > 40000) {
            pushQuit();
            return;
        }
        if (curLionAnim == LION_JUMP && !sawTally) {
            sawTally = true;
            scoreBeforeTally = score;
        }
        if (paused || autoResolving || !boardIdle() || next >= steps.size())
            return;
        if (stepToward(steps[next].first, steps[next].second))
            next++;
    }
};

// The first stage whose stored solution has at least picks picks.
int stageWithPicks(int picks)
{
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
    memset(hiscores[rank].name, 0, sizeof hiscores[rank].name);
    strncpy(hiscores[rank].name, name, 8);
}

TEST_F(GameLoop, CheatNamesInTheHiscoreTableChangeTheRulesOfEveryAttempt)
{
    struct Case {
        const char* what;
        const char* names[2];
        uint32_t levelTime;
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
        for (int k = 0; k < 2; k++)
            if (c.names[k])
                setCheatName(4 + k, c.names[k]);
        uint32_t seenTime = 0;
        int seenSkip = 0, seenSets[3] = {-1, -1, -1};
        startPlayer([&](uint32_t) {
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
        EXPECT_NEAR(double(seenTime), double(c.levelTime), 40.0);
        EXPECT_EQ(seenSkip, c.skipAllowed);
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
            typeKey(SDLK_x, KMOD_LSHIFT);
            skips++;
        }
    }
};

TEST_F(GameLoop, TheSkipKeyOfEasyModeReplaysTheStoredSolutionToTheTarget)
{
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
            typeKey(SDLK_RETURN);   // pause while the pick still morphs
            phase = 2;
        } else if (phase == 2 && paused) {
            // BACK TO GAME, UNDO (off while morphing), RESTART, AUTO RESOLVE.
            const SDLKey keys[] = {SDLK_DOWN, SDLK_DOWN, SDLK_LCTRL};
            typeKey(keys[menuKeys++]);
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
            changing = changing || musicChanging;
            if (!skipped) {
                typeKey(SDLK_x, KMOD_LSHIFT);
                skipped = true;
            }
            // Stage 13 plays once the new tune has started (or after a long wait).
            bool settled = curMusic == 2 && !musicChanging && currentSource == levels + 12 * LEVEL_RECORD_SIZE;
            took = SDL_GetTicks() - began;
            if (settled || took > 20000)
                pushQuit();
        });
        run(11, 0, 0);
        stopPlayer();
        EXPECT_EQ(tunes, (std::vector<int>{1, 2}));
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

TEST_F(GameLoop, TheTestLevelHasNoReplayAndNeverWritesTheSavedStage)
{
    // A hand-made test level that is solved from the start: one fruit, the same target.
    unsigned char boards[LEVEL_BOARD_BYTES] = {};
    boards[9 * LEVEL_ROW_BYTES + 3] = 2;
    boards[9 * LEVEL_ROW_BYTES + LEVEL_TARGET_OFFSET + 3] = 2;
    remove("test.bin");
    world->dir().write("test.bin", boards, sizeof boards);
    setCheatName(2, CHEAT_EASY);
    saveGame(5);
    int polls = 0, replaying = 0;
    startPlayer([&](uint32_t) {
        replaying |= autoResolving;
        if (polls++ == 0)
            typeKey(SDLK_x, KMOD_LSHIFT);
        if (currentSource == levels || polls > 5000)
            pushQuit();   // the tally has led on to stage 1
    });
    run(TEST_LEVEL, 0, 0);
    stopPlayer();
    remove("test.bin");
    world->dir().linkFromRun("test.bin");
    EXPECT_EQ(replaying, 0);
    EXPECT_EQ(currentSource, levels);
    EXPECT_EQ(loadGame(), 5);
}

}  // namespace
