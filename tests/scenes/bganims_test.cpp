/*
 * Drives the background animations of the game scene tick by tick and checks their timing, sounds
 * and end states. The lion tests step doLionAnim directly, while the totem, birds and flowers
 * advance together through doBgAnims. The tests share state with the animation code through
 * globals: they set a countdown or a board cell, run ticks, then read the same globals and the
 * sfxPlays counters. The fixture must therefore put those globals into a quiet state before every
 * test, with long waits so that nothing appears unasked.
 */
#include "audio/sound.h"
#include "game/board.h"
#include "game/levels.h"
#include "game/queues.h"
#include "scenes/bganims.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Stands in for the level data behind currentSource, so a test can fill target cells by writing
// bytes here.
unsigned char record[LEVEL_RECORD_SIZE];

class Scene : public ::testing::Test {
protected:
    void SetUp() override
    {
        memset(record, 0, sizeof record);
        currentSource = record;
        memset(currentLevel, 0, sizeof currentLevel);
        curTrans = curMove = curEject = curShine = 0;
        memset(sfxPlays, 0, sizeof sfxPlays);
        // A fixed seed makes the rand sequence repeat from run to run; the checks on drawn values
        // still use ranges.
        srand(11);
        setLionAnim(LION_IDLE);
        curLionCount = LION_STEP_TICKS;
        curTotemWait = 1000000;   // each test wakes what it watches
        birdAnimWait = 1000000;
        for (auto& f : animFlower)
            f[FLOWER_HIDDEN] = 1;
        flowerUp = 0;
        for (auto& b : waitingBirds)
            b[PERCH_ACTIVE] = 0;
        // Cleared after setLionAnim, which can itself play a sound, so each test counts from zero.
        memset(sfxPlays, 0, sizeof sfxPlays);
    }
};

TEST_F(Scene, TheSleepingLionSnoresEveryFourthPassAndWakesByItself)
{
    setLionAnim(LION_SLEEP);
    EXPECT_EQ(sfxPlays[SFX_TAMBIK_SLEEP], 1);   // at the start
    int ticks = 0;
    // The tick cap turns an animation that never ends into a failed check instead of a hang.
    while (curLionAnim == LION_SLEEP && ticks < 10000) {
        doLionAnim();
        ticks++;
    }
    // Frames 0..5 once, then 4 and 5 for the other 127 passes: 260 steps of 10 ticks.
    EXPECT_EQ(ticks, 2600);
    EXPECT_EQ(curLionAnim, LION_WAKE);
    EXPECT_EQ(sfxPlays[SFX_TAMBIK_EYESSHORT], 1);
    // Passes left 124, 120, ..., 4: 31 more snores.
    EXPECT_EQ(sfxPlays[SFX_TAMBIK_SLEEP], 1 + 31);
}

TEST_F(Scene, TheJumpSoundsOnItsFourthFrameOfEachPassThenTheLionBlinksBackToIdle)
{
    // Set field by field rather than through setLionAnim; the step countdown is still full from
    // SetUp, so the first step takes a whole LION_STEP_TICKS.
    curLionAnim = LION_JUMP;
    curLionFrame = 0;
    curLionLoop = lionAnims[LION_JUMP].loops;
    std::vector<int> soundSteps;
    int steps = 0;
    for (int tick = 0; tick < 2 * 7 * LION_STEP_TICKS; tick++) {
        int before = sfxPlays[SFX_TAMBIK_JUMP];
        doLionAnim();
        // A full countdown after the call means this tick completed a step. Counting it before the
        // sound check makes the fourth frame step 3, and the second pass of seven frames gives 3 +
        // 7 = 10.
        if (curLionCount == LION_STEP_TICKS)
            steps++;
        if (sfxPlays[SFX_TAMBIK_JUMP] != before)
            soundSteps.push_back(steps);
    }
    EXPECT_EQ(soundSteps, (std::vector<int>{3, 10}));
    EXPECT_EQ(curLionAnim, LION_WAKE);
    EXPECT_EQ(sfxPlays[SFX_TAMBIK_EYESSHORT], 1);
}

