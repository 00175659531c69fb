#include "input/padcross.h"

#include <iterator>

namespace {

constexpr Uint8 crossHat[] = { SDL_HAT_UP, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_RIGHT };
static_assert(std::size(crossHat) == 4);

Uint8 crossHeld;   // the cross's buttons held, as hat bits

}  // namespace

bool crossButtonToHat(SDL_Event* event, int firstButton)
{
    int index = event->jbutton.button - firstButton;
    if (index < 0 || index >= int(std::size(crossHat)))
        return false;
    bool down = event->type == SDL_JOYBUTTONDOWN;
    crossHeld = down ? Uint8(crossHeld | crossHat[index]) : Uint8(crossHeld & ~crossHat[index]);
    Uint8 which = event->jbutton.which;
    event->type = SDL_JOYHATMOTION;
    event->jhat.which = which;
    event->jhat.hat = 0;
    event->jhat.value = crossHeld;
    return true;
}
