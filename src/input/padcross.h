#pragma once
// padcross -- a pad whose cross comes as four buttons (up, down, left, right, numbered on
// from firstButton) is shown to the game as its hat, which is how the game reads a cross.
// The platform files call it: the browser's standard pads and sdl12-compat's
// game-controller layout both number their cross that way.
#include <SDL.h>

// A button event of the cross becomes the hat's new position; true when it was one.
bool crossButtonToHat(SDL_Event* event, int firstButton);
