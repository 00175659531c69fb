#include "app/fpshelper.h"
#include "app/platform.h"
#include "app/sysclock.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class Pacer : public ::testing::Test {
protected:
    void SetUp() override
    {
        sysUseVirtualClock(1000);
        sleepMargin = 0;
    }
    void TearDown() override
    {
        sysSetSleepOvershoot(nullptr);
        sysUseRealClock();
        lowPower = 0;
    }

    // Runs ticks that each take workMs before controlFPS; returns the results.
    std::vector<int> run(int ticks, uint32_t workMs)
    {
        std::vector<int> drawn;
        for (int k = 0; k < ticks; k++) {
            sysAdvance(workMs);
            drawn.push_back(controlFPS());
        }
        return drawn;
    }
};

TEST_F(Pacer, IdleTicksComeInGroupsOf17And17And16)
{
    initFPS();
    uint32_t start = sysTicks();
    std::vector<uint32_t> ends;
    for (int k = 0; k < 6; k++) {
        EXPECT_EQ(controlFPS(), 1);
        ends.push_back(sysTicks() - start);
    }
    EXPECT_EQ(ends, (std::vector<uint32_t>{17, 34, 50, 67, 84, 100}));
}

TEST_F(Pacer, SixtyTicksTakeOneSecond)
{
    initFPS();
    uint32_t start = sysTicks();
    run(60, 3);
    EXPECT_EQ(sysTicks() - start, 1000u);
}

TEST_F(Pacer, ALateFirstTickIsSkippedAndTheSecondWaitsLess)
{
    initFPS();
    uint32_t start = sysTicks();
    sysAdvance(30);
    EXPECT_EQ(controlFPS(), 0);
    EXPECT_EQ(fpsSum, 13);
    EXPECT_EQ(sysTicks() - start, 30u);   // no waiting on a skipped frame
    sysAdvance(1);
    EXPECT_EQ(controlFPS(), 1);
    EXPECT_EQ(sysTicks() - start, 30u + 1 + (17 - 13 - 1));
}

TEST_F(Pacer, TicksThatAlwaysTake100msDrawEveryFourthFrame)
{
    initFPS();
    std::vector<int> drawn = run(12, 100);
    EXPECT_EQ(drawn, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST_F(Pacer, ACounterWrapCountsAsExactlyOnePeriod)
{
    initFPS();
    sysUseVirtualClock(5);        // the counter is now below the last tick
    fpsCurTick = 0xFFFFFFF8u;
    fpsSum = 5;
    EXPECT_EQ(controlFPS(), 0);   // 5 + 17 > 17: skipped, leaving exactly the 5 ms
    EXPECT_EQ(fpsSum, 5);
}

TEST_F(Pacer, ThirdTickAfterAWrapCountsOneGroup)
{
    initFPS();
    controlFPS();
    controlFPS();
    fpsGrpTick = 0xFFFFFFF0u;   // the group started just before a wrap
    uint32_t before = sysTicks();
    EXPECT_EQ(controlFPS(), 1);
    EXPECT_EQ(cntFrames, 0);
    EXPECT_EQ(sysTicks(), before);   // treated as 50 ms gone: nothing left to wait
}

// The low-power wait must keep the spinning wait's schedule to the millisecond, for
// idle ticks, busy ticks and late ticks that skip frames, and wait in short naps only the
// last 2 ms of each wait.
TEST_F(Pacer, LowPowerKeepsTheScheduleAndSleepsAllButTheMargin)
{
    struct Trace {
        std::vector<uint32_t> ends;
        std::vector<int> drawn;
        uint32_t spins;
        uint32_t naps;
    };
    auto trace = [](int mode, const std::vector<uint32_t>& work) {
        lowPower = mode;
        sysUseVirtualClock(1000);
        initFPS();
        Trace t;
        for (uint32_t ms : work) {
            sysAdvance(ms);
            t.drawn.push_back(controlFPS());
            t.ends.push_back(sysTicks());
        }
        t.spins = sysVirtualSpins();
        t.naps = sysVirtualNaps();
        lowPower = 0;
        return t;
    };
    const struct {
        const char* what;
        std::vector<uint32_t> work;
    } cases[] = {
        {"idle",              std::vector<uint32_t>(12, 0)},
        {"busy",              std::vector<uint32_t>(12, 9)},
        {"late, then idle",   {30, 40, 0, 0, 0, 100, 0, 0, 0, 0}},
        {"almost a period",   {16, 15, 14, 16, 15, 14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Trace spinning = trace(0, c.work);
        Trace sleeping = trace(1, c.work);
        EXPECT_EQ(sleeping.ends, spinning.ends);
        EXPECT_EQ(sleeping.drawn, spinning.drawn);
        EXPECT_EQ(sleeping.spins, 0u);
        EXPECT_LE(sleeping.naps, 2 * c.work.size());
    }
    EXPECT_GT(trace(0, std::vector<uint32_t>(12, 0)).spins, 150u);   // the default still spins
}

// On a loaded machine a sleep wakes late. The low-power wait learns by how much and naps
// through that many of the last milliseconds, within the platform's bound, so that the
// ticks keep their schedule; the margin shrinks again once the sleeps wake on time.
TEST_F(Pacer, LowPowerMarginFollowsTheOvershootOfTheSleeps)
{
    const uint32_t least = platformSleepMargin(), most = platformSleepMarginMost();
    ASSERT_GE(most, least + 4) << "the desktop's bounds leave room to adapt";
    struct Case {
        const char* what;
        OvershootHook overshoot;
        double onTimeAtLeast;   // share of the ticks that keep the schedule
        uint32_t marginAtEnd;   // 0: not looked at
    };
    const Case cases[] = {
        {"no overshoot", [](uint32_t) { return 0u; }, 1.0, least},
        {"4 ms late, every sleep", [](uint32_t) { return 4u; }, 0.99, 4 + 2},
        {"1 to 5 ms late", [](uint32_t n) { return 1 + (n * 7919u) % 5; }, 0.99, 5 + 2},
        {"loaded, then idle", [](uint32_t n) { return n < 300 ? 5u : 0u; }, 0.99, least},
        {"a stall now and then", [](uint32_t n) { return n % 150 == 149 ? 40u : 0u; }, 0.97, 0},
        {"later than the bound", [](uint32_t) { return 20u; }, 0.0, most},
    };
    const int ticks = 1200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sysUseVirtualClock(1000);
        sysSetSleepOvershoot(c.overshoot);
        sleepMargin = 0;
        lowPower = 1;
        initFPS();
        // A tick keeps the schedule when its wait ends when the spinning wait's would: 17 ms
        // after the end of the previous tick, or 50 ms after the end of the group for the third
        // (or earlier, when it makes up for a late one).
        uint32_t previous = sysTicks(), group = previous;
        int onTime = 0;
        for (int k = 0; k < ticks; k++) {
            sysAdvance(3);
            controlFPS();
            uint32_t end = sysTicks();
            uint32_t due = k % 3 == 2 ? group + 50 : previous + 17;
            if (end <= due)
                onTime++;
            previous = end;
            if (k % 3 == 2)
                group = end;
            EXPECT_LE(sleepMargin, most);
            EXPECT_GE(sleepMargin, least);
        }
        EXPECT_GE(onTime, int(c.onTimeAtLeast * ticks));
        EXPECT_LE(sysVirtualNaps(), uint32_t(ticks) * (most + 1)) << "naps only through the margin";
        EXPECT_EQ(sysVirtualSpins(), 0u);
        if (c.marginAtEnd != 0) {
            EXPECT_EQ(sleepMargin, c.marginAtEnd);
        }
    }
}

}  // namespace
