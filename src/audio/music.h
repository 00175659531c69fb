#pragma once
// music -- tracker modules from the music archive, rendered by libmodplug through
// SDL_mixer's music hook, with loop counts and fades stepped once per audio buffer.
//
// Threads: MP_HookMusic runs on SDL's audio thread with the audio lock held; every
// other function runs on the main thread and changes the shared words and the playing
// module only under SDL_LockAudio. The words are atomic as well, so the main thread
// may read them (MP_PlayingMusic) without the lock.
#include <SDL_mixer.h>
#include <libmodplug/modplug.h>

#include <atomic>

constexpr int MUSIC_COUNT = 13;     // ids 0..12
constexpr int MUSIC_TITLED = 11;    // ids 0..10 have a display title
constexpr int MUSIC_TITLE = 0;      // the title theme
constexpr int MUSIC_LEVELCOMPLETE = 11;
constexpr int MUSIC_JINGLE = 12;    // the maker-logo jingle
constexpr int MP_MAX_VOLUME = 128;  // the game's full music volume, libmodplug master units

extern const char* const musix[MUSIC_COUNT];          // member base names ("name" of "name.mod")
extern const char* const musix_titles[MUSIC_TITLED];  // display titles, at most 16 capitals
extern int curMusic;   // the music the game has chosen; written by the game loop and menus

// Mixing options, applied at every load and play. The configuration file writes the
// first eight; MP_OpenAudio writes mpChannels and mpFrequency.
extern int mpFlags, mpResamplingMode, mpReverbDepth, mpReverbDelay, mpBassAmount,
    mpBassRange, mpSurroundDepth, mpSurroundDelay, mpChannels, mpFrequency;

// Player state shared with the audio thread. The main thread writes it through the
// functions below; the hook steps mp_fade, counts mpLoops down and clears mp_music.
extern std::atomic<int> mp_volume;   // music volume, 0..128 (initially 128)
extern std::atomic<int> mp_fade;     // master volume last given to the module (initially 128)
extern std::atomic<int> mp_delta;    // fade step per buffer: +1 fading in, -2 fading out
extern std::atomic<int> mpLoops;     // plays left: -1 forever, n > 0 n plays in all, 0 once
extern std::atomic<ModPlugFile*> mp_music;   // the hooked module, or null

// Opens the audio device with Mix_OpenAudio and records the rate and channel count;
// the result of Mix_OpenAudio (-1 on failure).
int MP_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize);
// The module of music id, or null when the id, the member or its data is bad.
// Sets the loop count to -1 in every case.
ModPlugFile* loadMusic(int id);
// Starts the module at the current fade level; loops -1 forever, n > 0 n times, 0 once.
// A null module hooks nothing: the music that was playing stops (it stays loaded,
// its owner still releases it with stopMusic) and the game goes on in silence.
void MP_PlayMusic(ModPlugFile* module, int loops);
// Starts the module fading in from master volume 1 (time is unused; callers pass 300).
// Does nothing at all while the music volume is 0; a null module stops the music
// that was playing, as MP_PlayMusic does, and leaves the fade words alone.
void MP_FadeInMusic(ModPlugFile* module, int loops, int time);
// Fades the playing music out by 2 per buffer, about 2.9 s from 128; the hook then
// ends it. time is unused (callers pass 300).
void MP_FadeOutMusic(int time);
int MP_PlayingMusic();              // 1 while a module is hooked, else 0
void MP_VolumeMusic(int volume);    // 0..128, at once; ends any fade
// Unhooks whatever plays, then unloads module; null is ignored.
void stopMusic(ModPlugFile* module);
const char* getMusicTitle(int id);  // title of ids 0..10, "" for any other id
// The hook SDL_mixer calls on the audio thread once per device buffer; module is the
// ModPlugFile given to Mix_HookMusic, length the buffer size in bytes.
void MP_HookMusic(void* module, Uint8* stream, int length);
