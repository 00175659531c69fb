#pragma once
// veil -- the dark veil that small text stands on where it is drawn over the title's
// scrolling layers (the tutorial, the options page, the key dialog), so every such page
// reads alike and the text stands out 4.5:1 or more over the brightest cloud.
#include <SDL.h>

constexpr int VEIL_MARGIN = 5;   // dark core around the text box on every side
constexpr int VEIL_EDGE = 4;     // then a dithered fade with rounded corners

// Dims dst around the text box (x, y, w by h pixels): the layers keep their own hues,
// darkened toward the game's deep night blue, out to VEIL_MARGIN + VEIL_EDGE pixels.
// Called between drawing the layers and the text; clipped to dst.
void drawVeil(SDL_Surface* dst, int x, int y, int w, int h);

constexpr int PANEL_FRAME = 3;   // the wooden frame's width, just outside the veil's core

// A framed panel: the veil, then a wooden frame round its core like the game screen's
// HUD panels (a dark rim, the rail lit along its top and left and shaded along its
// bottom and right, a little grain), for the pages whose text is a list of its own (the
// options page, the key dialog, the hiscore list). Clipped to dst.
void drawFramedVeil(SDL_Surface* dst, int x, int y, int w, int h);