TEST_F(Scene, CursorKeysWakeASleepingLionButLeaveABlinkAlone)
{
    setLionAnim(LION_SLEEP);
    sleepTime = 1000;
    lionWakeUp();
    EXPECT_EQ(curLionAnim, LION_WAKE);
    EXPECT_EQ(sleepTime, 0);
    // An animation other than sleep must keep running from its frame, though the idle time is
    // cleared all the same.
    setLionAnim(2);
    sleepTime = 50;
    lionWakeUp();
    EXPECT_EQ(curLionAnim, 2);
    EXPECT_EQ(curLionFrame, 0);
    EXPECT_EQ(sleepTime, 0);
}

TEST_F(Scene, TheTotemShowsOneToFourPassesWithASoundEachAndHidesAgain)
{
    for (int appearance = 0; appearance < 20; appearance++) {
        // One tick left, so the next doBgAnims call brings the totem up and draws its pass count,
        // which is read before further ticks.
        curTotemWait = 1;
        memset(sfxPlays, 0, sizeof sfxPlays);
        doBgAnims();
        int passes = curTotemLoop;
        ASSERT_GE(passes, 1);
        ASSERT_LE(passes, 4);
        int shown = 0;
        while (curTotemWait == 0 && shown < 1000) {
            doBgAnims();
            shown++;
        }
        // A pass lasts 36 ticks, so three passes take 108 ticks and play three sounds.
        EXPECT_EQ(shown, passes * 36);
        EXPECT_EQ(sfxPlays[SFX_TOTEM_ANIM], passes);
        EXPECT_GE(curTotemWait, 300);
        EXPECT_LE(curTotemWait, 720);
    }
}

TEST_F(Scene, AFlyingBirdCrossesTheScreenAndRestsBeforeTheNext)
{
    for (int flight = 0; flight < 30; flight++) {
        birdAnimWait = 1;
        doBgAnims();
        ASSERT_EQ(birdAnimWait, 0);
        BirdAnim start = birdAnim;
        if (!start.vertical) {
            EXPECT_TRUE((start.x == -15 && start.dx == 4 && start.frame == 1) ||
                        (start.x == 319 && start.dx == -4 && start.frame == 0));
        }
        // Holds the position before each tick, so after the loop it is the last one the bird had
        // while still in flight.
        int ticks = 0, lastX = birdAnim.x, lastY = birdAnim.y;
        while (birdAnimWait == 0 && ticks < 10000) {
            lastX = birdAnim.x;
            lastY = birdAnim.y;
            doBgAnims();
            ticks++;
        }
        if (start.vertical) {
            EXPECT_TRUE(lastY >= -15 && lastY <= 239);
            EXPECT_EQ((ticks - 6) % 12, 0);   // the first move comes 6 ticks after the launch
        } else {
            // Rightwards from -15 in steps of 4 the last position is 317, since 321 is past the
            // edge; leftwards from 319 it is -13, since -17 is below -15.
            EXPECT_TRUE(start.dx > 0 ? lastX + 4 >= 320 : lastX - 4 < -15);
            EXPECT_EQ(ticks % 6, 0);
        }
        EXPECT_GE(birdAnimWait, 900);
        EXPECT_LE(birdAnimWait, 1080);
    }
}

