// The start-up screen sequence, run over a table of stub screens on the virtual clock.
#include "app/screens.h"

#include "app/sysclock.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "support/harness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What each stub screen does, and what it saw. A stub's update ends the screen on its
// endOn-th call (0: never), or on the first typed input when endOnTyped is set; after
// SAFETY_UPDATES calls it ends anyway, so a faulty sequence cannot hang the test.
constexpr int SAFETY_UPDATES = 600;

struct Stub {
    int endOn;
    bool endOnTyped;
    int updates;
    int renders;
    int typedAtFirstUpdate;
    int doneSeenByUpdate;   // updates that ran with done already set
};
Stub stubs[2];
std::vector<std::string> calls;   // "a.init", "b.update", ... in order

const char* stubName(int n)
{
    return n == 0 ? "a" : "b";
}

template <int N>
int stubInit()
{
    calls.push_back(std::string(stubName(N)) + ".init");
    return 0;
}

template <int N>
int stubShutdown()
{
    calls.push_back(std::string(stubName(N)) + ".shutdown");
    return 0;
}

template <int N>
int stubUpdate()
{
    Stub& s = stubs[N];
    calls.push_back(std::string(stubName(N)) + ".update");
    if (s.updates++ == 0)
        s.typedAtFirstUpdate = lastKeyTyped;
    s.doneSeenByUpdate += done;
    if (s.endOnTyped && lastKeyTyped != 0)
        return 1;
    return s.updates == s.endOn || s.updates >= SAFETY_UPDATES;
}

template <int N>
int stubRender(SDL_Surface* target)
{
    calls.push_back(std::string(stubName(N)) + ".render");
    stubs[N].renders++;
    return target == screen ? 0 : 1;
}

const Screen stubTable[] = {
    { "a",     stubInit<0>, stubShutdown<0>, stubUpdate<0>, stubRender<0> },
    { "b",     stubInit<1>, stubShutdown<1>, stubUpdate<1>, stubRender<1> },
    { nullptr, nullptr,     nullptr,         nullptr,       nullptr },
};

constexpr uint32_t START = 1000;

class Sequence : public ::testing::Test {
protected:
    void SetUp() override
    {
        openHeadlessVideo(16);
        calls.clear();
        stubs[0] = Stub{};
        stubs[1] = Stub{};
        currentScreen = 0;
        done = 0;
        lastKeyTyped = 0;
    }
    void TearDown() override
    {
        stopScript();
        done = 0;
        closeHeadlessVideo();
    }

    void run(const std::vector<ScriptedEvent>& events)
    {
        runScript(events, START);
        runStartupScreens(stubTable);
    }
};

TEST_F(Sequence, RunsEachScreenOfTheTableInOrder)
{
    stubs[0].endOn = 3;
    stubs[1].endOn = 2;
    run({});
    const std::vector<std::string> expected = {
        "a.init", "a.update", "a.render", "a.update", "a.render", "a.update", "a.shutdown",
        "b.init", "b.update", "b.render", "b.update", "b.shutdown",
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(currentScreen, 2);
    EXPECT_EQ(sysTicks() - START, 3u * 17) << "paced at 60 ticks a second";
}

// A key typed before a screen starts (before the sequence, or the one that ended the
// screen before) must not end it at once.
TEST_F(Sequence, EachScreenStartsWithoutATypedKey)
{
    stubs[0].endOnTyped = true;
    stubs[1].endOnTyped = true;
    stubs[1].endOn = 5;
    lastKeyTyped = INPUT_JUMP;
    run({{100, keyDown(SDLK_a)}, {100, keyUp(SDLK_a)}});
    EXPECT_EQ(stubs[0].typedAtFirstUpdate, 0);
    EXPECT_GT(stubs[0].updates, 1) << "a ends on the scripted key, not on the stale one";
    EXPECT_EQ(stubs[1].typedAtFirstUpdate, 0) << "the key that ended a does not reach b";
    EXPECT_EQ(stubs[1].updates, 5);
}

// The first update runs before the first frame: a screen it ends is never drawn, and
// nothing waits for a frame that is not drawn.
TEST_F(Sequence, AFirstUpdateThatEndsTheScreenDrawsNothing)
{
    stubs[0].endOn = 1;
    stubs[1].endOn = 1;
    run({});
    const std::vector<std::string> expected = {
        "a.init", "a.update", "a.shutdown", "b.init", "b.update", "b.shutdown",
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(sysTicks(), START);
}

// A close request (done, raised by the input poll) ends the running screen at its next
// tick; the screens after it still get their init and shutdown but never a tick.
TEST_F(Sequence, AQuitEndsTheRunningScreenAtItsNextTickAndSkipsTheRest)
{
    const uint32_t quitAt = 100;
    run({{quitAt, quitEvent()}});
    EXPECT_EQ(done, 1);
    EXPECT_GT(stubs[0].updates, 1);
    EXPECT_EQ(stubs[0].doneSeenByUpdate, 0) << "no tick runs once the quit was polled";
    EXPECT_EQ(stubs[1].updates, 0);
    EXPECT_EQ(stubs[1].renders, 0);
    ASSERT_GE(calls.size(), 3u);
    const std::vector<std::string> tail(calls.end() - 3, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"a.shutdown", "b.init", "b.shutdown"}));
    EXPECT_EQ(currentScreen, 2);
    EXPECT_LE(sysTicks() - START, quitAt + 17) << "nothing waits after the quit";
}

TEST_F(Sequence, AQuitRaisedBeforehandRunsNoTickAtAll)
{
    done = 1;
    run({});
    const std::vector<std::string> expected = {"a.init", "a.shutdown", "b.init", "b.shutdown"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(sysTicks(), START);
}

}  // namespace
