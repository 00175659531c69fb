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
int sysQuitRequested();               // SDL_QuitRequested: pumps, then 1 when a close request waits
void sysBeginPoll();                  // runs the poll hook, once per input poll (one a tick)

// Looking away: the host reports that the game was out of the player's sight (the process
// was stopped and continued, the browser page was hidden), or the clock jumped by more
// than AWAY_GAP_MS between two input polls, which is what a suspend looks like.
constexpr uint32_t AWAY_GAP_MS = 1000;
void sysNoteAway();                   // the host's report; safe in a signal handler
bool sysTakeAway();                   // once per input poll: looked away since the last one

// Test side.
typedef void (*PollHook)(uint32_t tick);
void sysUseVirtualClock(uint32_t start);   // from now on time is virtual, starting at start
void sysUseRealClock();
void sysAdvance(uint32_t ms);              // virtual clock only: time spent working
void sysSetPollHook(PollHook hook);        // null removes it
// Virtual clock only: each sleep of sysDelay lasts overshoot(n) ms longer than asked, n
// counting the sleeps since sysUseVirtualClock from 0 (a loaded machine); null removes it.
typedef uint32_t (*OvershootHook)(uint32_t sleep);
void sysSetSleepOvershoot(OvershootHook overshoot);
uint32_t sysVirtualSpins();                // turns of busy-waits since sysUseVirtualClock
uint32_t sysVirtualNaps();                 // naps since sysUseVirtualClock
