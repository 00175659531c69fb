#pragma once
// scaled -- what the window must show of a frame presented through the edge-preserving
// 2x scaler, worked out pixel by pixel from the back buffer, for whole-screen tests.
#include <SDL.h>

// Pixels of the 2x display that differ from the back buffer enlarged by the
// edge-preserving rule (edges repeat their own pixel); both in the same format.
long scale2xMisses(SDL_Surface* back, SDL_Surface* display);
