#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "app/sysclock.h"
#include "support/harness.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// SDL_Event is a union whose members begin with the type, so both type assignments write the same
// byte. The coordinates are window pixels, not logical ones, and must not be negative because they
// are cast to Uint16.
SDL_Event mouseButton(Uint8 type, int x, int y)
{
    SDL_Event e = {};
    e.type = type;
    e.button.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = Uint16(x);
    e.button.y = Uint16(y);
    return e;
}

// The value must fit a signed 16-bit number, -32768 to 32767, or the cast changes it.
SDL_Event axis(int which, int value)
{
    SDL_Event e = {};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.axis = Uint8(which);
    e.jaxis.value = Sint16(value);
    return e;
}

// The value is a mask of SDL_HAT_ bits, so a diagonal is two bits at once and 0 is the centre.
SDL_Event hat(int value)
{
    SDL_Event e = {};
    e.type = SDL_JOYHATMOTION;
    e.jhat.value = Uint8(value);
    return e;
}

// The state field stays 0 even for a press, so a press and a release built here differ only in
// their type.
SDL_Event button(Uint8 type, int which)
{
    SDL_Event e = {};
    e.type = type;
    e.jbutton.button = Uint8(which);
    return e;
}

SDL_Event down(SDLKey s, SDLMod m = KMOD_NONE) { return keyDown(s, m); }
SDL_Event up(SDLKey s) { return keyUp(s); }

class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        openHeadlessVideo();
        // Puts the default keys back, which RemappedKeysAreFollowed changes and does not restore
        // itself.
        resetDefaultControls();
        lastKey = lastKeyTyped = lastKeySym = 0;
        // Minus one stands for no button, since 0 is a real pad button.
        lastJButton = -1;
        done = skipLevel = waitForRelease = keyType = 0;
        skipX = -1;
    }
    void TearDown() override { closeHeadlessVideo(); }

    // One poll over the given events.
    void poll(const std::vector<SDL_Event>& events)
    {
        // Iterates by copy because SDL_PushEvent takes a non-const pointer; SDL copies the event
        // into its queue. The whole batch is queued before the one checkInput call.
        for (SDL_Event e : events)
            SDL_PushEvent(&e);
        checkInput();
    }
};

struct Poll {
    std::vector<SDL_Event> events;
    int held;    // lastKey afterwards
    int typed;   // lastKeyTyped afterwards
};
struct Script {
    const char* what;
    int keyTypeBefore;
    std::vector<Poll> polls;
};

