#include "scenes/bganims.h"

#include "app/random.h"
#include "audio/sound.h"
#include "game/board.h"
#include "game/levels.h"
#include "game/queues.h"

#include <cstdlib>

int curLionAnim = LION_IDLE, curLionFrame = 0, curLionLoop = 1, curLionCount = LION_STEP_TICKS;
int sleepTime = 0;
// A positive curTotemWait means the totem is away and is not drawn; at zero it is on show and
// curTotemCount times its frames.
int curTotemWait = 0, curTotemAnim = 0, curTotemFrame = 0, curTotemCount = 12, curTotemLoop = 1;
int curSunAnim = 0, curSunCount = 1;
int birdAnimWait = 0;
int animFlower[FLOWER_COUNT][FLOWER_FIELDS];
int waitingBirds[WAITING_BIRDS][PERCH_FIELDS];
int flowerUp = 0;
BirdAnim birdAnim;
int birdAngle = 0;
int birdDA = 0;

namespace {

constexpr int TOTEM_FRAME_TICKS = 12;
constexpr int TOTEM_LAST_FRAME = 2;
constexpr int SUN_FRAME_TICKS = 16;
constexpr int SUN_FRAMES = 3;
constexpr int BIRD_SIDE_TICKS = 6;     // ticks per 4-pixel move, flying sideways
constexpr int BIRD_UP_TICKS = 12;      // and flying up or down
constexpr int FLOWER_GROW_TICKS = 4;   // ticks per pixel of stem
constexpr int FLOWER_BLOOM_TICKS = 6;  // ticks per opening stage of the head
constexpr int FLOWER_LAST_BLOOM = 4;

void stepTotem()
{
    if (curTotemWait > 0) {
        if (--curTotemWait == 0) {
            curTotemAnim = gameRand() % 5;
            curTotemCount = TOTEM_FRAME_TICKS;
            curTotemFrame = 0;
            curTotemLoop = (gameRand() & 3) + 1;
            playSFX(SFX_TOTEM_ANIM);
        }
        return;
    }
    if (--curTotemCount > 0)
        return;
    if (curTotemFrame != TOTEM_LAST_FRAME) {
        curTotemFrame++;
    } else {
        curTotemFrame = 0;
        if (--curTotemLoop > 0)
            playSFX(SFX_TOTEM_ANIM);
        else
            curTotemWait = ((gameRand() & 7) + 5) * 60;
    }
    curTotemCount = TOTEM_FRAME_TICKS;
}

void stepSun()
{
    if (--curSunCount > 0)
        return;
    curSunCount = SUN_FRAME_TICKS;
    curSunAnim = (curSunAnim + 1) % SUN_FRAMES;
}

void launchBird()
{
    BirdAnim& b = birdAnim;
    b.vertical = gameRand() & 1;
    if (b.vertical) {
        b.dx = 0;
        if (gameRand() & 1) {
            b.y = -15; b.dy = 4; b.frame = 1;
        } else {
            b.y = 239; b.dy = -4; b.frame = 0;
        }
        b.x = (gameRand() & 255) + 32;
    } else {
        b.dy = 0;
        if (gameRand() & 1) {
            b.x = -15; b.dx = 4; b.frame = 1;
        } else {
            b.x = 319; b.dx = -4; b.frame = 0;
        }
        b.y = gameRand() % 208 + 8;
    }
    b.frameWait = BIRD_SIDE_TICKS;
    int r = gameRand();
    if (r & 4) {
        birdAngle = gameRand() % 512;
        birdDA = ((r & 7) - 3) * 2;
    } else {
        birdDA = 0;
        birdAngle = 0;
    }
    playSFX(SFX_BIRD_FLYING);
}

// One 4-pixel move of the flying bird; true when it has left the screen.
bool moveBird()
{
    BirdAnim& b = birdAnim;
    if (!b.vertical) {
        b.x += b.dx;
        if ((b.dx > 0 && b.x >= 320) || (b.dx < 0 && b.x < -15))
            return true;
        // Sideways flight cycles three frames five apart, as 1, 6, 11, 1, and the wing sound
        // repeats at each wrap.
        if (b.frame + 5 <= 14) {
            b.frame += 5;
        } else {
            b.frame -= 10;
            playSFX(SFX_BIRD_FLYING);
        }
        b.frameWait = BIRD_SIDE_TICKS;
    } else {
        b.y += b.dy;
        if ((b.dy > 0 && b.y > 239) || (b.dy < 0 && b.y < -15))
            return true;
        // The launch frame, 0 or 1, lasts only until the first vertical move; from then on 13 and
        // 12 alternate.
        if (b.frame == 13) {
            b.frame = 12;
            playSFX(SFX_BIRD_FLYING);
        } else {
            b.frame = 13;
        }
        b.frameWait = BIRD_UP_TICKS;
    }
    return false;
}

void stepFlyingBird()
{
    if (birdAnimWait > 0) {
        if (--birdAnimWait == 0)
            launchBird();
        return;
    }
    if (--birdAnim.frameWait > 0)
        return;
    if (moveBird())
        birdAnimWait = ((gameRand() & 3) + 15) * 60;
    birdAngle += birdDA;
}

// The bottom cell of flower k's column: the player's board for k < 8, else the target.
int groundCell(int k)
{
    if (k < BOARD_COLS)
        return currentLevel[BOARD_ROWS - 1][k];
    return targetCell(BOARD_ROWS - 1, k - BOARD_COLS);
}

// Tries to start hidden flower k; true when it started (which ends this tick's pass).
bool startFlower(int k)
{
    if (flowerUp || curMove || curEject || curTrans)
        return false;
    if ((gameRand() & 7) != 0 || groundCell(k) != 0)
        return false;
    int* f = animFlower[k];
    f[FLOWER_HIDDEN] = 0;
    f[FLOWER_BLOOM] = 0;
    f[FLOWER_HEIGHT] = 0;
    f[FLOWER_GROWING] = 1;
    f[FLOWER_TARGET_HEIGHT] = gameRand() % 128 + 32;
    flowerUp = 1;
    f[FLOWER_TIMER] = ((gameRand() % 10) + 2) * 60;
    return true;
}

// Raises the stem a pixel at a time to its target height, then opens the head in four stages.
void growFlower(int* f)
{
    if (--f[FLOWER_TIMER] > 0)
        return;
    if (f[FLOWER_GROWING]) {
        f[FLOWER_HEIGHT]++;
        if (f[FLOWER_HEIGHT] == f[FLOWER_TARGET_HEIGHT]) {
            f[FLOWER_GROWING] = 0;
            playSFX(SFX_FLOWER_GROW);
        }
        f[FLOWER_TIMER] = FLOWER_GROW_TICKS;
    } else {
        if (f[FLOWER_BLOOM] < FLOWER_LAST_BLOOM) {
            f[FLOWER_BLOOM]++;
            // Fully open, the flower stays but gives up flowerUp, so another hidden one may start.
            if (f[FLOWER_BLOOM] == FLOWER_LAST_BLOOM)
                flowerUp = 0;
        }
        f[FLOWER_TIMER] = FLOWER_BLOOM_TICKS;
    }
}

void stepFlowers()
{
    for (int k = 0; k < FLOWER_COUNT; k++) {
        int* f = animFlower[k];
        if (f[FLOWER_HIDDEN]) {
            if (startFlower(k))
                return;
        } else {
            growFlower(f);
        }
    }
}

void stepPerchedBirds()
{
    for (auto& bird : waitingBirds) {
        if (!bird[PERCH_ACTIVE])
            continue;
        if (--bird[PERCH_COUNTDOWN] > 0)
            continue;
        if (bird[PERCH_FRAME] + 5 <= 10)
            bird[PERCH_FRAME] += 5;
        else
            bird[PERCH_FRAME] -= 5;
        bird[PERCH_COUNTDOWN] = (gameRand() & 15) + 16;
    }
}

}  // namespace

