#include "app/sysclock.h"

#include "app/platform.h"
#include "app/replay.h"

#include <csignal>
#include <ctime>

namespace {
bool virtualClock = false;
uint32_t virtualNow = 0;
uint32_t virtualSpins = 0;
uint32_t virtualNaps = 0;
uint32_t virtualSleeps = 0;
PollHook pollHook = nullptr;
OvershootHook overshootHook = nullptr;

// Raised by the host, possibly from a signal handler; taken by the next input poll.
volatile sig_atomic_t awayNoted = 0;
// The tick of the last input poll, to see the clock jump; none after a change of clock.
bool polledBefore = false;
uint32_t lastPollTick = 0;
}

uint32_t sysPacerTicks()
{
    return virtualClock ? virtualNow : SDL_GetTicks();
}

uint32_t sysTicks()
{
    return replayClock(sysPacerTicks());
}

void sysDelay(uint32_t ms)
{
    if (virtualClock)
        virtualNow += ms + (overshootHook ? overshootHook(virtualSleeps++) : 0);
    else
        SDL_Delay(ms);
}

void sysSpin()
{
    if (virtualClock) {
        virtualNow += 1;
        virtualSpins += 1;
    }
}

void sysNap()
{
    if (virtualClock) {
        virtualNow += 1;
        virtualNaps += 1;
        return;
    }
    // Half a millisecond: short enough to wake within the millisecond it waits for, long
    // enough that the few wake-ups cost little.
    timespec nap = { 0, 500000 };
    nanosleep(&nap, nullptr);
}

int sysPollEvent(SDL_Event* event)
{
    if (replayMode == REPLAY_PLAY)
        return replayEvent(event);
    int got = SDL_PollEvent(event);
    if (got) {
        platformEvent(event);
        replayKeepEvent(*event);
    }
    return got;
}

void sysFrameShown(bool slept)
{
    if (!virtualClock)
        platformFrameShown(slept);
}

void sysPumpEvents()
{
    SDL_PumpEvents();
}

int sysQuitRequested()
{
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUITMASK) > 0;
}

void sysBeginPoll()
{
    if (pollHook)
        pollHook(sysPacerTicks());
    replayPollBegins();
}

void sysNoteAway()
{
    awayNoted = 1;
}

bool sysTakeAway()
{
    uint32_t now = sysTicks();
    bool jumped = polledBefore && now - lastPollTick > AWAY_GAP_MS;
    polledBefore = true;
    lastPollTick = now;
    bool noted = awayNoted != 0;
    awayNoted = 0;
    return replayLookedAway(noted || jumped);
}

void sysUseVirtualClock(uint32_t start)
{
    polledBefore = false;
    virtualClock = true;
    virtualNow = start;
    virtualSpins = 0;
    virtualNaps = 0;
    virtualSleeps = 0;
}

void sysUseRealClock()
{
    polledBefore = false;
    virtualClock = false;
}

void sysAdvance(uint32_t ms)
{
    virtualNow += ms;
}

void sysSetPollHook(PollHook hook)
{
    pollHook = hook;
}

void sysSetSleepOvershoot(OvershootHook overshoot)
{
    overshootHook = overshoot;
}

uint32_t sysVirtualSpins()
{
    return virtualSpins;
}

uint32_t sysVirtualNaps()
{
    return virtualNaps;
}
