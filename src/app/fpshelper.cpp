/*
 * Measures how long each tick took, then either waits out the rest of its period or reports the
 * frame as skipped. initFPS must run before the first controlFPS, as both work on the same tick
 * and lateness globals. Two ticks of a group are timed from the previous call, the third from the
 * group's start.
 */
#include "app/fpshelper.h"

#include "app/sysclock.h"

uint32_t fpsCurTick;
uint32_t fpsGrpTick;
int cntFrames;
int fpsSum;
int skipFrame;
int framesSkipped;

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
        // With 39 ms gone since fpsGrpTick and nothing carried over, this tick waits 11 ms.
        period = 50;
        if (now < fpsGrpTick) {
            now = fpsGrpTick + 50;
            fpsCurTick = now;
        }
        fpsSum += int(now - fpsGrpTick);
    }

    // A sum of 25 against 17 skips the frame and carries 8; after three skips the frame is drawn
    // and the lateness dropped.
    if (fpsSum > period && framesSkipped <= 2) {
        fpsSum -= period;
        skipFrame = 1;
        framesSkipped += 1;
    } else {
        int wait = period - fpsSum;
        if (wait > 0) {
            // Busy-wait for accuracy; also ends if the counter wraps below the start.
            for (;;) {
                uint32_t t = sysTicks();
                if (t < fpsCurTick || t >= fpsCurTick + uint32_t(wait))
                    break;
                sysSpin();
            }
        }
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
