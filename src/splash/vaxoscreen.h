#pragma once
// vaxoscreen -- the maker-logo splash: the maker's emblem floats on black while the
// logo slides in from the right, then the jingle plays and the screen ends with it.
#include <SDL.h>

constexpr int VAXO_LOGO_START_X = 360;   // the logo's left edge when the screen opens
constexpr int VAXO_LOGO_STEP = 2;        // pixels the logo slides left per tick
constexpr int VAXO_LOGO_BOTTOM = 180;    // row the logo's bottom edge rests on
constexpr int VAXO_FLOAT_PERIOD = 512;   // ticks of one whole floating figure

// Loads the emblem, the logo and the jingle (music 12, null when it fails); clears
// the back buffer. The jingle starts only when the slide ends. Returns 0.
int vaxoInit();
// Frees both pictures and, when loaded, the jingle (stopping it if it sounds). Returns 0.
int vaxoShutdown();
// One tick: slide, float, then 1 once the jingle has played or action or start was
// typed after the slide; typed input is ignored while the logo slides.
int vaxoUpdate();
// Test hook: sets the floating motion's tick counter, as after that many ticks.
void vaxoSetFloatTicks(int ticks);
// Draws the frame: black, the emblem at its floating position, the logo. Returns 0.
int vaxoRender(SDL_Surface* target);