TEST_F(Input, EventsFoldIntoHeldAndTypedBits)
{
    // A control normally shows in held while it is down and in typed for the one poll in which it
    // is released; a mouse press is the exception and types at once. A new direction key replaces
    // the old one: with down held, pressing up leaves only up held, and releasing down then types
    // down while up stays held. When several controls are released in one poll the last one wins,
    // so centring the hat from up-left types left alone.
    const std::vector<Script> scripts = {
        {"empty poll", 0, {{{}, 0, 0}}},
        {"arrow pressed and released in one poll", 0,
         {{{down(SDLK_LEFT), up(SDLK_LEFT)}, 0, INPUT_LEFT}}},
        {"up replaces held down; releasing down still types down", 0,
         {{{down(SDLK_DOWN)}, INPUT_DOWN, 0},
          {{down(SDLK_UP)}, INPUT_UP, 0},
          {{up(SDLK_DOWN)}, INPUT_UP, INPUT_DOWN}}},
        {"action then an unmapped key types action", 0,
         {{{down(SDLK_LCTRL)}, INPUT_JUMP, 0},
          {{up(SDLK_LCTRL), up(SDLK_a)}, 0, INPUT_JUMP}}},
        {"unmapped key alone types any key", 0, {{{down(SDLK_a), up(SDLK_a)}, 0, INPUT_ANYKEY}}},
        {"pause key is just any key", 0, {{{down(SDLK_ESCAPE), up(SDLK_ESCAPE)}, 0, INPUT_ANYKEY}}},
        {"start held then typed", 0,
         {{{down(SDLK_RETURN)}, INPUT_START, 0}, {{up(SDLK_RETURN)}, 0, INPUT_START}}},
        {"last control release wins over an earlier one", 0,
         {{{down(SDLK_RETURN), down(SDLK_RIGHT), up(SDLK_RETURN), up(SDLK_RIGHT)}, 0, INPUT_RIGHT}}},
        {"mouse press types action, release clears it", 0,
         {{{mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5)}, INPUT_JUMP, INPUT_JUMP},
          {{mouseButton(SDL_MOUSEBUTTONUP, 5, 5)}, 0, 0}}},
        {"mouse release clears action held by the key", 0,
         {{{down(SDLK_LCTRL), mouseButton(SDL_MOUSEBUTTONUP, 1, 1)}, 0, 0}}},
        {"axis at 24000 is centre, 24001 pushes", 0,
         {{{axis(0, 24000)}, 0, 0}, {{axis(0, 24001)}, INPUT_RIGHT, 0},
          {{axis(0, -24001)}, INPUT_LEFT, 0}, {{axis(0, 0)}, 0, INPUT_LEFT}}},
        {"vertical axis", 0,
         {{{axis(1, -30000)}, INPUT_UP, 0}, {{axis(1, 30000)}, INPUT_DOWN, 0},
          {{axis(1, -100)}, 0, INPUT_DOWN}}},
        {"centring before any pad direction changes nothing", 0,
         {{{down(SDLK_LEFT), axis(0, 0), hat(0)}, INPUT_LEFT, 0}}},
        {"centring after a pad direction releases a held key direction", 2,
         {{{down(SDLK_LEFT), axis(0, 0)}, 0, INPUT_LEFT}}},
        {"other axes are ignored", 0, {{{axis(2, 32000)}, 0, 0}}},
        {"hat up-left, then up keeps left until centred", 0,
         {{{hat(SDL_HAT_UP | SDL_HAT_LEFT)}, INPUT_UP | INPUT_LEFT, 0},
          {{hat(SDL_HAT_UP)}, INPUT_UP | INPUT_LEFT, 0},
          {{hat(0)}, 0, INPUT_LEFT}}},
        {"hat centre releases the vertical, then the horizontal wins", 0,
         {{{hat(SDL_HAT_DOWN | SDL_HAT_RIGHT)}, INPUT_DOWN | INPUT_RIGHT, 0},
          {{hat(0)}, 0, INPUT_RIGHT}}},
        {"pad buttons", 0,
         {{{button(SDL_JOYBUTTONDOWN, 0)}, INPUT_JUMP, 0},
          {{button(SDL_JOYBUTTONUP, 0)}, 0, INPUT_JUMP},
          {{button(SDL_JOYBUTTONDOWN, 7), button(SDL_JOYBUTTONUP, 7)}, 0, INPUT_START},
          {{button(SDL_JOYBUTTONDOWN, 5), button(SDL_JOYBUTTONUP, 5)}, 0, INPUT_ANYKEY}}},
    };
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.what);
        // Some scripts end with a control still held, which would leak into the next one.
        // lastKeyTyped needs no reset, as each poll is expected to set it afresh.
        lastKey = 0;
        // Decides what a centring event does to a direction held by the keyboard: starting from 0
        // the arrow stays held, starting from 2 it is released and typed.
        keyType = s.keyTypeBefore;
        int step = 0;
        for (const Poll& p : s.polls) {
            SCOPED_TRACE(step++);
            poll(p.events);
            EXPECT_EQ(lastKey, p.held);
            EXPECT_EQ(lastKeyTyped, p.typed);
        }
    }
}

