#pragma once
// screens -- the start-up screens that run once before the title menu.
#include <SDL.h>

struct Screen {
    const char* name;                   // null ends the table
    int (*init)();                      // loads the screen's pictures and music
    int (*shutdown)();                  // releases what init took
    int (*update)();                    // one tick; non-zero when the screen is finished
    int (*render)(SDL_Surface* target); // draws the whole frame
};

extern const Screen screens[];
extern int currentScreen;   // index of the screen being run; ends on the terminator

// Name of the screen loop running ("play", "pause", "tally", "lose", "gameover",
// "continue", "tutorial", "ending", "name", the title menu's pages), for tests and
// debugging; each loop sets it.
extern const char* activeScreen;
// Sets activeScreen for the life of a screen loop and puts the caller's name back.
struct ScreenName {
    const char* previous;
    explicit ScreenName(const char* name) : previous(activeScreen) { activeScreen = name; }
    ~ScreenName() { activeScreen = previous; }
};

// Runs every screen of table (start-up passes `screens`) in order, each as a tick loop,
// from the record at currentScreen up to the terminating record. Once done is set (the
// window was closed) the running screen ends before its next tick and the rest end at
// once; done stays set, so start-up skips the title menu.
void runStartupScreens(const Screen* table);
