#pragma once
// bganims -- state of the jungle scene around the board: lion, totem, sun, birds, flowers.
// Every attempt starts it afresh through loadLevel.
#include "audio/sound.h"

#include <iterator>

// The lion's animations, by their place in lionAnims.
enum { LION_WAKE, LION_BLINK_SHORT, LION_BLINK_LONG, LION_JUMP, LION_IDLE, LION_SLEEP, LION_PICK,
       LION_ANIM_COUNT };
constexpr int NO_SFX = -1;
constexpr int LION_STEP_TICKS = 10;     // ticks per lion frame
constexpr int LION_SLEEP_TICKS = 1000;  // idle ticks before the lion falls asleep

// Each animation's sound, or NO_SFX; the jump's plays mid-animation, not at its start.
struct LionAnim { int frames, loopFrame, loops, next, sfx; };
constexpr LionAnim lionAnims[] = {
    // frames loopFrame loops next       sfx
    {  3,     0,         1,   LION_IDLE, SFX_TAMBIK_EYESSHORT },   // wake-up blink
    {  4,     0,         1,   LION_IDLE, SFX_TAMBIK_EYESHORT },    // short blink
    {  6,     0,         1,   LION_IDLE, SFX_TAMBIK_EYELONG },     // long blink
    {  7,     0,         2,   LION_WAKE, SFX_TAMBIK_JUMP },        // jump for a solved level
    {  3,     0,         1,   LION_IDLE, NO_SFX },                 // idle, repeats itself
    {  6,     4,       128,   LION_WAKE, SFX_TAMBIK_SLEEP },       // asleep
    {  3,     0,         1,   LION_IDLE, NO_SFX },                 // a pick
};
static_assert(std::size(lionAnims) == LION_ANIM_COUNT);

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
