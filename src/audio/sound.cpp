#include "audio/sound.h"

#include "app/debug.h"
#include "app/platform.h"
#include "assets/winqma.h"

#include <cstdlib>
#include <iterator>

// Sized by its names, so that one left out fails to compile instead of becoming null.
const char* const snd_name[] = {
    "fruits_disappear", "lion_hand",       "menu_control",     "select_option",
    "timer_last_10_sec", "hippo",          "bird_flying",      "flower_grow",
    "tambik_eyelong",   "tambik_eyeshort", "tambik_eyesshort", "tambik_jump",
    "tambik_sleep",     "totem_anim",
};
static_assert(std::size(snd_name) == SFX_COUNT);
Mix_Chunk* snd_data[SFX_COUNT];
int sfxPlays[SFX_COUNT];
bool noAudioDevice;

void loadSFX()
{
    if (noAudioDevice)
        return;   // the mixer decodes only for an open device; playSFX finds nothing to play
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

void setEffectsVolume(int volume)
{
    // Without a device the mixer has no channels to set.
    if (!noAudioDevice)
        Mix_Volume(-1, volume);
}

void freeSFX(int id)
{
    if (id >= 0 && id < SFX_COUNT && snd_data[id]) {
        Mix_FreeChunk(snd_data[id]);
        snd_data[id] = nullptr;   // a second shut-down must not free it again
    }
}
