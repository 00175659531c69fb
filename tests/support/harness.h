#pragma once
// harness -- headless set-up shared by the tests: SDL's dummy drivers, the virtual
// clock, scripted events at chosen ticks, and snapshots of the back buffer.
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Selects SDL's dummy video and audio drivers; call before SDL_Init.
void useDummyDrivers();
// SDL video (and audio) up with a 320x240 back buffer at the given depth.
void openHeadlessVideo(int depth = 16, int scaling = 0);
void closeHeadlessVideo();

struct ScriptedEvent {
    uint32_t tick;       // virtual milliseconds since the script started
    SDL_Event event;
};
SDL_Event keyDown(SDLKey sym, SDLMod mod = KMOD_NONE);
SDL_Event keyUp(SDLKey sym, SDLMod mod = KMOD_NONE);
SDL_Event quitEvent();
// Switches to the virtual clock at start and pushes each event at the first poll at or
// after its tick. Replaces any earlier script.
void runScript(const std::vector<ScriptedEvent>& events, uint32_t start = 1000);
void stopScript();

// Saves the back buffer as build/snapshots/name.bmp; returns the path.
std::string saveSnapshot(const std::string& name, SDL_Surface* surface = nullptr);

// The raw value of the pixel at (x, y) in the surface's own format.
Uint32 surfacePixel(SDL_Surface* s, int x, int y);
// Pixels of the w x h region at (x, y) that differ between a and b.
int differing(SDL_Surface* a, SDL_Surface* b, int x, int y, int w, int h);
// Bytes the C allocator has handed out and not had back (glibc's count; it stays still
// under a sanitizer, whose allocator is its own). A step done again and again that holds
// more each time leaks.
size_t heapBytesInUse();

// Path of a scratch file under the build folder.
std::string scratchPath(const std::string& name);
