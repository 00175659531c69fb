#include "audio/sound.h"

#include "app/debug.h"
#include "app/platform.h"
#include "assets/winqma.h"

#include <cstdlib>

const char* const snd_name[SFX_COUNT] = {
    "fruits_disappear", "lion_hand",       "menu_control",     "select_option",
    "timer_last_10_sec", "hippo",          "bird_flying",      "flower_grow",
    "tambik_eyelong",   "tambik_eyeshort", "tambik_eyesshort", "tambik_jump",
    "tambik_sleep",     "totem_anim",
};
Mix_Chunk* snd_data[SFX_COUNT];
int sfxPlays[SFX_COUNT];

void loadSFX()
{
    for (int id = 0; id < SFX_COUNT; id++) {
        int length = 0;
        unsigned char* member = loadQMAFile(ARCHIVE_SOUND, snd_name[id], "wav", &length);
        if (!member)
            error("Can't load sound file", snd_name[id]);
        SDL_RWops* stream = SDL_RWFromMem(member, length);
        snd_data[id] = stream ? Mix_LoadWAV_RW(stream, 0) : nullptr;
        if (stream)
            platformCloseStream(stream);
        free(member);
        if (!snd_data[id])
            error("Unable to load sound", SDL_GetError());
    }
}

int playSFX(int id)
{
    // Before the effects are loaded (or for a bad id) there is nothing to hear.
    if (id < 0 || id >= SFX_COUNT)
        return -1;
    sfxPlays[id]++;
    if (!snd_data[id])
        return -1;
    return Mix_PlayChannelTimed(-1, snd_data[id], 0, -1);
}

void freeSFX(int id)
{
    if (id >= 0 && id < SFX_COUNT && snd_data[id]) {
        Mix_FreeChunk(snd_data[id]);
        snd_data[id] = nullptr;   // a second shut-down must not free it again
    }
}
