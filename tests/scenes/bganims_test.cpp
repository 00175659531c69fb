#include "app/random.h"
#include "audio/sound.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levels.h"
#include "game/queues.h"
#include "scenes/bganims.h"
#include "support/gameworld.h"
#include "support/player.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// The lion in play needs a whole game; the scene's own tests only use its state.
const GameWorld* world = static_cast<GameWorld*>(
    ::testing::AddGlobalTestEnvironment(new GameWorld("bganims_test")));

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
        gameSeed(11);
        setLionAnim(LION_IDLE);
        curLionCount = LION_STEP_TICKS;
        curTotemWait = 1000000;   // each test wakes what it watches
        birdAnimWait = 1000000;
        for (auto& f : animFlower)
            f[FLOWER_HIDDEN] = 1;
        flowerUp = 0;
        for (auto& b : waitingBirds)
            b[PERCH_ACTIVE] = 0;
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
        bool playerFull, targetFull;   // every bottom cell of that board holds a fruit
        int morphs, falls, pieces, growing;
        bool belowPlayer, belowTarget; // some flower starts on that side within the ticks
    };
    const Case cases[] = {
        {"empty ground",            false, false, 0, 0, 0, 0, true,  true},
        {"every bottom cell full",  true,  true,  0, 0, 0, 0, false, false},
        {"only the target's bare",  true,  false, 0, 0, 0, 0, false, true},
        {"only the player's bare",  false, true,  0, 0, 0, 0, true,  false},
        {"a morph is running",      false, false, 1, 0, 0, 0, false, false},
        {"a fruit is falling",      false, false, 0, 1, 0, 0, false, false},
        {"a fruit piece flies",     false, false, 0, 0, 1, 0, false, false},
        {"a flower is still up",    false, false, 0, 0, 0, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (int col = 0; col < BOARD_COLS; col++) {
            currentLevel[BOARD_ROWS - 1][col] = c.playerFull ? 3 : 0;
            record[LEVEL_ROW_BYTES * (BOARD_ROWS - 1) + LEVEL_TARGET_OFFSET + col] = c.targetFull ? 2 : 0;
            // The rows above are full on both boards: only the bottom row decides.
            for (int row = 0; row < BOARD_ROWS - 1; row++) {
                currentLevel[row][col] = 1;
                record[LEVEL_ROW_BYTES * row + LEVEL_TARGET_OFFSET + col] = 1;
            }
        }
        curTrans = c.morphs;
        curMove = c.falls;
        curEject = c.pieces;
        int growingAtOnce = 0;
        bool belowPlayer = false, belowTarget = false;
        for (int tick = 0; tick < 3000; tick++) {
            if (c.growing)
                flowerUp = 1;
            doBgAnims();
            int growing = 0;
            for (int k = 0; k < FLOWER_COUNT; k++) {
                const int* f = animFlower[k];
                (k < BOARD_COLS ? belowPlayer : belowTarget) |= !f[FLOWER_HIDDEN];
                growing += !f[FLOWER_HIDDEN] && f[FLOWER_BLOOM] < 4;
            }
            growingAtOnce = std::max(growingAtOnce, growing);
        }
        EXPECT_EQ(belowPlayer, c.belowPlayer);
        EXPECT_EQ(belowTarget, c.belowTarget);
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

// After the level's reset (count 1) the sun changes at the first tick, then every 16.
TEST_F(Scene, TheSunTurnsThroughItsThreeFramesEverySixteenTicks)
{
    curSunAnim = 0;
    curSunCount = 1;
    std::vector<std::pair<int, int>> changes;   // tick, frame
    for (int tick = 1; tick <= 100; tick++) {
        int before = curSunAnim;
        doBgAnims();
        if (curSunAnim != before)
            changes.push_back({tick, curSunAnim});
    }
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{
                           {1, 1}, {17, 2}, {33, 0}, {49, 1}, {65, 2}, {81, 0}, {97, 1}}));
}

