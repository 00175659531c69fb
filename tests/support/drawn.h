#pragma once
// drawn -- asks whether a text is on the back buffer as the game drew it: drawing the
// same text again at the same place over the last frame changes no pixel. Text that is
// missing, different or shifted by a pixel changes some. The buffer is left as it was.
#include "gfx/fonts.h"

// The text at (x, y) in font f.
bool textDrawnAt(const char* text, int x, int y, Font f);
// The text centred horizontally at y, as drawTextCenterAt places it.
bool textDrawnCentred(const char* text, int y, Font f);
