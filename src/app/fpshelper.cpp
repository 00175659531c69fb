#include "app/fpshelper.h"

#include "app/sysclock.h"

uint32_t fpsCurTick;
uint32_t fpsGrpTick;
int cntFrames;
int fpsSum;
int skipFrame;
int framesSkipped;
int lowPower;

namespace {

// The low-power wait sleeps until 2 ms are left, since a sleep of milliseconds can overshoot
// by more than one of them on a loaded machine, then naps a fraction of a millisecond at a
// time until the counter reaches the tick. Spinning those 2 ms cost 12% of a core.
constexpr uint32_t SLEEP_MARGIN_MS = 2;

// Waits until wait ms after fpsCurTick; also ends if the counter wraps below the start.
void waitUntil(uint32_t wait)
{
    for (;;) {
        uint32_t t = sysTicks();
        if (t < fpsCurTick || t >= fpsCurTick + wait)
            return;
        uint32_t left = fpsCurTick + wait - t;
        if (!lowPower)
            sysSpin();
        else if (left > SLEEP_MARGIN_MS)
            sysDelay(left - SLEEP_MARGIN_MS);
        else
            sysNap();
    }
}

}

void initFPS()
{
    fpsCurTick = sysTicks();
    fpsGrpTick = fpsCurTick;
    skipFrame = 0;
    cntFrames = 0;
    fpsSum = 0;
    framesSkipped = 0;
}

int controlFPS()
{
    uint32_t prev = fpsCurTick;
    uint32_t now = sysTicks();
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
        if (wait > 0)
            waitUntil(uint32_t(wait));
        fpsSum = 0;
        skipFrame = 0;
        framesSkipped = 0;
    }

    uint32_t end = sysTicks();
    if (cntFrames <= 1) {
        cntFrames += 1;
    } else {
        cntFrames = 0;
        fpsGrpTick = end;
    }
    fpsCurTick = end;
    return 1 - skipFrame;
}
