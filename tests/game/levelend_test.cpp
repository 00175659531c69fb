#include "app/random.h"
#include "app/screens.h"
#include "audio/music.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levelend.h"
#include "game/levels.h"
#include "game/savegame.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "scenes/bganims.h"
#include "store/hiscores.h"
#include "support/drawn.h"
#include "support/gameworld.h"
#include "support/harness.h"
#include "support/player.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

const GameWorld* world = static_cast<GameWorld*>(
    ::testing::AddGlobalTestEnvironment(new GameWorld("levelend_test")));

class LevelEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshGame();
        loadHiscores(0);
        curMusic = 0;
        gameSeed(3);
    }
    void TearDown() override { stopPlayer(); }
};

bool on(const char* screen)
{
    // Compares the text, not the pointer, so it does not matter which buffer holds the name.
    return strcmp(activeScreen, screen) == 0;
}

void setName(int rank, const char* name)
{
    memset(hiscores[rank].name, 0, sizeof hiscores[rank].name);
    strncpy(hiscores[rank].name, name, HISCORE_NAME_MAX);
}

// Snapshots each named screen once, a little after it opened.
struct Snapshots {
    // Names already saved. Callbacks also use it to tell whether a screen may be left.
    std::set<std::string> taken;
    std::string current;
    long since = 0;
    // Needs a call on each poll: the age is tested for exactly 40, so a skipped poll could lose
    // the picture. A screen that closes sooner is not saved, but gets another chance when it opens
    // again.
    void look(const std::string& prefix)
    {
        if (current != activeScreen) {
            current = activeScreen;
            since = playerPolls();
        }
        if (!current.empty() && !taken.count(current) && playerPolls() - since == 40) {
            taken.insert(current);
            saveSnapshot(prefix + current + "_320x240");
        }
    }
};

TEST_F(LevelEnd, TheTallyAddsEveryBonusEvenWhenSkippedOnTheTickALineIsDue)
{
    // Easy mode allows the skip key, whose replay solves the stage with a perfect move count.
    setName(1, CHEAT_EASY);
    const int level = 20;
    int scoreAtTally = -1, seconds = 0, lifeBonus = 0, moveBonusSeen = 0;
    int presses = 0;
    Snapshots snaps;
    startPlayer([&](uint32_t) {
        snaps.look("levelend_");
        if (on("play") && playerPolls() == 2)
            typeKey(SDLK_x, KMOD_LSHIFT);   // the replay solves the stage
        if (on("tally")) {
            // Sampled on the first tally poll, before the bonuses are added, as the later
            // comparison needs both the old score and the amounts due.
            if (scoreAtTally < 0) {
                scoreAtTally = score;
                seconds = timeBonus();
                lifeBonus = lives * 10;
                moveBonusSeen = moveBonus();
            }
            // Skip on the very tick the time line is due (it jumps to the life line),
            // once more onto the move line, and once more to end the tally.
            const int at[] = {30, 61, 91};
            // presses is tested first, which keeps the index within the three entries. Starting at
            // 0, it waits for phase 30, then 61, then 91, so each moment gets one key press.
            if (presses < 3 && tallyPhase == at[presses]) {
                if (presses == 2)
                    saveSnapshot("levelend_tally_lines_320x240");   // every line shown
                typeKey(SDLK_LCTRL);
                presses++;

            }
        }
        if (on("play") && currentSource == levels + (level + 1) * LEVEL_RECORD_SIZE)
            pushQuit();
    });
    run(level, 0, 0);
    stopPlayer();
    EXPECT_EQ(presses, 3);
    // A sizeable time bonus makes sure that a skipped time line would show up in the sum.
    EXPECT_GT(seconds, 100);
    EXPECT_EQ(moveBonusSeen, MOVE_BONUS_PERFECT);
    // Exact equality catches a bonus that the skipping drops as well as one it adds twice. With 3
    // lives and a perfect 200, the score must grow by seconds + 30 + 200.
    EXPECT_EQ(score - scoreAtTally, seconds + lifeBonus + moveBonusSeen);
    EXPECT_EQ(loadGame(), level + 1);
}

