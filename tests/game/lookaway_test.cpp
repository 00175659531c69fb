// Looking away during play opens the pause menu, and the level's time stands still.
#include "app/platform.h"
#include "app/random.h"
#include "app/screens.h"
#include "app/sysclock.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levels.h"
#include "game/pausemenu.h"
#include "game/queues.h"
#include "input/keyhelper.h"
#include "store/hiscores.h"
#include "support/gameworld.h"
#include "support/harness.h"
#include "support/player.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

const GameWorld* world = static_cast<GameWorld*>(
    ::testing::AddGlobalTestEnvironment(new GameWorld("lookaway_test")));

constexpr uint32_t AWAY_MS = 60000;

bool on(const char* screen)
{
    return strcmp(activeScreen, screen) == 0;
}

SDL_Event activeEvent(int gain, int state)
{
    SDL_Event e = {};
    e.type = SDL_ACTIVEEVENT;
    e.active.type = SDL_ACTIVEEVENT;
    e.active.gain = Uint8(gain);
    e.active.state = Uint8(state);
    return e;
}

void push(SDL_Event e)
{
    SDL_PushEvent(&e);
}

enum Trigger { FOCUS_LOST, MINIMISED, PAGE_HIDDEN, CONTINUED, CLOCK_JUMP };

// What the host does when the player looks away, in the poll in progress. Only the jump
// moves the clock here: for the others the time away passes in the pause menu, so that
// no jump of the clock could open the menu in their place.
void lookAway(Trigger trigger)
{
    switch (trigger) {
    case FOCUS_LOST: push(activeEvent(0, SDL_APPINPUTFOCUS)); break;
    case MINIMISED: push(activeEvent(0, SDL_APPACTIVE)); break;
    case PAGE_HIDDEN: sysNoteAway(); break;   // what the page's call does in the browser
    case CONTINUED: raise(SIGCONT); break;    // a handheld's sleep ends with SIGCONT
    case CLOCK_JUMP: sysAdvance(AWAY_MS); break;
    }
}

class LookAway : public ::testing::Test {
protected:
    void SetUp() override
    {
        platformStart();   // the report of a stop and continue
        freshGame();
        loadHiscores(0);
        gameSeed(5);
    }
    void TearDown() override { stopPlayer(); }
};

// Plays a few ticks, looks away, spends a minute away, waits a while in the menu (nothing
// resumes by itself), goes back to the game with the action key and reads the time left.
TEST_F(LookAway, EachTriggerOpensThePauseMenuAndTheTimeStandsStill)
{
    struct Case {
        const char* what;
        Trigger trigger;
    };
    const Case cases[] = {
        {"the window lost the focus", FOCUS_LOST},
        {"the window was minimised",  MINIMISED},
        {"the page was hidden",       PAGE_HIDDEN},
        {"stopped and continued",     CONTINUED},
        {"the clock jumped",          CLOCK_JUMP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        int phase = 0;
        long pausePolls = 0, lookedAt = -1, openedAt = -1;
        uint32_t leftBefore = 0, leftAfter = 0;
        startPlayer([&](uint32_t) {
            if (playerPolls() > 5000) {
                pushQuit();
            } else if (phase == 0 && on("play") && playerPolls() > 30) {
                leftBefore = endTime - currentTime;
                lookedAt = playerPolls();
                lookAway(c.trigger);
                phase = 1;
            } else if (phase == 1 && on("pause")) {
                if (openedAt < 0)
                    openedAt = playerPolls();
                if (pausePolls++ == 1 && c.trigger != CLOCK_JUMP)
                    sysAdvance(AWAY_MS);
                if (pausePolls == 300)
                    typeKey(SDLK_LCTRL);   // BACK TO GAME
            } else if (phase == 1 && on("play") && pausePolls > 0) {
                leftAfter = endTime - currentTime;
                phase = 2;
                pushQuit();
            }
        });
        run(4, 0, 0);
        stopPlayer();
        EXPECT_EQ(phase, 2) << "the pause menu never opened, or never closed";
        EXPECT_EQ(openedAt, lookedAt + 1) << "the menu opens in the tick the player looked away";
        EXPECT_GE(pausePolls, 300) << "the menu stays open until the player answers it";
        EXPECT_NEAR(double(leftAfter), double(leftBefore), 50.0);
    }
}

// The replay cannot be paused, but the time spent away during it is not charged either;
// on the modal end screens nothing pauses.
TEST_F(LookAway, TheReplayAndTheTallyGoOnWithoutAPause)
{
    strcpy(hiscores[3].name, CHEAT_EASY);   // the skip key replays the stored solution
    bool skipped = false, awayInReplay = false, awayInTally = false, pauseSeen = false;
    uint32_t leftBefore = 0, leftAfter = 0;
    startPlayer([&](uint32_t) {
        pauseSeen |= on("pause");
        if (playerPolls() > 5000 || (awayInTally && playerPolls() % 60 == 0)) {
            pushQuit();
        } else if (!skipped && on("play")) {
            typeKey(SDLK_x, KMOD_LSHIFT);
            skipped = true;
        } else if (skipped && !awayInReplay && on("play") && autoResolving && autoStep > 0) {
            leftBefore = endTime - currentTime;
            lookAway(FOCUS_LOST);
            lookAway(CLOCK_JUMP);
            awayInReplay = true;
        } else if (awayInReplay && leftAfter == 0 && on("play")) {
            leftAfter = endTime - currentTime;
        } else if (awayInReplay && !awayInTally && on("tally")) {
            lookAway(MINIMISED);
            awayInTally = true;
        }
    });
    run(4, 0, 0);
    stopPlayer();
    EXPECT_TRUE(awayInTally) << "the replay did not reach the tally";
    EXPECT_FALSE(pauseSeen);
    EXPECT_NEAR(double(leftAfter), double(leftBefore), 50.0);
}

}  // namespace
