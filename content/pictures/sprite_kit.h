#pragma once
// sprite_kit -- helpers shared by the sprite strips: sprites from text grids, cells
// placed in a strip, squash and stretch, and finding a colour in a sprite.
#include "content/pictures/canvas.h"

#include <span>

// A keyed w x h canvas with the grid painted at (x, y).
Canvas gridSprite(int w, int h, std::span<const char* const> rows, std::span<const GridInk> legend,
                  int x = 0, int y = 0, bool mirror = false);

// A keyed strip of columns x rows cells of cw x ch; putCell pastes a sprite (keyed)
// into cell `index`, row-major.
Canvas makeStrip(int columns, int rows, int cw, int ch);
void putCell(Canvas& strip, int columns, int cw, int ch, int index, const Canvas& cell);
Canvas takeCell(const Canvas& strip, int columns, int cw, int ch, int index);

// The ink of a keyed sprite rescaled by sx/16 across and sy/16 down (nearest pixel),
// anchored on the bottom centre of its ink; the result has the sprite's size.
Canvas squashSprite(const Canvas& src, int sx16, int sy16);
// The sprite moved by (dx, dy), clipped to its size.
Canvas shiftSprite(const Canvas& src, int dx, int dy);
Canvas mirrorSprite(const Canvas& src);

// The first pixel of the colour in reading order, or {-1, -1}.
Point findColour(const Canvas& c, Rgb colour);
// The bounding box of a sprite's ink: x, y, w, h (all 0 for an empty sprite).
struct Box { int x, y, w, h; };
Box inkBox(const Canvas& c);