// Every flight followed move by move: 4 pixels a move, 6 ticks apart sideways and 12
// up or down (the first move 6 ticks after the launch); sideways the wings run through
// frames +0, +5, +10 with a sound every third move, up or down they flap between 13
// and 12 with a sound on every second; the bobbing phase steps at every move.
TEST_F(Scene, EveryFlightMovesAtItsPaceWithItsWingBeatsAndSounds)
{
    enum { LEFT, RIGHT, UP, DOWN };
    int kinds[4] = {};
    for (int flight = 0; flight < 40; flight++) {
        SCOPED_TRACE(flight);
        birdAnimWait = 1;
        int sounds = sfxPlays[SFX_BIRD_FLYING];
        doBgAnims();
        ASSERT_EQ(birdAnimWait, 0);
        EXPECT_EQ(sfxPlays[SFX_BIRD_FLYING], sounds + 1) << "the launch";
        sounds = sfxPlays[SFX_BIRD_FLYING];
        const BirdAnim start = birdAnim;
        const int angle = birdAngle, step = birdDA;
        int kind;
        if (start.vertical) {
            kind = start.dy > 0 ? DOWN : UP;
            EXPECT_EQ(start.dx, 0);
            EXPECT_EQ(start.y, kind == DOWN ? -15 : 239);
            EXPECT_EQ(start.dy, kind == DOWN ? 4 : -4);
            EXPECT_EQ(start.frame, kind == DOWN ? 1 : 0);
            EXPECT_GE(start.x, 32);
            EXPECT_LE(start.x, 287);
        } else {
            kind = start.dx > 0 ? RIGHT : LEFT;
            EXPECT_EQ(start.dy, 0);
            EXPECT_EQ(start.x, kind == RIGHT ? -15 : 319);
            EXPECT_EQ(start.frame, kind == RIGHT ? 1 : 0);
            EXPECT_GE(start.y, 8);
            EXPECT_LE(start.y, 215);
        }
        kinds[kind]++;
        EXPECT_TRUE(step == 0 ? angle == 0 : step == 2 || step == 4 || step == 6 || step == 8) << step;

        int moves = 0, ticks = 0, lastMove = 0;
        std::vector<int> gaps, frames, soundMoves;
        while (birdAnimWait == 0 && ticks < 20000) {
            const BirdAnim before = birdAnim;
            doBgAnims();
            ticks++;
            if (birdAnim.x == before.x && birdAnim.y == before.y)
                continue;
            moves++;
            gaps.push_back(ticks - lastMove);
            lastMove = ticks;
            EXPECT_EQ(birdAnim.x, start.x + moves * start.dx);
            EXPECT_EQ(birdAnim.y, start.y + moves * start.dy);
            EXPECT_EQ(birdAngle, angle + moves * step);
            if (birdAnimWait == 0)
                frames.push_back(birdAnim.frame);
            if (sfxPlays[SFX_BIRD_FLYING] != sounds) {
                soundMoves.push_back(moves);
                sounds = sfxPlays[SFX_BIRD_FLYING];
            }
        }
        // The flight ends with the move that takes it past x 319 or -15, y 239 or -15.
        const int total = start.vertical ? 64 : 84;
        ASSERT_EQ(moves, total);
        std::vector<int> wantGaps(size_t(total), start.vertical ? 12 : 6), wantFrames, wantSounds;
        wantGaps[0] = 6;
        for (int m = 1; m < total; m++) {
            if (start.vertical) {
                wantFrames.push_back(m % 2 ? 13 : 12);
                if (m % 2 == 0)
                    wantSounds.push_back(m);
            } else {
                wantFrames.push_back(start.frame + 5 * (m % 3));
                if (m % 3 == 0)
                    wantSounds.push_back(m);
            }
        }
        EXPECT_EQ(gaps, wantGaps);
        EXPECT_EQ(frames, wantFrames);
        EXPECT_EQ(soundMoves, wantSounds);
        EXPECT_GE(birdAnimWait, 900);
        EXPECT_LE(birdAnimWait, 1080);
    }
    for (int k = 0; k < 4; k++)
        EXPECT_GT(kinds[k], 0) << "no flight of kind " << k;
}

