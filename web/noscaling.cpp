// noscaling -- the browser build's stand-ins for the screen scalers: there the game
// always draws at 1x and the page enlarges the canvas, so none of them is ever called.
#include "gfx/Scaling.h"

#include <cstdlib>

void zoom2() { abort(); }
void Scale2X() { abort(); }
void Scanline2x() { abort(); }
void Bilinear2() { abort(); }
