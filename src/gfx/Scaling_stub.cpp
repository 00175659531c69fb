// Scaling_stub -- stand-ins for the screen scalers, which use GCC's vector extensions,
// in the builds that never present an enlarged frame: the fuzz targets present none, and
// the browser always draws at 1x and lets the page enlarge the canvas.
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