// The lion in play, driven through the game loop: a pick plays the hand sound and the
// pick animation's three frames at once, ten ticks each, then idles, without touching
// the idle count; so a pick while asleep wakes the lion but, the count being past
// 1000, it does not fall asleep again.
class LionInPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshGame();
        memset(sfxPlays, 0, sizeof sfxPlays);
        gameSeed(5);
    }
    void TearDown() override { stopPlayer(); }
};

TEST_F(LionInPlay, APickPlaysTheHandSoundAndThePickAnimationAndLeavesTheIdleCount)
{
    struct Case {
        const char* what;
        long pickAfter;   // polls before the pick is typed (once the board is still)
        bool asleep;
    };
    const Case cases[] = {
        {"awake", 30, false},
        {"asleep", 1010, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        long pickedAt = -1, idleCount = -1;
        int handSounds = -1, lionSounds = -1, lionSoundsAtIdle = -1;
        bool wasAsleep = false, sleptAgain = false;
        std::vector<std::pair<int, int>> shown;   // (animation, frame) after the pick
        std::vector<long> stepAt;
        auto lionSoundCount = [] {
            int n = 0;
            for (int id : {SFX_TAMBIK_EYELONG, SFX_TAMBIK_EYESHORT, SFX_TAMBIK_EYESSHORT, SFX_TAMBIK_JUMP,
                           SFX_TAMBIK_SLEEP})
                n += sfxPlays[id];
            return n;
        };
        startPlayer([&](uint32_t) {
            long n = playerPolls();
            if (pickedAt < 0) {
                if (n >= c.pickAfter && boardIdle()) {
                    wasAsleep = curLionAnim == LION_SLEEP;
                    idleCount = sleepTime;
                    handSounds = sfxPlays[SFX_LION_HAND];
                    lionSounds = lionSoundCount();
                    typeKey(SDLK_LCTRL);
                    pickedAt = n;
                }
                return;
            }
            if (n == pickedAt + 1) {
                EXPECT_EQ(sfxPlays[SFX_LION_HAND], handSounds + 1);
                EXPECT_EQ(sleepTime, idleCount);
            }
            std::pair<int, int> now{curLionAnim, curLionFrame};
            if (shown.empty() || (shown.back() != now && shown.back().first == LION_PICK)) {
                shown.push_back(now);
                stepAt.push_back(n);
                if (now.first != LION_PICK)
                    lionSoundsAtIdle = lionSoundCount();
            }
            sleptAgain |= curLionAnim == LION_SLEEP;
            if (n == pickedAt + 300)
                pushQuit();
        });
        run(1, 0, 0);
        stopPlayer();
        ASSERT_GT(pickedAt, 0);
        EXPECT_EQ(wasAsleep, c.asleep);
        EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{
                             {LION_PICK, 0}, {LION_PICK, 1}, {LION_PICK, 2}, {LION_IDLE, 0}}));
        ASSERT_EQ(stepAt.size(), 4u);
        EXPECT_EQ(stepAt[0], pickedAt + 1);   // at once
        EXPECT_LE(stepAt[1] - stepAt[0], LION_STEP_TICKS);
        EXPECT_EQ(stepAt[2] - stepAt[1], LION_STEP_TICKS);
        EXPECT_EQ(stepAt[3] - stepAt[2], LION_STEP_TICKS);
        EXPECT_EQ(lionSoundsAtIdle, lionSounds) << "the pick animation is silent";
        EXPECT_FALSE(sleptAgain);
    }
}

}  // namespace
