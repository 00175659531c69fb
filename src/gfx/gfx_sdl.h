#pragma once
// gfx_sdl -- the back buffer, the display surface, the named colours, the dimming
// overlay, and pictures loaded from the graphics archive with their key colour.
#include <SDL.h>
#include <cstdint>

constexpr int SCREEN_W = 320, SCREEN_H = 240;

// Display settings: written by the command line, read when the mode is set.
extern int fs;              // 0 window, 1 full screen at 640x480, FULL_DESKTOP on the desktop's size
extern int ScalingMethod;   // 0 none, 1 plain, 2 Scale2X/3X/4X, 3 scan lines, 4 bilinear
extern int zoomFactor;      // 3 or 4 for a window of that zoom, 0 to let ScalingMethod decide,
                            // ZOOM_FITS_DESKTOP for the largest window that fits the desktop
extern int bpp;             // 16 or 24
constexpr int FULL_DESKTOP = 2;
constexpr int MAX_ZOOM = 4;  // the largest enlargement there is a scaler for
constexpr int ZOOM_FITS_DESKTOP = -1;

extern SDL_Surface* screen;    // the 320x240 back buffer every screen draws into
extern SDL_Surface* fscreen;   // the display when frames are scaled, else null
// The depth the display shows; 0 asks SDL when the mode is set. Tests set 32 to see frames
// widened as on a desktop whose display has no 16-bit modes.
extern int displayDepth;
// The desktop's size for -fd; 0 asks SDL when the mode is set. Tests set it to see the game
// on desktops of other sizes: SDL's dummy driver has none (classic SDL) or one of its own
// (1024x768 under sdl12-compat).
extern int desktopWidth, desktopHeight;
extern int videoWidth, videoHeight;   // size of the window surface
// How the picture lies on the window surface: enlarged videoZoom times, its top left
// corner at (videoLeft, videoTop); only a desktop-sized full screen has a border.
extern int videoZoom, videoLeft, videoTop;

// Pixel values in the back buffer's format, set by gfxInitColors.
extern uint32_t BLACK, RED, DRED, BLUE, DBLUE, GREEN, DGREEN, YELLOW, DYELLOW, PURPLE,
    GREY, LGREY, DGREY, WHITE;
extern SDL_Surface* black;    // half-transparent black overlay used by darken

// Opens the window from fs, ScalingMethod, zoomFactor and bpp; returns the back buffer, or
// null when a 320x240 window cannot be opened. A failed scaled mode is fatal at once.
SDL_Surface* gfxSetVideoMode();
// Frees the back buffer and the display surfaces that are the game's own (not SDL's window).
void gfxFreeVideo();
// The largest whole zoom (1 to MAX_ZOOM) at which 320x240 fits a w x h desktop.
int desktopZoom(int w, int h);
// The same for a window on a w x h desktop, leaving room for its panels and the window's
// frame: 3 on 1920x1080, 2 on 1280x720, 4 on 1920x1200.
int windowZoomOnDesktop(int w, int h);
// A window position to the 320x240 screen, through the zoom and the border; a position on
// the border is taken to the nearest edge of the picture.
void windowToScreen(int x, int y, int* screenX, int* screenY);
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
