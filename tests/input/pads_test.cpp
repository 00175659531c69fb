// A handheld's own pad, as the firmware presents it through sdl12-compat: a virtual pad
// attached to SDL2 in this process, with a mapping in SDL's controller database (what a
// firmware's SDL_GAMECONTROLLERCONFIG gives), read by the game's real input path.
#include "input/keyhelper.h"
#include "support/harness.h"

#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

namespace {

struct Guid {
    Uint8 data[16];
};

// The few SDL2 functions the test needs, from the SDL2 that sdl12-compat loaded.
struct Sdl2 {
    void* library = nullptr;
    int (*initSubSystem)(Uint32) = nullptr;
    void (*quitSubSystem)(Uint32) = nullptr;
    int (*attachVirtual)(int, int, int, int) = nullptr;
    int (*detachVirtual)(int) = nullptr;
    void* (*joystickOpen)(int) = nullptr;
    void (*joystickClose)(void*) = nullptr;
    int (*setVirtualButton)(void*, int, Uint8) = nullptr;
    int (*setVirtualHat)(void*, int, Uint8) = nullptr;
    void (*guidString)(Guid, char*, int) = nullptr;
    Guid (*deviceGuid)(int) = nullptr;
    int (*addMapping)(const char*) = nullptr;
};
constexpr Uint32 SDL2_INIT_JOYSTICK = 0x200, SDL2_INIT_GAMECONTROLLER = 0x2000;
constexpr int SDL2_JOYSTICK_TYPE_UNKNOWN = 0;   // no layout of its own: the mapping gives it one

template <typename F>
bool find(void* library, const char* name, F*& function)
{
    function = reinterpret_cast<F*>(dlsym(library, name));
    return function != nullptr;
}

// Empty when no SDL2 is loaded (classic SDL 1.2) or it is older than virtual pads.
std::string loadSdl2(Sdl2& s)
{
    // SDL2 may be in the process for another library's sake (SDL_mixer's synthesiser):
    // only sdl12-compat's releases, 1.2.50 and up, run SDL 1.2 over it.
    if (SDL_Linked_Version()->patch < 50)
        return "classic SDL 1.2: no SDL2 underneath to attach a virtual pad to";
    s.library = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!s.library)
        return "sdl12-compat without SDL2 loaded";
    bool all = find(s.library, "SDL_InitSubSystem", s.initSubSystem) &&
               find(s.library, "SDL_QuitSubSystem", s.quitSubSystem) &&
               find(s.library, "SDL_JoystickAttachVirtual", s.attachVirtual) &&
               find(s.library, "SDL_JoystickDetachVirtual", s.detachVirtual) &&
               find(s.library, "SDL_JoystickOpen", s.joystickOpen) &&
               find(s.library, "SDL_JoystickClose", s.joystickClose) &&
               find(s.library, "SDL_JoystickSetVirtualButton", s.setVirtualButton) &&
               find(s.library, "SDL_JoystickSetVirtualHat", s.setVirtualHat) &&
               find(s.library, "SDL_JoystickGetGUIDString", s.guidString) &&
               find(s.library, "SDL_JoystickGetDeviceGUID", s.deviceGuid) &&
               find(s.library, "SDL_GameControllerAddMapping", s.addMapping);
    return all ? "" : "this SDL2 has no virtual pads";
}

// The pad: eight buttons and a cross (a hat), numbered as the design's defaults expect
// of a raw pad: A is 0, BACK 6, START 7.
constexpr int RAW_A = 0, RAW_BACK = 6, RAW_START = 7;
constexpr const char* MAPPING = ",Handheld test pad,a:b0,b:b1,x:b2,y:b3,back:b6,start:b7,"
                                "dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,leftx:a0,lefty:a1,";

