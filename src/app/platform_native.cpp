// The desktop: SDL 1.2 itself does all of it.
#include "app/platform.h"

#include "input/keyhelper.h"

#include <SDL_mixer.h>

// The game's own key numbers are SDL 1.2's, so here events pass through unchanged.
static_assert(KEY_RETURN == SDLK_RETURN && KEY_ESCAPE == SDLK_ESCAPE && KEY_D == SDLK_d);
static_assert(KEY_UP == SDLK_UP && KEY_DOWN == SDLK_DOWN && KEY_RIGHT == SDLK_RIGHT && KEY_LEFT == SDLK_LEFT);
static_assert(KEY_LCTRL == SDLK_LCTRL && KEY_LAST == SDLK_LAST);

void platformStart()
{
}

void platformSetColorKey(SDL_Surface* surface, Uint32 flag, Uint32 key)
{
    SDL_SetColorKey(surface, flag, key);
}

void platformUseRunLengthKey(SDL_Surface* surface)
{
    // Run-length coding turns a keyed blit into a few row copies instead of a test per
    // pixel, for pictures drawn every frame and never written after.
    if (surface->flags & SDL_SRCCOLORKEY)
        SDL_SetColorKey(surface, SDL_SRCCOLORKEY | SDL_RLEACCEL, surface->format->colorkey);
}

void platformCloseStream(SDL_RWops* stream)
{
    // Closed, not only freed: under sdl12-compat SDL_FreeRW frees the SDL 1.2 wrapper and
    // leaves the SDL2 stream inside it, 72 bytes a picture or sound.
    SDL_RWclose(stream);
}

int platformOpenAudio(int frequency, Uint16 format, int channels, int chunkSize)
{
    return Mix_OpenAudio(frequency, format, channels, chunkSize);
}

uint32_t platformSleepMargin()
{
    // A sleep of milliseconds can overshoot by more than one of them on a loaded machine;
    // the pacer naps through the last two, which cost 12% of a core when they were spun.
    return 2;
}

void platformFrameShown(bool)
{
}

void platformEvent(SDL_Event*)
{
}

const char* platformUserFolder()
{
    return "./";
}
