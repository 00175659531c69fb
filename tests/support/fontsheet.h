#pragma once
// fontsheet -- a generated font sheet cut into glyphs by the game's own cutter, straight
// from the generator's canvas (no archive in between).
#include "content/pictures/canvas.h"
#include "gfx/fonts.h"

// The sheet cut into cell x cell glyphs; null when no surface could be made.
Font cutFont(const Canvas& sheet, int cell);

// Frees every glyph and the table; null is allowed.
void freeFont(Font f);