void setLionAnim(int anim)
{
    if (anim < 0 || anim >= LION_ANIM_COUNT)
        return;
    curLionAnim = anim;
    curLionFrame = 0;
    curLionLoop = lionAnims[anim].loops;
    if (anim != LION_JUMP && lionAnims[anim].sfx != NO_SFX)
        playSFX(lionAnims[anim].sfx);
}

void lionWakeUp()
{
    sleepTime = 0;
    if (curLionAnim == LION_SLEEP)
        setLionAnim(LION_WAKE);
}

void doLionAnim()
{
    if (--curLionCount > 0)
        return;
    int a = curLionAnim;
    int f = curLionFrame + 1;
    if (f == lionAnims[a].frames) {
        curLionLoop--;
        if (curLionLoop > 0) {
            curLionFrame = lionAnims[a].loopFrame;
            bool silent = a == LION_JUMP || lionAnims[a].sfx == NO_SFX || (a == LION_SLEEP && curLionLoop % 4 != 0);
            if (!silent)
                playSFX(lionAnims[a].sfx);
        } else {
            setLionAnim(lionAnims[a].next);
        }
    } else {
        curLionFrame = f;
        if (a == LION_JUMP && f == 3)
            playSFX(lionAnims[LION_JUMP].sfx);
    }
    curLionCount = LION_STEP_TICKS;
}

// The steps keep separate counters but draw from one rand() sequence, so reordering them changes
// which random values each receives.
void doBgAnims()
{
    stepTotem();
    stepSun();
    stepFlyingBird();
    stepFlowers();
    stepPerchedBirds();
}
