#pragma once
// widen -- copies frames of the game's 16-bit or 3-byte pixels into a display that shows
// only 32-bit pixels, as SDL's own conversion does, at a fraction of its cost.
#include <SDL.h>

// 1 when frames of format from can be widened into surfaces of format to: from has 2 or
// 3 bytes a pixel and no alpha; to has 4, 8-bit red, green and blue and no alpha.
int canWiden(const SDL_PixelFormat* from, const SDL_PixelFormat* to);
// Copies area of from to the same place in to. Each channel keeps its bits at the top of
// its byte and zeros below, as SDL converts (5-bit 31 becomes 248). Both surfaces are at
// least as large as area; the caller has checked canWiden.
void widenFrame(SDL_Surface* from, SDL_Surface* to, const SDL_Rect& area);
