#include "app/fpshelper.h"

#include "app/platform.h"
#include "app/replay.h"
#include "app/sysclock.h"

uint32_t fpsCurTick;
uint32_t fpsGrpTick;
int cntFrames;
int fpsSum;
int skipFrame;
int framesSkipped;
int lowPower;
uint32_t sleepMargin;

namespace {

// The margin is the largest overshoot seen lately plus this much: one millisecond for the
// clock's grain (a sleep measured in whole ms may have overshot by almost one more), one
// to spare.
constexpr uint32_t MARGIN_HEADROOM = 2;
// Sleeps in a row that needed less than the margin before it shrinks by 1 ms: about two
// seconds of ticks, so one quiet moment on a loaded machine does not undo it.
constexpr int CALM_SLEEPS = 120;

int calmSleeps;

// A sleep that woke overshoot ms after it was due.
void adaptMargin(uint32_t overshoot)
{
    const uint32_t least = platformSleepMargin(), most = platformSleepMarginMost();
    uint32_t needed = overshoot + MARGIN_HEADROOM;
    if (needed > sleepMargin) {
        sleepMargin = needed < most ? needed : most;
        calmSleeps = 0;
    } else if (needed < sleepMargin && ++calmSleeps >= CALM_SLEEPS) {
        sleepMargin -= 1;
        calmSleeps = 0;
    } else if (needed == sleepMargin) {
        calmSleeps = 0;
    }
    if (sleepMargin < least)
        sleepMargin = least;
}

// Sleeps ms and learns from how late it woke.
void sleepFor(uint32_t ms)
{
    uint32_t before = sysPacerTicks();
    sysDelay(ms);
    uint32_t took = sysPacerTicks() - before;
    adaptMargin(took > ms ? took - ms : 0);
}

// Waits until wait ms after fpsCurTick; also ends if the counter wraps below the start.
// A sleep can overshoot, so the last milliseconds, the margin, are waited for in naps of a
// fraction of a millisecond. True when it slept.
bool waitUntil(uint32_t wait)
{
    if (sleepMargin < platformSleepMargin())
        sleepMargin = platformSleepMargin();
    bool slept = false;
    for (;;) {
        uint32_t t = sysPacerTicks();
        if (t < fpsCurTick || t >= fpsCurTick + wait)
            return slept;
        uint32_t left = fpsCurTick + wait - t;
        if (!lowPower) {
            sysSpin();
        } else if (left > sleepMargin) {
            sleepFor(left - sleepMargin);
            slept = true;
        } else {
            sysNap();
        }
    }
}

}

void initFPS()
{
    fpsCurTick = sysPacerTicks();
    fpsGrpTick = fpsCurTick;
    skipFrame = 0;
    cntFrames = 0;
    fpsSum = 0;
    framesSkipped = 0;
}

int controlFPS()
{
    uint32_t prev = fpsCurTick;
    uint32_t now = sysPacerTicks();
    fpsCurTick = now;

    int period;
    if (cntFrames <= 1) {
        period = 17;
        if (now < prev) {   // the counter wrapped: count one period
            now = prev + 17;
            fpsCurTick = now;
        }
        fpsSum += int(now - prev);
    } else {
        period = 50;
        if (now < fpsGrpTick) {
            now = fpsGrpTick + 50;
            fpsCurTick = now;
        }
        fpsSum += int(now - fpsGrpTick);
    }

    if (fpsSum > period && framesSkipped <= 2) {
        fpsSum -= period;
        skipFrame = 1;
        framesSkipped += 1;
    } else {
        int wait = period - fpsSum;
        bool slept = wait > 0 && waitUntil(uint32_t(wait));
        sysFrameShown(slept);
        fpsSum = 0;
        skipFrame = 0;
        framesSkipped = 0;
    }

    uint32_t end = sysPacerTicks();
    if (cntFrames <= 1) {
        cntFrames += 1;
    } else {
        cntFrames = 0;
        fpsGrpTick = end;
    }
    fpsCurTick = end;
    skipFrame = 1 - replayFrameShown(1 - skipFrame);   // a replay shows the frames its run showed
    return 1 - skipFrame;
}