TEST_F(Scene, FlowersGrowOnlyOnEmptyGroundOneAtATimeAndNeverDuringEffects)
{
    struct Case {
        const char* what;
        bool fullGround;
        int morphs;
        int expectStarted;   // 1 when some flower must start within the ticks
    };
    const Case cases[] = {
        {"empty ground",          false, 0, 1},
        {"every bottom cell full", true, 0, 0},
        {"a morph is running",    false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one test body, so the state left by the previous case has to be reset by
        // hand.
        SetUp();
        if (c.fullGround)
            for (int col = 0; col < BOARD_COLS; col++) {
                // Ground counts as empty only with regard to both boards, so the player's bottom
                // row and the target's bottom row in the record are filled.
                currentLevel[BOARD_ROWS - 1][col] = 3;
                record[LEVEL_ROW_BYTES * (BOARD_ROWS - 1) + LEVEL_TARGET_OFFSET + col] = 2;
            }
        curTrans = c.morphs;
        int started = 0, growingAtOnce = 0;
        for (int tick = 0; tick < 3000; tick++) {
            doBgAnims();
            int growing = 0;
            for (auto& f : animFlower) {
                // Adds up visible flowers over all ticks, not distinct ones; only whether the sum
                // is above zero matters.
                started += !f[FLOWER_HIDDEN];
                // A flower counts as growing from its initial wait until its head reaches bloom
                // stage 4; finished ones may stand beside it.
                growing += !f[FLOWER_HIDDEN] && f[FLOWER_BLOOM] < 4;
            }
            growingAtOnce = std::max(growingAtOnce, growing);
        }
        EXPECT_EQ(started > 0, c.expectStarted == 1);
        EXPECT_LE(growingAtOnce, 1);
    }
}

TEST_F(Scene, AFlowerWaitsThenGrowsAPixelEveryFourTicksAndOpensItsHead)
{
    // Only column 2 of the player's board is bare.
    for (int col = 0; col < BOARD_COLS; col++) {
        currentLevel[BOARD_ROWS - 1][col] = col == 2 ? 0 : 1;
        record[LEVEL_ROW_BYTES * (BOARD_ROWS - 1) + LEVEL_TARGET_OFFSET + col] = 1;
    }
    while (animFlower[2][FLOWER_HIDDEN])
        doBgAnims();
    int* f = animFlower[2];
    // Read right after the start, before further ticks run the timer down.
    int wait = f[FLOWER_TIMER], target = f[FLOWER_TARGET_HEIGHT];
    EXPECT_GE(wait, 120);
    EXPECT_LE(wait, 660);
    EXPECT_GE(target, 32);
    EXPECT_LE(target, 159);
    int ticks = 0;
    while (f[FLOWER_BLOOM] < 4 && ticks < 10000) {
        doBgAnims();
        ticks++;
    }
    // The head opens 4 ticks after the last pixel, then every 6 ticks.
    EXPECT_EQ(ticks, wait + 4 * (target - 1) + 4 + 3 * 6);
    EXPECT_EQ(f[FLOWER_HEIGHT], target);
    EXPECT_EQ(sfxPlays[SFX_FLOWER_GROW], 1);
    // Back to zero once the head is open, the same value SetUp gives it before any flower starts.
    EXPECT_EQ(flowerUp, 0);
}

TEST_F(Scene, PerchedBirdsFlapBetweenTheirTwoFrames)
{
    waitingBirds[1][PERCH_ACTIVE] = 1;
    waitingBirds[1][PERCH_FRAME] = 3;
    waitingBirds[1][PERCH_COUNTDOWN] = 1;
    waitingBirds[2][PERCH_ACTIVE] = 0;
    waitingBirds[2][PERCH_FRAME] = 2;
    // The absent bird's countdown is due as well, so only its inactive flag can keep its frame
    // from changing.
    waitingBirds[2][PERCH_COUNTDOWN] = 1;
    doBgAnims();
    EXPECT_EQ(waitingBirds[1][PERCH_FRAME], 8);
    EXPECT_GE(waitingBirds[1][PERCH_COUNTDOWN], 16);
    EXPECT_LE(waitingBirds[1][PERCH_COUNTDOWN], 31);
    // Cuts the newly drawn wait short so that the very next call flaps back.
    waitingBirds[1][PERCH_COUNTDOWN] = 1;
    doBgAnims();
    EXPECT_EQ(waitingBirds[1][PERCH_FRAME], 3);
    EXPECT_EQ(waitingBirds[2][PERCH_FRAME], 2);   // an absent bird stays as it was
}

}  // namespace