TEST_F(Input, MousePressMapsToLogicalCoordinates)
{
    struct Case { const char* what; int zoom, left, top, x, y, lx, ly; };
    const Case cases[] = {
        {"640x480, last pixel",           2, 0,   0,  639,  479,  319, 239},
        {"640x480, second pixel",         2, 0,   0,  1,    1,    0,   0},
        {"320x240 as it is",              1, 0,   0,  100,  50,   100, 50},
        {"960x720, inside a cell"       ,  3, 0,   0,  50,   53,   16,  17},
        {"960x720, last pixel",           3, 0,   0,  959,  719,  319, 239},
        {"1280x960, board cell",          4, 0,   0,  4 * 37 + 3, 4 * 90, 37, 90},
        {"1920x1080: picture's corner",   4, 320, 60, 320,  60,   0,   0},
        {"1920x1080: pixel before it",    4, 320, 60, 319,  59,   0,   0},
        {"1920x1080: last picture pixel", 4, 320, 60, 1599, 1019, 319, 239},
        {"1920x1080: cell (40, 100)",     4, 320, 60, 320 + 163, 60 + 403, 40, 100},
        {"1920x1080: right border",       4, 320, 60, 1900, 500,  319, 110},
        {"1920x1080: bottom border",      4, 320, 60, 700,  1079, 95,  239},
        {"480x272 desktop, no zoom",      1, 80,  16, 80,   16,   0,   0},
        {"480x272 desktop, left border",  1, 80,  16, 3,    255,  0,   239},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        videoZoom = c.zoom;
        videoLeft = c.left;
        videoTop = c.top;
        poll({mouseButton(SDL_MOUSEBUTTONDOWN, c.x, c.y)});
        EXPECT_EQ(mouseX, c.lx);
        EXPECT_EQ(mouseY, c.ly);
        poll({});
        EXPECT_EQ(mouseX, -1);
        EXPECT_EQ(mouseY, -1);
    }
    videoZoom = 1;
    videoLeft = 0;
    videoTop = 0;
}

TEST_F(Input, RawKeyAndButtonMemory)
{
    poll({down(SDLK_q)});
    EXPECT_EQ(lastKeySym, SDLK_q);
    EXPECT_EQ(lastJButton, -1);
    poll({button(SDL_JOYBUTTONDOWN, 4)});
    EXPECT_EQ(lastJButton, 4);
    // Only the device pressed last is remembered; 0 is the empty value for the key and -1 for the
    // button.
    EXPECT_EQ(lastKeySym, 0);
    poll({button(SDL_JOYBUTTONUP, 4)});
    EXPECT_EQ(lastJButton, 4);   // releases keep the button
    poll({down(SDLK_w), up(SDLK_w)});
    EXPECT_EQ(lastKeySym, SDLK_w);
    EXPECT_EQ(lastJButton, -1);
}

// Each device's release forgets the other device's raw memory: a pad button release the
// last key symbol, a key release the last pad button (whatever pressed them before).
TEST_F(Input, ReleasesForgetTheOtherDevice)
{
    poll({down(SDLK_q)});
    poll({button(SDL_JOYBUTTONUP, 4)});
    EXPECT_EQ(lastKeySym, 0) << "a pad button release clears the key";
    poll({button(SDL_JOYBUTTONDOWN, 5)});
    poll({up(SDLK_q)});
    EXPECT_EQ(lastJButton, -1) << "a key release clears the pad button";
    // The key press comes second, so it has already dropped button 5 by the end of this poll.
    poll({button(SDL_JOYBUTTONDOWN, 5), down(SDLK_w)});
    poll({button(SDL_JOYBUTTONUP, 5)});
    EXPECT_EQ(lastJButton, -1) << "and a pad release does not bring the button back";
}

