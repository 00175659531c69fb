#pragma once
// menu -- the title menu: the scrolling title background, the credits scroller, the main
// list, the hiscore page, and the games it starts. The options page and the key dialog
// run inside its tick loop.
#include <SDL.h>

constexpr int MENU_ITEMS = 5;               // NEW GAME, CONTINUE, HISCORES, OPTIONS, EXIT
enum { MENU_TITLE = 0, MENU_NEW_GAME = 1, MENU_CONTINUE = 2, MENU_HISCORES = 3,
       MENU_OPTIONS = 4, MENU_EXIT = 5 };    // workflow values; a page is minus its item
constexpr int SCROLL_CHARS = 41;            // credits characters on the strip at once
constexpr int SCROLL_PHASES = 16;           // ticks per character: one pixel every two ticks
constexpr int BLINK_BIT = 0x20;             // blinking items hide while this tick bit is set

// Credits scroller, reset by initStuff and after every game; advanced once per menu tick.
extern const char* scroller;   // the credits text, or null before the first reset
extern int scrollmax;          // its length
extern int scrollidx;          // first visible character, 0..scrollmax - 1
extern int scrolldx;           // sub-character phase, 0..SCROLL_PHASES - 1
extern SDL_Surface* scrollBack;   // the translucent strip; prepareScrollBack, freeScrollBack
// The three background layers' counters: 0 when the menu opens, then +1, +2, +3 a tick,
// each wrapping at twice its layer's width so the picture never jumps. The first two
// carry the scroll into the tutorial.
extern int layerCounter[3];
extern int menuTicks;          // ticks since the menu loop was (re)entered; sets the blink

// Start-up, once the video surface exists: the 320x10 strip under the credits.
void prepareScrollBack();
void freeScrollBack();
// initStuff and the return from a game: the credits start over from the first character.
void resetScroller();
// Start-up, after the splash screens: runs until EXIT or a close request, then stops
// the menu's music.
void menu();
// The options page's sound check and its way back: stops the menu's module and plays
// music id (forever), fading in when fade is set.
void playMenuMusic(int id, int fade);
// Blinking elements hide in the second half of every 64 ticks.
int blinkHidden();
