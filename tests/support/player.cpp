#include "support/player.h"

#include "app/sysclock.h"
#include "gfx/gfx_sdl.h"
#include "support/harness.h"

namespace {

PlayerStep currentStep;
long polls = 0;

void playerHook(uint32_t tick)
{
    // Counted before the step runs, so the first step already sees a count of 1.
    polls++;
    if (currentStep)
        currentStep(tick);
}

void push(SDL_Event e)
{
    SDL_PushEvent(&e);
}

SDL_Event mouseButton(Uint8 type, int x, int y)
{
    SDL_Event e = {};
    e.type = type;
    e.button.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // The poll takes window pixels back through the zoom and the border.
    e.button.x = Uint16(x * videoZoom + videoLeft);
    e.button.y = Uint16(y * videoZoom + videoTop);
    return e;
}

}  // namespace

void startPlayer(PlayerStep step, uint32_t start)
{
    currentStep = std::move(step);
    polls = 0;
    sysUseVirtualClock(start);
    sysSetPollHook(playerHook);
}

void stopPlayer()
{
    sysSetPollHook(nullptr);
    sysUseRealClock();
    // Drops whatever the step holds; the poll count stays readable until the next start.
    currentStep = nullptr;
}

long playerPolls()
{
    return polls;
}

void typeKey(SDLKey sym, SDLMod mod)
{
    push(keyDown(sym, mod));
    push(keyUp(sym, mod));
}

void pressKey(SDLKey sym)
{
    push(keyDown(sym));
}

void releaseKey(SDLKey sym)
{
    push(keyUp(sym));
}

void clickAt(int x, int y)
{
    push(mouseButton(SDL_MOUSEBUTTONDOWN, x, y));
    push(mouseButton(SDL_MOUSEBUTTONUP, x, y));
}

void pushQuit()
{
    push(quitEvent());
}