// However the player skips, each bonus is added exactly once. A skip on the tick the move
// line is due leaves the phase at 90, where the line's points are added as usual.
TEST_F(LevelEnd, EachBonusIsAddedOnceHoweverTheTallyIsSkipped)
{
    struct Case {
        const char* what;
        std::vector<int> at;   // tally phases at which start is typed; the last ends it
    };
    const std::vector<Case> cases = {
        {"on the tick the move line is due",   {90, 91}},
        {"just before each line",              {29, 59, 89, 91}},
        {"straight after the cheer",           {1, 31, 61, 91}},
        {"never",                              {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        loadHiscores(0);
        setName(1, CHEAT_EASY);
        const int level = 20;
        int scoreAtTally = -1, seconds = 0, lifeBonus = 0, moves = 0;
        size_t presses = 0;
        startPlayer([&](uint32_t) {
            if (on("play") && scoreAtTally < 0 && playerPolls() == 2)
                typeKey(SDLK_x, KMOD_LSHIFT);
            if (on("tally")) {
                if (scoreAtTally < 0) {
                    scoreAtTally = score;
                    seconds = timeBonus();
                    lifeBonus = lives * 10;
                    moves = moveBonus();
                }
                if (presses < c.at.size() && tallyPhase == c.at[presses] && curLionAnim != LION_JUMP) {
                    typeKey(SDLK_RETURN);
                    presses++;
                }
            }
            if (on("play") && currentSource == levels + (level + 1) * LEVEL_RECORD_SIZE)
                pushQuit();
        });
        run(level, 0, 0);
        stopPlayer();
        EXPECT_EQ(presses, c.at.size());
        EXPECT_EQ(moves, MOVE_BONUS_PERFECT);
        EXPECT_EQ(score - scoreAtTally, seconds + lifeBonus + moves);
    }
}

// "STAGE n NEXT" blinks under the bonus lines while there is a next stage, and never
// after the last one. The line is looked for on frames drawn at phases 9 (shown) and 39
// (the blink's dark half).
TEST_F(LevelEnd, TheNextStageLineBlinksUnlessTheLastStageWasSolved)
{
    setName(1, CHEAT_EASY);
    for (auto& entry : hiscores)
        entry.score = 1;   // any score makes the table
    const int first = levelCount - 2;
    struct Seen {
        int level;
        bool lit = false, dark = false, lastLine = false;
    };
    std::vector<Seen> tallies;
    int skippedAt = -1;
    startPlayer([&](uint32_t) {
        if (on("play") && skippedAt != playerPolls() - 1 && !autoResolving && boardIdle()) {
            typeKey(SDLK_x, KMOD_LSHIFT);
            skippedAt = int(playerPolls());
        }
        if (on("tally")) {
            int level = int((currentSource - levels) / LEVEL_RECORD_SIZE);
            if (tallies.empty() || tallies.back().level != level)
                tallies.push_back(Seen{level});
            char line[64];
            snprintf(line, sizeof line, "STAGE %d NEXT", level + 2);
            char other[64];
            snprintf(other, sizeof other, "STAGE %d NEXT", level + 1);
            if (tallyPhase == 10)
                tallies.back().lit = textDrawnCentred(line, 186, fontbig) && !textDrawnCentred(other, 186, fontbig);
            if (tallyPhase == 40)
                tallies.back().dark = !textDrawnCentred(line, 186, fontbig);
        }
        if (on("ending") && playerPolls() % 30 == 0)
            typeKey(SDLK_SPACE);
        if (on("name") && playerPolls() % 30 == 0)
            typeKey(SDLK_RETURN);
        if (playerPolls() > 40000)
            pushQuit();
    });
    run(first, 0, 0);
    stopPlayer();
    ASSERT_EQ(tallies.size(), 2u);
    EXPECT_EQ(tallies[0].level, first);
    EXPECT_TRUE(tallies[0].lit);
    EXPECT_TRUE(tallies[0].dark);
    EXPECT_EQ(tallies[1].level, first + 1);
    EXPECT_FALSE(tallies[1].lit) << "a next stage after the last one";
}

TEST_F(LevelEnd, LosingEveryLifeLeadsToGameOverAndContinueRestartsTheStage)
{
    for (bool goOn : {true, false}) {
        SCOPED_TRACE(goOn ? "continue" : "exit");
        freshGame();
        loadHiscores(0);
        Snapshots snaps;
        bool sawGameOver = false, sawContinue = false, continued = false;
        int losesSeen = 0;
        std::string last;
        startPlayer([&](uint32_t) {
            snaps.look("levelend_");
            // Acts on a change of screen only, so a lose screen that stays open for many polls is
            // counted once.
            if (last != activeScreen) {
                last = activeScreen;
                losesSeen += on("lose");
            }
            // No pick is made in this test, so attempts end by running out of time. The key is
            // repeated at every 50th poll for as long as either screen is open.
            if ((on("lose") || on("gameover")) && playerPolls() % 50 == 0)
                typeKey(SDLK_SPACE);
            sawGameOver |= on("gameover");
            if (on("continue")) {
                sawContinue = true;
                // LEFT accepts the offer to continue and RIGHT declines it.
                if (playerPolls() % 50 == 0)
                    typeKey(goOn ? SDLK_LEFT : SDLK_RIGHT);
            }
            // Play after the continue screen is the restarted stage. The values are checked right
            // here, on its first poll, and the flag keeps that from happening twice.
            if (sawContinue && on("play") && !continued) {
                continued = true;
                EXPECT_EQ(lives, START_LIVES);
                EXPECT_EQ(score, 0);
                EXPECT_EQ(currentSource, levels + 2 * LEVEL_RECORD_SIZE);
                pushQuit();
            }
        });
        // When the offer is declined the callback pushes no quit event; run has to return by
        // itself.
        run(2, 0, 0);
        stopPlayer();
        EXPECT_EQ(losesSeen, START_LIVES - 1);   // the last life goes straight to game over
        EXPECT_TRUE(sawGameOver);
        EXPECT_TRUE(sawContinue);
        EXPECT_EQ(continued, goOn);
        EXPECT_EQ(curMusic, goOn ? 1 : 0);
        if (goOn) {
            for (const char* screen : {"lose", "gameover", "continue"})
                EXPECT_TRUE(snaps.taken.count(screen)) << screen;
        }
    }
}

TEST_F(LevelEnd, SolvingTheLastStageShowsTheEndingAndAsksForAName)
{
    setName(0, CHEAT_EASY);
    // Caps the table: an entry of 900 becomes 5, while one of 3 stays. Rank 0 then gets 6, which
    // keeps the highest score on top.
    for (auto& entry : hiscores)
        entry.score = entry.score > 5 ? 5 : entry.score;   // any score makes the table
    hiscores[0].score = 6;
    Snapshots snaps;
    bool sawEnding = false;
    int step = 0;
    startPlayer([&](uint32_t) {
        snaps.look("levelend_");
        if (on("play") && playerPolls() == 2)
            typeKey(SDLK_x, KMOD_LSHIFT);
        if (on("ending")) {
            sawEnding = true;
            if (snaps.taken.count("ending"))
                typeKey(SDLK_SPACE);
        }
        if (on("name") && snaps.taken.count("name")) {
            // B at the first letter, then the next letter stays A, then start saves "BA".
            if (step == 0) pressKey(SDLK_UP);
            // UP is held from one poll to the next only, so the letter moves a single place, from
            // A to B.
            if (step == 1) releaseKey(SDLK_UP);
            if (step == 20) typeKey(SDLK_LCTRL);
            if (step == 40) typeKey(SDLK_RETURN);
            step++;
        }
    });
    // Cleared so that the -3 found afterwards must have been set by this run.
    workflow = 0;
    // The last valid index. Nothing here closes the window, so run ends through the name screen.
    run(levelCount - 1, 0, 0);
    stopPlayer();
    EXPECT_TRUE(sawEnding);
    // An ASSERT, because the rank is used as an index below and a negative one means that no entry
    // was made.
    ASSERT_GE(hsRank, 0);
    EXPECT_STREQ(hiscores[hsRank].name, "BA");
    EXPECT_EQ(hiscores[hsRank].score, score);
    EXPECT_EQ(hiscores[hsRank].kind, HISCORE_PLAYER);
    EXPECT_EQ(workflow, -3);
    EXPECT_EQ(loadGame(), 0);   // no stage after the last one to continue at
}

TEST_F(LevelEnd, ANewGameStartsWithTheTutorial)
{
    Snapshots snaps;
    std::vector<std::string> screens;
    startPlayer([&](uint32_t) {
        snaps.look("levelend_");
        // Adds a name only when the screen changes, leaving the order in which the screens
        // appeared.
        if (screens.empty() || screens.back() != activeScreen)
            screens.push_back(activeScreen);
        if (on("tutorial") && snaps.taken.count("tutorial"))
            typeKey(SDLK_SPACE);
        if (on("play"))
            pushQuit();
    });
    run(0, 10, 20);
    stopPlayer();
    // Stops the test before the two indexed reads if fewer screens were seen.
    ASSERT_GE(screens.size(), 2u);
    EXPECT_EQ(screens[0], "tutorial");
    EXPECT_EQ(screens[1], "play");
}

}  // namespace
