#include "app/fpshelper.h"
#include "app/sysclock.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class Pacer : public ::testing::Test {
protected:
    void SetUp() override { sysUseVirtualClock(1000); }
    void TearDown() override { sysUseRealClock(); }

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

}  // namespace
