#pragma once
// sysclock -- the one seam through which the game reads time and takes events.
// Real runs use SDL's millisecond counter and event queue. A test can switch to a
// virtual clock that only moves when a busy-wait spins or a delay sleeps, and can
// install a hook that runs at the start of every input poll to push scripted events.
#include <SDL.h>
#include <cstdint>

uint32_t sysTicks();                  // milliseconds, like SDL_GetTicks (wraps after ~49 days)
// The same clock for the pacer's waits, which a replay does not keep: a replay takes the
// pace of the clock it runs on, and every reading of the game's logic from the recording.
uint32_t sysPacerTicks();
void sysDelay(uint32_t ms);           // sleep; on the virtual clock advances it by ms
void sysSpin();                       // one turn of a busy-wait; on the virtual clock advances 1 ms
void sysNap();                        // a sleep of a fraction of a millisecond; on the virtual clock 1 ms
int sysPollEvent(SDL_Event* event);   // SDL_PollEvent, key symbols in the game's numbers
// Each frame that is shown, once its wait is over: the host may need its turn (the
// browser shows the canvas and takes input only then).
void sysFrameShown(bool slept);
void sysPumpEvents();                 // SDL_PumpEvents
void sysBeginPoll();                  // runs the poll hook, once per input poll (one a tick)

// Test side.
typedef void (*PollHook)(uint32_t tick);
void sysUseVirtualClock(uint32_t start);   // from now on time is virtual, starting at start
void sysUseRealClock();
void sysAdvance(uint32_t ms);              // virtual clock only: time spent working
void sysSetPollHook(PollHook hook);        // null removes it
uint32_t sysVirtualSpins();                // turns of busy-waits since sysUseVirtualClock
uint32_t sysVirtualNaps();                 // naps since sysUseVirtualClock
