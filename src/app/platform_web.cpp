// The browser: emscripten's SDL, which is a JavaScript emulation of SDL 1.2 drawing into
// a canvas. Where it differs from the library, the difference is met here.
#include "app/platform.h"
#include "app/platform_web.h"

#include "app/fpshelper.h"
#include "app/sysclock.h"
#include "input/keyhelper.h"
#include "input/padcross.h"

#include <SDL_mixer.h>
#include <emscripten.h>
#include <iterator>

int openMusicDevice(int frequency, Uint16 format, int channels, int chunkSize);   // mixhook_web.cpp

namespace {

// Keys without a character come from emscripten as 1024 + their scan code; these are the
// desktop's numbers for them. Any other such key has no number of ours and is ignored.
constexpr int SCANCODE_KEY = 1 << 10;
struct KeyNumber {
    int scancode;
    int key;
};
constexpr KeyNumber keyNumbers[] = {
    { 82, KEY_UP },  { 81, KEY_DOWN }, { 79, KEY_RIGHT }, { 80, KEY_LEFT },
    { 73, 277 },   // insert
    { 74, 278 },   // home
    { 77, 279 },   // end
    { 75, 280 },   // page up
    { 78, 281 },   // page down
    { 58, 282 }, { 59, 283 }, { 60, 284 }, { 61, 285 }, { 62, 286 }, { 63, 287 },   // F1..F6
    { 64, 288 }, { 65, 289 }, { 66, 290 }, { 67, 291 }, { 68, 292 }, { 69, 293 },   // F7..F12
    { 83, 300 },   // num lock
    { 57, 301 },   // caps lock
    { 71, 302 },   // scroll lock
    { 229, 303 }, { 225, 304 },       // right and left shift
    { 228, 305 }, { 224, KEY_LCTRL }, // right and left control
    { 230, 307 }, { 226, 308 },       // right and left alt
    { 227, 311 }, { 231, 312 },       // left and right super
    { 101, 319 },  // menu
    { 72, 19 },    // pause
    { 98, 256 }, { 89, 257 }, { 90, 258 }, { 91, 259 }, { 92, 260 },   // keypad 0..4
    { 93, 261 }, { 94, 262 }, { 95, 263 }, { 96, 264 }, { 97, 265 },   // keypad 5..9
    { 99, 266 }, { 84, 267 }, { 85, 268 }, { 86, 269 }, { 87, 270 }, { 88, 271 },   // . / * - + enter
};
static_assert(std::size(keyNumbers) == 50);

// emscripten numbers memory streams by their place in a list that shrinks when the last
// one is freed, and the first place is 0: a null stream. One stream held for the whole
// run keeps every later one off that place.
unsigned char heldBytes[1];
SDL_RWops* heldStream;

// The Gamepad API has no hats: a standard pad's cross is its buttons 12 to 15.
constexpr int CROSS_FIRST = 12;

// A standard pad's Start button is its button 9; the game's START_BUTTON (7 by default)
// is the right trigger there, which keeps working as well.
constexpr int STANDARD_START = 9;

int keyNumber(int sym)
{
    if (sym < SCANCODE_KEY)
        return sym;
    for (const KeyNumber& k : keyNumbers)
        if (k.scancode == sym - SCANCODE_KEY)
            return k.key;
    return 0;
}

}  // namespace

int framesShown;

void platformBeforeSDL()
{
}

void platformStart()
{
    // Only a sleep gives the browser its turn, so the pacer always sleeps.
    lowPower = 1;
    if (!heldStream)
        heldStream = SDL_RWFromMem(heldBytes, sizeof heldBytes);
    // emscripten's SDL_InitSubSystem does nothing, and its event poll reads the pads only
    // when SDL was started with the joystick flag, which start-up adds later.
    EM_ASM(SDL.initFlags |= 0x200;);
}

void platformSetColorKey(SDL_Surface* surface, Uint32 flag, Uint32 key)
{
    // Colour keys are not emulated, but every surface has an alpha channel and blits
    // blend: the key's pixels become transparent and all others opaque, once.
    if (!(flag & SDL_SRCCOLORKEY) || surface->format->BytesPerPixel != 4)
        return;
    const Uint32 rgb = ~surface->format->Amask;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; y++) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; x++)
            row[x] = (row[x] & rgb) == (key & rgb) ? 0 : row[x] | surface->format->Amask;
    }
    SDL_UnlockSurface(surface);
    surface->flags |= SDL_SRCCOLORKEY;
}

void platformUseRunLengthKey(SDL_Surface*)
{
}

void platformCloseStream(SDL_RWops* stream)
{
    // emscripten's streams are kept by its SDL's JavaScript and have no close function
    // (SDL_RWclose would call a null one): SDL_FreeRW lets go of the whole stream.
    SDL_FreeRW(stream);
}

int platformOpenAudio(int frequency, Uint16 format, int channels, int chunkSize)
{
    if (Mix_OpenAudio(frequency, format, channels, chunkSize) != 0)
        return -1;
    return openMusicDevice(frequency, format, channels, chunkSize);
}

uint32_t platformSleepMargin()
{
    return 0;   // a spin holds the browser up; a late wake is made good by the next frame
}

uint32_t platformSleepMarginMost()
{
    return 0;
}

void platformFrameShown(bool slept)
{
    framesShown++;
    if (!slept)
        emscripten_sleep(0);
}

void platformEvent(SDL_Event* event)
{
    if (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP) {
        event->key.keysym.sym = SDLKey(keyNumber(event->key.keysym.sym));
    } else if (event->type == SDL_JOYBUTTONDOWN || event->type == SDL_JOYBUTTONUP) {
        if (event->jbutton.button == STANDARD_START)
            event->jbutton.button = Uint8(START_BUTTON);
        crossButtonToHat(event, CROSS_FIRST);
    }
}

void platformEnd()
{
    // The runtime stays up after main returns, so the page learns of it from us.
    EM_ASM(if (Module.onGameEnd) Module.onGameEnd(););
}

// The page's menu button: one press and release of the start key, as if typed. Key
// symbols of ours pass through platformEvent unchanged.
extern "C" EMSCRIPTEN_KEEPALIVE void zestrel_press_start()
{
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDLKey(START_KEY);
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

// emscripten's SDL_ShowCursor locks the pointer in full screen instead of hiding it; the
// canvas's own cursor hides it without taking the mouse away.
void platformShowPointer(bool show)
{
    EM_ASM({ Module.canvas.style.cursor = $0 ? 'default' : 'none'; }, show);
}

// IndexedDB, mounted and read by the page before the game starts (web/storage.js). The
// safe saves need nothing more: emscripten's fsync writes the folder's changes to
// IndexedDB in one transaction and sleeps until it is done, so the temporary file is
// stored by the file's own sync and the rename over the old file by the folder's.
const char* platformUserFolder()
{
    return "save";
}

// The page calls this when it is hidden (web/page.js): the browser stops drawing it and
// slows its timers, but the clock goes on.
extern "C" EMSCRIPTEN_KEEPALIVE void zestrel_page_hidden()
{
    sysNoteAway();
}
