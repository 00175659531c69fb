#pragma once
// fonts -- the two sprite fonts and the text and number drawing every screen uses.
// A font is a null-terminated table of equally sized glyph surfaces; glyph i draws
// character code 32 + i. Glyph 0 (the space) gives the size of every glyph and the
// advance from one character to the next.
#include <SDL.h>

typedef SDL_Surface** Font;

extern Font font;      // 8x8 cells, cut from the picture "font"
extern Font fontbig;   // 16x16 cells, cut from the picture "fontbig"

// Cuts both fonts; needs screen and the open graphics archive.
void loadSpriteFont();
// Cuts a sheet row by row into cellW x cellH glyphs keyed with magenta; the sheet
// stays with the caller. A partial cell at the right or bottom edge is ignored.
Font createFont(SDL_Surface* sheet, int cellW, int cellH);
void destroyFonts();

void drawTextAt(SDL_Surface* dst, const char* text, int x, int y, Font f);
void drawTextNAt(SDL_Surface* dst, const char* text, int n, int x, int y, Font f);
// Centred on x 160 whatever the width of dst.
void drawTextCenterAt(SDL_Surface* dst, const char* text, int y, Font f);
// value right-aligned in a field of width characters at x, or zero-padded (at most 8
// zeros) when zeroPad is set; width <= 0 starts at x.
void drawNumberAt(SDL_Surface* dst, int value, int x, int y, int width, int zeroPad, Font f);