// One pad session: SDL up with the pad attached, as start-up opens it.
class PadSession {
public:
    PadSession(Sdl2& s, bool controllerLayout) : sdl2(s)
    {
        if (controllerLayout)
            setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 1);
        else
            unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
        // The dummy display's window never has the focus, without which SDL2 drops a pad's
        // changes.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        openHeadlessVideo();
        sdl2.initSubSystem(SDL2_INIT_JOYSTICK | SDL2_INIT_GAMECONTROLLER);
        index = sdl2.attachVirtual(SDL2_JOYSTICK_TYPE_UNKNOWN, 2, 8, 1);
        char guid[40] = {};
        sdl2.guidString(sdl2.deviceGuid(index), guid, sizeof guid);
        // A database entry leaves out the name's checksum (the GUID's third and fourth bytes).
        std::string entry = std::string(guid).replace(4, 4, "0000") + MAPPING;
        sdl2.addMapping(entry.c_str());
        pad = sdl2.joystickOpen(index);
        // As start-up opens the first pad.
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        joystick = SDL_NumJoysticks() >= 1 ? SDL_JoystickOpen(0) : nullptr;
        SDL_JoystickEventState(SDL_ENABLE);
        resetDefaultControls();
        settle();
    }
    ~PadSession()
    {
        if (joystick)
            SDL_JoystickClose(joystick);
        joystick = nullptr;
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        sdl2.joystickClose(pad);
        sdl2.detachVirtual(index);
        sdl2.quitSubSystem(SDL2_INIT_JOYSTICK | SDL2_INIT_GAMECONTROLLER);
        closeHeadlessVideo();
        unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
        unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
    }
    // Polls until the pad's changes have come through, then clears the input.
    void settle()
    {
        for (int i = 0; i < 3; i++)
            checkInput();
        lastKey = 0;
        keyType = 0;
    }
    // The held input after a change of the pad, polled as the game polls each tick.
    int heldAfter(int button, Uint8 hat)
    {
        if (button >= 0)
            sdl2.setVirtualButton(pad, button, 1);
        else
            sdl2.setVirtualHat(pad, 0, hat);
        for (int i = 0; i < 3; i++)
            checkInput();
        int held = lastKey;
        if (button >= 0)
            sdl2.setVirtualButton(pad, button, 0);
        else
            sdl2.setVirtualHat(pad, 0, SDL_HAT_CENTERED);
        settle();
        return held;
    }
    bool opened() const { return joystick != nullptr; }

private:
    Sdl2& sdl2;
    int index = -1;
    void* pad = nullptr;
};

// With the controller layout (a pad SDL's database knows) and without it (the raw pad),
// the pad's own START, A and cross start, pick and move with no configuration.
TEST(Pads, StartPickAndMoveWithTheControllerLayoutAndRaw)
{
    openHeadlessVideo();   // loads the SDL underneath
    Sdl2 sdl2;
    std::string missing = loadSdl2(sdl2);
    closeHeadlessVideo();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    const struct {
        const char* what;
        int button;   // -1: the cross instead
        Uint8 hat;
        int held;
    } presses[] = {
        {"START starts", RAW_START,  0,             INPUT_START},
        {"A picks",      RAW_A,      0,             INPUT_JUMP},
        {"BACK neither", RAW_BACK,   0,             0},
        {"cross down",   -1,         SDL_HAT_DOWN,  INPUT_DOWN},
        {"cross left",   -1,         SDL_HAT_LEFT,  INPUT_LEFT},
        {"cross up",     -1,         SDL_HAT_UP,    INPUT_UP},
        {"cross right",  -1,         SDL_HAT_RIGHT, INPUT_RIGHT},
    };
    for (bool controllerLayout : {true, false}) {
        SCOPED_TRACE(controllerLayout ? "controller layout" : "raw pad");
        PadSession session(sdl2, controllerLayout);
        ASSERT_TRUE(session.opened());
        // The premise: sdl12-compat shows the pad in the layout (its cross as buttons).
        ASSERT_EQ(SDL_JoystickNumHats(joystick) == 0, controllerLayout);
        for (const auto& p : presses)
            EXPECT_EQ(session.heldAfter(p.button, p.hat), p.held) << p.what;
    }
    dlclose(sdl2.library);
}

}  // namespace
