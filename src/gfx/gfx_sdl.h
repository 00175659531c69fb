#pragma once
// gfx_sdl -- the back buffer, the display surface, the named colours, the dimming
// overlay, and pictures loaded from the graphics archive with their key colour.
#include <SDL.h>
#include <cstdint>

constexpr int SCREEN_W = 320, SCREEN_H = 240;

// Display settings: written by the command line, read when the mode is set.
extern int fs;              // 1 full screen, 0 window
extern int ScalingMethod;   // 0 none, 1 zoom2, 2 Scale2X, 3 Scanline2x, 4 Bilinear2
extern int bpp;             // 16 or 24

extern SDL_Surface* screen;    // the 320x240 back buffer every screen draws into
extern SDL_Surface* fscreen;   // the 640x480 display when frames are scaled, else null
extern int videoWidth, videoHeight;   // size of the window surface

// Pixel values in the back buffer's format, set by gfxInitColors.
extern uint32_t BLACK, RED, DRED, BLUE, DBLUE, GREEN, DGREEN, YELLOW, DYELLOW, PURPLE,
    GREY, LGREY, DGREY, WHITE;
extern SDL_Surface* black;    // half-transparent black overlay used by darken

// Opens the window from fs, ScalingMethod and bpp; returns the back buffer, or null
// when a 320x240 window cannot be opened. A failed 640x480 mode is fatal at once.
SDL_Surface* gfxSetVideoMode();
void gfxInitColors();
void gfxPrepareBlackScreen();
void gfxFreeBlackScreen();

// Picture "name" from the graphics archive in the display format. keyed != 0 makes
// (r, g, b) transparent. A missing or undecodable picture is fatal.
SDL_Surface* loadGFX(const char* name, int keyed, int r, int g, int b);
void setColorKey(SDL_Surface* surface, int r, int g, int b);
void setColorKey(SDL_Surface* surface);   // magenta (255, 0, 255)
// A keyed picture that is drawn often and never written again: made fast to blit.
void prepareKeyedFrame(SDL_Surface* surface);
// A new w x h surface in the back buffer's format, filled with BLACK.
SDL_Surface* createImage(int w, int h, int keyed);
void fillRect(SDL_Surface* dst, int x, int y, int w, int h, uint32_t colour);
void blitImage(SDL_Surface* src, int x, int y, SDL_Surface* dst);
void blitSurface(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect);
void freeSurface(SDL_Surface* surface);
void darken();        // halves the brightness of the whole back buffer
void flipScreen();    // presents the back buffer, through the chosen scaler
