#pragma once
// bganims -- state of the jungle scene around the board: lion, totem, sun, birds, flowers.
// Every attempt starts it afresh through loadLevel.
#include <iterator>

constexpr int LION_IDLE = 4, LION_JUMP = 3, LION_SLEEP = 5, LION_PICK = 6, LION_WAKE = 0;
constexpr int LION_STEP_TICKS = 10;     // ticks per lion frame
constexpr int LION_SLEEP_TICKS = 1000;  // idle ticks before the lion falls asleep

struct LionAnim { int frames, loopFrame, loops, next; };
constexpr LionAnim lionAnims[] = {
    // frames loopFrame loops next
    {  3,     0,         1,   4 },   // 0 wake-up blink
    {  4,     0,         1,   4 },   // 1 short blink
    {  6,     0,         1,   4 },   // 2 long blink
    {  7,     0,         2,   0 },   // 3 jump for a solved level
    {  3,     0,         1,   4 },   // 4 idle, repeats itself
    {  6,     4,       128,   0 },   // 5 asleep
    {  3,     0,         1,   4 },   // 6 a pick
};
constexpr int LION_ANIM_COUNT = 7;
static_assert(std::size(lionAnims) == LION_ANIM_COUNT);
// Sound id per animation, -1 for silence (the jump's sound plays mid-animation, not at its start).
constexpr int lionSfx[] = {10, 9, 8, 11, -1, 12, -1};
static_assert(std::size(lionSfx) == LION_ANIM_COUNT);

constexpr int FLOWER_COUNT = 16;      // 0..7 under the player's board, 8..15 under the target
enum { FLOWER_HIDDEN, FLOWER_TIMER, FLOWER_TARGET_HEIGHT, FLOWER_HEIGHT, FLOWER_GROWING, FLOWER_BLOOM,
       FLOWER_FIELDS };
constexpr int WAITING_BIRDS = 4;
enum { PERCH_X, PERCH_Y, PERCH_COUNTDOWN, PERCH_FRAME, PERCH_ACTIVE, PERCH_FIELDS };

// Written by loadLevel and the scene's animation steps; sleepTime also by the game loop.
extern int curLionAnim, curLionFrame, curLionLoop, curLionCount;
extern int sleepTime;                 // idle ticks since the last cursor key
extern int curTotemWait, curTotemAnim, curTotemFrame, curTotemCount, curTotemLoop;
extern int curSunAnim, curSunCount;
extern int birdAnimWait;              // ticks until the next flying bird, 0 while one flies
extern int animFlower[FLOWER_COUNT][FLOWER_FIELDS];
extern int waitingBirds[WAITING_BIRDS][PERCH_FIELDS];
extern int flowerUp;                  // 1 while a flower grows or opens
// The flying bird: position and speed in pixels, its frame, ticks to its next move.
struct BirdAnim { int x, y, dx, dy, frame, frameWait, vertical; };
extern BirdAnim birdAnim;
extern int birdAngle;                 // phase of its bobbing, an index into tsin
extern int birdDA;                    // phase step per move

// Starts lion animation anim from its first frame; plays its sound unless it is the jump or silent.
void setLionAnim(int anim);
// A cursor key or a refused pick: clears the idle count and wakes a sleeping lion.
void lionWakeUp();
// Once per game tick: every tenth call steps the lion one frame.
void doLionAnim();
// Once per game tick after doLionAnim: totem, sun, flying bird, flowers, perched birds.
void doBgAnims();
