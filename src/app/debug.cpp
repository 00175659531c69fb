#include "app/debug.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

void error(const char* message, const char* detail)
{
    fprintf(stderr, "%s: %s\n", message, detail ? detail : "");
    fflush(stderr);
    // SDL is shut down before the exit: under sdl12-compat a process that exits with the
    // audio device open unloads SDL2 while its audio thread still runs, which then crashes
    // (under qemu and ThreadSanitizer, seen), and the status is no longer 1.
    SDL_Quit();
    exit(1);
}
