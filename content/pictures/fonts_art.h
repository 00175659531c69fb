#pragma once
// fonts_art -- the two font pictures, and the small font's glyphs for other makers.
#include "content/pictures/canvas.h"

// Font pictures: cells row by row from the top left, glyph i drawing code 32 + i.
constexpr int FONT_FIRST_CODE = 32;
constexpr int FONT_GLYPHS = 96;          // codes 32..127; 127 is an empty cell
constexpr int FONT_COLUMNS = 16;         // cells per row of both pictures
constexpr int FONT_SMALL = 8, FONT_BIG = 16;   // cell sizes in pixels

Canvas fontPicture();        // "font", 8x8 cells
Canvas fontBigPicture();     // "fontbig", 16x16 cells: a bold face with a ramp, outline and shadow
// The ink of the small font's glyph for code ch as 8 rows of 8 ('#' ink); used by
// the contact sheet's labels.
bool smallGlyphInk(int ch, int x, int y);
