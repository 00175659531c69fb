#pragma once
// music -- tracker modules from the music archive, rendered by libmodplug through
// SDL_mixer's music hook, with loop counts and fades stepped once per audio buffer.
#include <SDL_mixer.h>
#include <libmodplug/modplug.h>

constexpr int MUSIC_COUNT = 13;     // ids 0..12
constexpr int MUSIC_TITLED = 11;    // ids 0..10 have a display title
constexpr int MUSIC_JINGLE = 12;    // the maker-logo jingle

extern const char* const musix[MUSIC_COUNT];          // member base names
extern const char* const musix_titles[MUSIC_TITLED];  // display titles
extern int curMusic;   // the music the game has chosen; written by the game loop and menus

// Mixing options, applied at every load and play (the configuration file sets them).
extern int mpFlags, mpResamplingMode, mpReverbDepth, mpReverbDelay, mpBassAmount,
    mpBassRange, mpSurroundDepth, mpSurroundDelay, mpChannels, mpFrequency;

// Opens the audio device; the result of Mix_OpenAudio (-1 on failure).
int MP_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize);
// The module of music id, or null when missing or unreadable. Sets the loop count to -1.
ModPlugFile* loadMusic(int id);
// Starts the module at the current fade level; loops -1 forever, n > 0 n times, 0 once.
void MP_PlayMusic(ModPlugFile* module, int loops);
// Starts the module fading in from volume 1; does nothing while the music volume is 0.
void MP_FadeInMusic(ModPlugFile* module, int loops, int time);
// Fades the playing music out over about 3 s; the hook then ends it.
void MP_FadeOutMusic(int time);
int MP_PlayingMusic();              // 1 while a module is hooked
void MP_VolumeMusic(int volume);    // 0..128; ends any fade
void stopMusic(ModPlugFile* module);   // unhooks whatever plays, then unloads module
const char* getMusicTitle(int id);
// The hook SDL_mixer calls on the audio thread once per device buffer.
void MP_HookMusic(void* module, Uint8* stream, int length);
