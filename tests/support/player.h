#pragma once
// player -- a scripted player for whole-screen tests: a step function runs at the start
// of every input poll (on the virtual clock) and answers what it sees on the game's state
// by pushing SDL events, which then take the game's real input path.
#include <SDL.h>
#include <cstdint>
#include <functional>

using PlayerStep = std::function<void(uint32_t tick)>;

// Switches to the virtual clock at start and calls step at every poll until stopPlayer.
void startPlayer(PlayerStep step, uint32_t start = 1000);
void stopPlayer();
// Number of polls since startPlayer: one per tick in every screen loop.
long playerPolls();

// Events for the poll in progress: a key pressed and released (typed), a key only
// pressed or released, a left click at logical 320x240 coordinates, a close request.
void typeKey(SDLKey sym, SDLMod mod = KMOD_NONE);
void pressKey(SDLKey sym);
void releaseKey(SDLKey sym);
void clickAt(int x, int y);
void pushQuit();
