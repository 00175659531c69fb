#pragma once
// sound -- the fourteen sound effects, decoded once from the sound archive and played
// fire-and-forget on the first free mixer channel.
#include <SDL_mixer.h>

constexpr int SFX_COUNT = 14;
// Sound ids used across the game.
enum {
    SFX_FRUITS_DISAPPEAR, SFX_LION_HAND, SFX_MENU_CONTROL, SFX_SELECT_OPTION, SFX_TIMER_LAST_10_SEC,
    SFX_HIPPO, SFX_BIRD_FLYING, SFX_FLOWER_GROW, SFX_TAMBIK_EYELONG, SFX_TAMBIK_EYESHORT,
    SFX_TAMBIK_EYESSHORT, SFX_TAMBIK_JUMP, SFX_TAMBIK_SLEEP, SFX_TOTEM_ANIM
};

extern const char* const snd_name[];           // member base names in the sound archive, by sound id
extern Mix_Chunk* snd_data[SFX_COUNT];          // written by loadSFX
extern int sfxPlays[SFX_COUNT];                 // times each effect was asked for; tests read it
extern bool noAudioDevice;                      // set by start-up: the game plays without sound


// Loads all fourteen effects (none without an audio device); a missing or undecodable one is fatal.
void loadSFX();
// Plays the effect once; the channel used, or -1 when none is free (or id is unknown).
int playSFX(int id);
// The volume of every effect channel, 0 to MIX_MAX_VOLUME.
void setEffectsVolume(int volume);
void freeSFX(int id);
