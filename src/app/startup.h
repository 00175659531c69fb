#pragma once
// startup -- the program's entry and exit: command line, start-up order, shut-down.
#include <SDL.h>

constexpr int BACKGROUND_COUNT = 4;   // in-game backgrounds, one per level group
constexpr int MENU_LAYER_COUNT = 3;   // layers of the title background

// Pictures every screen shares, loaded once at start-up and freed by exitGame.
extern SDL_Surface* logo;
extern SDL_Surface* timebar;
extern SDL_Surface* timebar2;
extern SDL_Surface* gameover;
extern SDL_Surface* kitty;
extern SDL_Surface* pauseTitle;
extern SDL_Surface* backgrounds[BACKGROUND_COUNT];
extern SDL_Surface* menubkg[MENU_LAYER_COUNT];

// Volumes in percent (written by the configuration file and the options page) and on
// the mixer's 0..128 scale (derived at start-up).
extern int _mus_volume_100_, _sfx_volume_100_;
extern int _mus_volume_, _sfx_volume_;

// The pictures above, from the open graphics archive; freed in the shut-down order.
void loadSharedPictures();
void freeSharedPictures();
// Reads the switches into fs, ScalingMethod, zoomFactor, bpp and lowPower; sets
// *testMode for -t and keeps -record, -replay or -verify FILE for gameMain. Returns 1 when
// -h was given (the help text has then been printed), -1 when a switch lacks its file,
// else 0.
int parseCommandLine(int argc, char** argv, int* testMode);
// The help text: each switch's line, in the order of the switch table, then -h's.
void printHelp();
// percent (0..100) on the mixer's 0..128 scale, truncated.
int mixerVolume(int percent);
// The whole program: start-up, the start-up screens, then shut-down. Exit status.
int gameMain(int argc, char** argv);
// Releases everything in the fixed order; returns 0.
int exitGame();
