#include "app/sysclock.h"

#include "app/platform.h"
#include "app/replay.h"

#include <ctime>

namespace {
bool virtualClock = false;
uint32_t virtualNow = 0;
uint32_t virtualSpins = 0;
uint32_t virtualNaps = 0;
PollHook pollHook = nullptr;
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
        virtualNow += ms;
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

void sysBeginPoll()
{
    if (pollHook)
        pollHook(sysPacerTicks());
    replayPollBegins();
}

void sysUseVirtualClock(uint32_t start)
{
    virtualClock = true;
    virtualNow = start;
    virtualSpins = 0;
    virtualNaps = 0;
}

void sysUseRealClock()
{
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

uint32_t sysVirtualSpins()
{
    return virtualSpins;
}

uint32_t sysVirtualNaps()
{
    return virtualNaps;
}
