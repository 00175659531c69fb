#pragma once
// fpshelper -- the frame pacer: 60 logic ticks a second from a millisecond clock, in
// groups of three ticks of 17, 17 and 16 ms, skipping up to three frames in a row
// when the machine is late.
#include <cstdint>

extern uint32_t fpsCurTick;   // tick at the end of the previous controlFPS
extern uint32_t fpsGrpTick;   // tick at the end of the last group of three
extern int cntFrames;         // position within the group: 0, 1 or 2
extern int fpsSum;            // lateness in ms still to absorb
extern int skipFrame;         // 1 if this tick's frame is skipped
extern int framesSkipped;     // consecutive skipped frames
extern int lowPower;          // 1: sleep through most of each wait; written by -lp and by the browser's platformStart
extern uint32_t sleepMargin;  // ms napped through at the end of a low-power wait; written by controlFPS

// Resets the pacer at the start of a tick loop.
void initFPS();
// Once per tick after the tick's logic: waits as needed; 1 to draw this frame, 0 to skip it.
// The wait spins on the clock; with lowPower it sleeps until a small margin is left, then
// naps until the tick, so ticks keep the same schedule. The margin follows what the sleeps
// overshoot on this machine, within the platform's bounds: it grows at once when a sleep
// wakes late and shrinks a millisecond at a time once they have woken early for a while.
int controlFPS();
