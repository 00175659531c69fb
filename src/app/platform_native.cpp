// The desktop and the handhelds: SDL 1.2 itself, or sdl12-compat (SDL 1.2 over SDL2),
// which most systems ship today. What differs between those two lives here.
#include "app/platform.h"

#include "app/sysclock.h"
#include "input/keyhelper.h"
#include "input/padcross.h"

#include <SDL_mixer.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <glob.h>
#include <iterator>
#include <strings.h>

// The game's own key numbers are SDL 1.2's, so here events pass through unchanged.
static_assert(KEY_RETURN == SDLK_RETURN && KEY_ESCAPE == SDLK_ESCAPE && KEY_D == SDLK_d);
static_assert(KEY_UP == SDLK_UP && KEY_DOWN == SDLK_DOWN && KEY_RIGHT == SDLK_RIGHT && KEY_LEFT == SDLK_LEFT);
static_assert(KEY_LCTRL == SDLK_LCTRL && KEY_LAST == SDLK_LAST);

namespace {

// sdl12-compat's releases are numbered 1.2.50 and up; classic SDL 1.2 ended at 1.2.15.
constexpr int FIRST_COMPAT_PATCH = 50;

// With SDL12COMPAT_USE_GAME_CONTROLLERS a pad is shown in SDL2's game-controller layout:
// its buttons in SDL_GameControllerButton order, its cross as four of them, no hat.
constexpr int PAD_A = 0, PAD_BACK = 4, PAD_START = 6, PAD_LEFT_STICK = 7;
constexpr int PAD_CROSS_FIRST = 11;   // up, down, left, right

// That layout's buttons as the design numbers a pad's (keyhelper's defaults): START and
// BACK move to 7 and 6 where the default start and select buttons are, and the stick's
// click (7) takes BACK's number, so every button still has a number of its own.
struct PadButton {
    int layout;
    int design;
};
constexpr PadButton padButtons[] = {
    { PAD_BACK,       DEFAULT_SELECT_BUTTON },
    { PAD_START,      DEFAULT_START_BUTTON },
    { PAD_LEFT_STICK, PAD_BACK },
};
static_assert(PAD_A == DEFAULT_JUMP_BUTTON && PAD_LEFT_STICK == DEFAULT_START_BUTTON);
static_assert(std::size(padButtons) == 3);

bool onCompat()
{
    const SDL_version* linked = SDL_Linked_Version();
    return linked->major == 1 && linked->minor == 2 && linked->patch >= FIRST_COMPAT_PATCH;
}

// SDL's reading of a yes/no setting: set and neither "0" nor "false".
bool settingOn(const char* name)
{
    const char* value = getenv(name);
    return value && *value && strcmp(value, "0") != 0 && strcasecmp(value, "false") != 0;
}

bool controllerLayout()
{
    return onCompat() && settingOn("SDL12COMPAT_USE_GAME_CONTROLLERS");
}

// True without a GPU driver: no render node, so SDL2's OpenGL renderer would run on
// Mesa's software rasteriser and its threads.
bool noRenderNode()
{
    glob_t found;
    bool none = glob("/dev/dri/renderD*", 0, nullptr, &found) != 0;
    globfree(&found);
    return none;
}

// True when SDL2 would show the game through X11: the only driver whose own window
// pixels a software renderer can use (on Wayland or KMSDRM it needs OpenGL anyway).
bool onX11()
{
    const char* driver = getenv("SDL_VIDEODRIVER");
    return getenv("DISPLAY") && (!driver || strcmp(driver, "x11") == 0);
}

void translateButton(SDL_Event* event)
{
    for (const PadButton& b : padButtons) {
        if (event->jbutton.button == b.layout) {
            event->jbutton.button = Uint8(b.design);
            return;
        }
    }
}

// The picture of a 640x480 full screen at a whole zoom, centred, on a larger display:
// sdl12-compat stretches it to the display's whole height otherwise.
void wholeZoomFullScreen()
{
    using GetWindow = void* (*)();
    auto getWindow = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "SDL12COMPAT_GetWindow"));
    void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!getWindow || !sdl2)
        return;
    using GetRenderer = void* (*)(void*);
    using SetIntegerScale = int (*)(void*, int);
    auto getRenderer = reinterpret_cast<GetRenderer>(dlsym(sdl2, "SDL_GetRenderer"));
    auto setIntegerScale = reinterpret_cast<SetIntegerScale>(dlsym(sdl2, "SDL_RenderSetIntegerScale"));
    void* window = getWindow();
    void* renderer = window && getRenderer ? getRenderer(window) : nullptr;
    if (renderer && setIntegerScale)
        setIntegerScale(renderer, 1);
    dlclose(sdl2);   // only drops the reference this took
}

// A handheld's firmware puts the game to sleep with SIGSTOP and wakes it with SIGCONT.
void continued(int)
{
    sysNoteAway();
}

}  // namespace

void platformBeforeSDL()
{
    if (!onCompat())
        return;
    // Only where the player has not chosen: setenv's last argument keeps their values.
    // Nearest-neighbour scaling keeps the pixels crisp (sdl12-compat blends them).
    setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
    if (noRenderNode() && onX11()) {
        // Without a GPU, SDL2's software renderer into the X window's own pixels costs a
        // tenth of what Mesa's software OpenGL and its thread per core do.
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    }
}

void platformStart()
{
    // SA_RESTART: a read or write the signal interrupts, in the audio thread say, goes on.
    struct sigaction action = {};
    action.sa_handler = continued;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &action, nullptr);
    if (onCompat())
        wholeZoomFullScreen();
}

void platformSetColorKey(SDL_Surface* surface, Uint32 flag, Uint32 key)
{
    SDL_SetColorKey(surface, flag, key);
}

void platformUseRunLengthKey(SDL_Surface* surface)
{
    // Run-length coding turns a keyed blit into a few row copies instead of a test per
    // pixel, for pictures drawn every frame and never written after.
    if (surface->flags & SDL_SRCCOLORKEY)
        SDL_SetColorKey(surface, SDL_SRCCOLORKEY | SDL_RLEACCEL, surface->format->colorkey);
}

void platformCloseStream(SDL_RWops* stream)
{
    // Closed, not only freed: under sdl12-compat SDL_FreeRW frees the SDL 1.2 wrapper and
    // leaves the SDL2 stream inside it, 72 bytes a picture or sound.
    SDL_RWclose(stream);
}

int platformOpenAudio(int frequency, Uint16 format, int channels, int chunkSize)
{
    return Mix_OpenAudio(frequency, format, channels, chunkSize);
}

uint32_t platformSleepMargin()
{
    // A sleep of milliseconds can overshoot by more than one of them on a loaded machine;
    // the pacer naps through the last two, which cost 12% of a core when they were spun.
    return 2;
}

uint32_t platformSleepMarginMost()
{
    // A loaded machine wakes sleeps several milliseconds late; 8 ms of naps a tick still cost
    // well under 1% of a core, and leave 9 of the 17 ms to sleep.
    return 8;
}

void platformFrameShown(bool)
{
}

void platformEvent(SDL_Event* event)
{
    bool button = event->type == SDL_JOYBUTTONDOWN || event->type == SDL_JOYBUTTONUP;
    if (button && controllerLayout() && !crossButtonToHat(event, PAD_CROSS_FIRST))
        translateButton(event);
}

void platformShowPointer(bool show)
{
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void platformEnd()
{
}

const char* platformUserFolder()
{
    return "./";
}
