#pragma once
// module -- what the music player learns from a module's bytes before it plays it:
// how many output frames one play of the song lasts, so that the hook can start the
// next play on the very frame the song ends, before libmodplug fades it out.
#include <libmodplug/modplug.h>

// Frames one play of a four-channel ProTracker module lasts at the given output rate,
// counted as libmodplug counts them (whole ticks of rate * 5 / (2 * tempo) frames);
// 0 when the bytes are not such a module or use timing this walk does not follow
// (pattern loops).
long modPlayFrames(const unsigned char* data, int length, int rate);

// Loads a module from memory with the player's mixing options, remembering the length
// of one play for the hook. loadMusic loads through it; so may tests and tools.
// The module is released with stopMusic.
ModPlugFile* MP_LoadModule(const unsigned char* data, int length);
