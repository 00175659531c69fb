#pragma once
// gamescreen -- composing the game screen from the board, the effect queues, the scene
// and the game's counters; the wrapping strip drawer of the scrolling backgrounds; the
// shared sine tables.
#include "scenes/layout.h"

#include <SDL.h>

// sin and cos of 2*pi*i/512, times 1024, truncated toward zero. Filled before main.
extern int tsin[512];
extern int tcos[512];

// Fruit-strip frame of a board value (-1: nothing), and of a morph: row target value,
// column step counter / 4.
extern const int fruitFrame[6];
extern const int morphFrames[40];

// One whole frame of the game screen into screen. level picks the background (-1 is the
// test level); showCursor 0 hides the cursor under overlays.
void drawScreen(int level, int showCursor, int lives, int movesUsed);
// y of the row of MOVE, the lives and SCORE: the time bar's height + 8. The bar's picture
// is made tall enough (with transparent rows) for that row to clear the score's digits.
int hudRowY();
// Fills the width of screen with copies of picture from y 0, shifted left by offset.
void drawLoop(SDL_Surface* picture, int offset);
