// scaling_stub -- the fuzz build's stand-ins for the screen scalers, which use GCC's
// vector extensions. No fuzz target presents a frame, so they are never called.
#include "gfx/Scaling.h"

#include <cstdlib>

void zoom2() { abort(); }
void Scale2X() { abort(); }
void Scanline2x() { abort(); }
void Bilinear2() { abort(); }
void zoom3() { abort(); }
void Scale3X() { abort(); }
void Scanline3x() { abort(); }
void Bilinear3() { abort(); }
void zoom4() { abort(); }
void Scale4X() { abort(); }
void Scanline4x() { abort(); }
void Bilinear4() { abort(); }
