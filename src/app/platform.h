#pragma once
// platform -- what differs between the desktop and the browser, one function per
// difference. The build picks platform_native.cpp or platform_web.cpp; nothing else in
// the game asks which platform it runs on.
#include <SDL.h>
#include <cstdint>

// Start-up, before SDL_Init: the settings the SDL underneath reads when it starts.
void platformBeforeSDL();

// Start-up, once SDL's video is up: whatever the platform needs before the first picture,
// and the host's reports of the player looking away (sysNoteAway): on the desktop a stop
// and continue (SIGCONT), in the browser a hidden page.
void platformStart();

// Video: makes the pixels of key (in the surface's format) transparent, or, with
// flag 0, none. A surface with a key is prepared for fast repeated blits.
void platformSetColorKey(SDL_Surface* surface, Uint32 flag, Uint32 key);
void platformUseRunLengthKey(SDL_Surface* surface);

// Streams: closes and frees a memory stream of SDL_RWFromMem once it has been read.
void platformCloseStream(SDL_RWops* stream);

// Audio: opens the device for the effect channels and the music hook.
int platformOpenAudio(int frequency, Uint16 format, int channels, int chunkSize);

// The pacer: how many of the last milliseconds of a wait are napped through rather than slept,
// at least and, when the sleeps overshoot, at most; and each frame that is shown, after its
// wait (slept: the wait slept at least once).
uint32_t platformSleepMargin();
uint32_t platformSleepMarginMost();
void platformFrameShown(bool slept);

// Input: each event as the desktop's SDL 1.2 would give it: key symbols in its numbers
// (so a key stored in the configuration means the same key everywhere), a pad's cross
// as its hat.
void platformEvent(SDL_Event* event);

// The system pointer: shown or hidden over the game (on the desktop SDL's cursor, in the
// browser the canvas's CSS cursor).
void platformShowPointer(bool show);

// The end: the game has shut down and main is about to return.
void platformEnd();

// Storage: the folder of the configuration, hiscores and saved game, relative to the
// working folder.
const char* platformUserFolder();