TEST_F(Input, LevelSkipNeedsPermissionAndAnUpperCaseX)
{
    struct Case { const char* what; int permission; SDLMod mod; int expect; };
    // Shift and caps lock each turn x into a capital and cancel each other out when combined, so
    // exactly one of them must be active.
    const Case cases[] = {
        {"shift x allowed",            1, KMOD_LSHIFT, 1},
        {"right shift x allowed",      1, KMOD_RSHIFT, 1},
        {"caps lock x allowed",        1, KMOD_CAPS, 1},
        {"shift with caps lock is x",  1, SDLMod(KMOD_LSHIFT | KMOD_CAPS), 0},
        {"plain x",                    1, KMOD_NONE, 0},
        {"not allowed",               -1, KMOD_LSHIFT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An allowed case leaves this at 1, which would spoil the next case that expects 0.
        skipLevel = 0;
        skipX = c.permission;
        poll({down(SDLK_x, c.mod)});
        EXPECT_EQ(skipLevel, c.expect);
    }
}

TEST_F(Input, WaitForReleaseTurnsOneActionReleaseIntoAnyKey)
{
    waitForRelease = 1;
    poll({down(SDLK_LCTRL), up(SDLK_LCTRL)});
    EXPECT_EQ(lastKeyTyped, INPUT_ANYKEY);
    EXPECT_EQ(waitForRelease, 0);
    // The same press and release again now types action, because the first release used up the
    // wait.
    poll({down(SDLK_LCTRL), up(SDLK_LCTRL)});
    EXPECT_EQ(lastKeyTyped, INPUT_JUMP);
}

// The release wait belongs to the keyboard: the pad's action button always types action
// and leaves the wait for the action key.
TEST_F(Input, PadActionReleaseIgnoresTheReleaseWait)
{
    waitForRelease = 1;
    poll({button(SDL_JOYBUTTONDOWN, 0), button(SDL_JOYBUTTONUP, 0)});
    EXPECT_EQ(lastKeyTyped, INPUT_JUMP);
    EXPECT_EQ(waitForRelease, 1);
    poll({down(SDLK_LCTRL), up(SDLK_LCTRL)});
    EXPECT_EQ(lastKeyTyped, INPUT_ANYKEY);
    EXPECT_EQ(waitForRelease, 0);
}

TEST_F(Input, RemappedKeysAreFollowed)
{
    JUMP_KEY = SDLK_SPACE;
    UP_KEY = SDLK_w;
    poll({down(SDLK_SPACE), down(SDLK_w)});
    EXPECT_EQ(lastKey, INPUT_JUMP | INPUT_UP);
    // Left ctrl was the default action key and is now unmapped, so its release types only any key,
    // even though space and w are still held.
    poll({up(SDLK_LCTRL)});
    EXPECT_EQ(lastKeyTyped, INPUT_ANYKEY);
}

SDL_Event active(int gain, int state)
{
    SDL_Event e = {};
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = Uint8(gain);
    e.active.state = Uint8(state);
    return e;
}

// The player looks away when the window loses the keyboard or is minimised, when the host
// says so, or when the clock jumps by more than a second between two polls; each is
// reported by one poll only. The pointer leaving the window is no such thing.
TEST_F(Input, LookingAwayIsReportedForOnePoll)
{
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        bool noted;            // the host reports it (a stop and continue, a hidden page)
        uint32_t sincePoll;    // milliseconds between the two polls
        int away;
    };
    const Case cases[] = {
        {"focus lost",                    {active(0, SDL_APPINPUTFOCUS)},                     false, 17,   1},
        {"minimised",                     {active(0, SDL_APPACTIVE)},                         false, 17,   1},
        {"focus and pointer lost",        {active(0, SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS)}, false, 17,   1},
        {"only the pointer left",         {active(0, SDL_APPMOUSEFOCUS)},                     false, 17,   0},
        {"focus and window back",         {active(1, SDL_APPINPUTFOCUS | SDL_APPACTIVE)},     false, 17,   0},
        {"focus lost and back in a poll", {active(0, SDL_APPINPUTFOCUS), active(1, SDL_APPINPUTFOCUS)}, false, 17, 0},
        {"focus back, then lost",         {active(1, SDL_APPINPUTFOCUS), active(0, SDL_APPINPUTFOCUS)}, false, 17, 1},
        {"minimised, the pointer back",   {active(0, SDL_APPACTIVE), active(1, SDL_APPMOUSEFOCUS)},     false, 17, 1},
        {"the host's report",             {},                                                 true,  17,   1},
        {"a jump of more than a second",  {},                                                 false, 1001, 1},
        {"a second is no jump",           {},                                                 false, 1000, 0},
        {"a key is not looking away",     {down(SDLK_a), up(SDLK_a)},                         false, 17,   0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sysUseVirtualClock(1000);
        checkInput();
        sysAdvance(c.sincePoll);
        if (c.noted)
            sysNoteAway();
        poll(c.events);
        EXPECT_EQ(lookedAway, c.away);
        sysAdvance(17);
        checkInput();
        EXPECT_EQ(lookedAway, 0) << "reported again by the next poll";
    }
    sysUseRealClock();
}

SDL_Event motion(int x, int y)
{
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = Uint16(x);
    e.motion.y = Uint16(y);
    return e;
}

bool pointerVisible()
{
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

// The system pointer, as the player sees it: shown by a move or a click of the mouse,
// hidden by a key or a pad press, and by three seconds without mouse use.
TEST_F(Input, ThePointerShowsWhileTheMouseIsUsed)
{
    struct Step {
        uint32_t after;                  // milliseconds since the previous poll
        std::vector<SDL_Event> events;
        bool shown;                      // the pointer afterwards
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"hidden at start-up", {{17, {}, false}}},
        {"a move shows it, three seconds of rest hide it",
         {{17, {motion(5, 5)}, true}, {3000, {}, true}, {1, {}, false}}},
        {"a click shows it", {{17, {mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5)}, true}}},
        {"every move starts the three seconds again",
         {{17, {motion(5, 5)}, true}, {2500, {motion(6, 5)}, true}, {2500, {}, true}, {600, {}, false}}},
        {"a key hides it at once", {{17, {motion(5, 5)}, true}, {17, {down(SDLK_LEFT)}, false}}},
        {"a key, then a move in the same poll, shows it", {{17, {down(SDLK_LEFT), motion(5, 5)}, true}}},
        {"a pad button hides it", {{17, {motion(5, 5)}, true}, {17, {button(SDL_JOYBUTTONDOWN, 3)}, false}}},
        {"the hat hides it", {{17, {motion(5, 5)}, true}, {17, {hat(SDL_HAT_UP)}, false}}},
        {"a pushed stick hides it", {{17, {motion(5, 5)}, true}, {17, {axis(0, 30000)}, false}}},
        {"a drifting stick does not", {{17, {motion(5, 5)}, true}, {17, {axis(0, 3000), hat(0)}, true}}},
        {"a key release does not", {{17, {motion(5, 5)}, true}, {17, {up(SDLK_LEFT)}, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sysUseVirtualClock(1000);
        hidePointer();
        int n = 0;
        for (const Step& step : c.steps) {
            sysAdvance(step.after);
            poll(step.events);
            EXPECT_EQ(pointerVisible(), step.shown) << "after step " << n;
            n++;
        }
    }
    sysUseRealClock();
    hidePointer();
}

TEST_F(Input, QuitRaisesDoneAndPollingGoesOn)
{
    // The close request is queued first, to show that events behind it in the same poll are still
    // handled.
    poll({quitEvent(), down(SDLK_RIGHT)});
    EXPECT_EQ(done, 1);
    EXPECT_EQ(lastKey, INPUT_RIGHT);
    poll({});
    EXPECT_EQ(done, 1);
}

TEST_F(Input, WaitKeyUpWithoutAPadClearsEverything)
{
    runScript({}, 500);
    poll({down(SDLK_RIGHT), down(SDLK_q)});
    // Queued directly rather than through poll, so the release is still waiting when waitKeyUp
    // runs.
    SDL_Event pending = keyUp(SDLK_RIGHT);
    SDL_PushEvent(&pending);
    waitKeyUp();
    // The clock started at 500, so waitKeyUp has let 10 ticks pass.
    EXPECT_EQ(sysTicks(), 510u);
    EXPECT_EQ(lastKey, 0);
    EXPECT_EQ(lastKeyTyped, 0);
    EXPECT_EQ(lastKeySym, 0);
    EXPECT_EQ(lastJButton, -1);
    SDL_Event left;
    // A result of 0 means the queue is empty, so the pending release cannot reach a later poll.
    EXPECT_EQ(SDL_PollEvent(&left), 0);
    stopScript();
}

// waitKeyUp throws pending events away, but a close request among them still counts.
TEST_F(Input, WaitKeyUpKeepsACloseRequest)
{
    runScript({}, 500);
    // The close request sits between two key releases, so it has to be noticed while the events
    // around it are dropped.
    SDL_Event pending[] = {keyUp(SDLK_RIGHT), quitEvent(), keyUp(SDLK_LEFT)};
    for (SDL_Event& e : pending)
        SDL_PushEvent(&e);
    waitKeyUp();
    EXPECT_EQ(done, 1);
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 0);
    // The discarded releases must not count as typed keys.
    EXPECT_EQ(lastKeyTyped, 0);
    stopScript();
}

}  // namespace
