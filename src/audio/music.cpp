#include "audio/music.h"

#include "app/platform.h"
#include "app/replay.h"
#include "assets/winqma.h"
#include "audio/module.h"

#include <cstdlib>
#include <cstring>

namespace {

// Kept for the whole run: libmodplug copies it into its own globals on every set.
ModPlug_Settings settings;

// Copies the mixing options into libmodplug. Its mixer globals are shared with the
// module the audio thread renders, so callers hold the audio lock.
void applyOptions()
{
    ModPlug_GetSettings(&settings);
    settings.mFlags = mpFlags;
    settings.mChannels = mpChannels;
    settings.mBits = 16;
    settings.mFrequency = mpFrequency;
    settings.mResamplingMode = mpResamplingMode;
    settings.mReverbDepth = mpReverbDepth;
    settings.mReverbDelay = mpReverbDelay;
    settings.mBassAmount = mpBassAmount;
    settings.mBassRange = mpBassRange;
    settings.mSurroundDepth = mpSurroundDepth;
    settings.mSurroundDelay = mpSurroundDelay;
    ModPlug_SetSettings(&settings);
}

// Loaded modules whose play length is known, so that a loop can join on the frame the
// song ends. Written on the main thread; the hook reads only songFrames below.
struct KnownModule {
    ModPlugFile* module;
    long frames;
};
constexpr int KNOWN_SLOTS = 16;   // the game holds two or three modules at a time
KnownModule known[KNOWN_SLOTS];
int nextKnown = 0;

// The hooked module's frames per play (0: unknown, the library's own end decides) and
// the frames of the current play rendered so far. Shared with the hook under the lock.
long songFrames = 0;
long playedFrames = 0;

long knownFrames(ModPlugFile* module)
{
    for (const KnownModule& k : known)
        if (k.module == module)
            return k.frames;
    return 0;
}

void forget(ModPlugFile* module)
{
    for (KnownModule& k : known)
        if (k.module == module)
            k = {nullptr, 0};
}

// Takes the previous module's hook away first, so that no buffer of it can end its
// play (and clear mp_music) after the new module has been recorded.
void hookModule(ModPlugFile* module, int loops)
{
    Mix_HookMusic(nullptr, nullptr);
    SDL_LockAudio();
    mp_music = nullptr;
    if (module) {
        mpLoops = loops;
        applyOptions();
        ModPlug_SetMasterVolume(module, static_cast<unsigned>(mp_fade.load()));
        ModPlug_Seek(module, 0);
        songFrames = knownFrames(module);
        playedFrames = 0;
        mp_music = module;
    }
    SDL_UnlockAudio();
    if (module)
        Mix_HookMusic(MP_HookMusic, module);
}

}  // namespace

const char* const musix[MUSIC_COUNT] = {
    "canopy_dawn",  "mango_walk",   "riverbank",   "fig_parade",
    "monsoon",      "tiger_moth",   "lagoon",      "bamboo_run",
    "night_orchard", "ember_trail", "summit_rain", "x.levelcomplete",
    "y.jingle",
};
const char* const musix_titles[MUSIC_TITLED] = {
    "CANOPY DAWN",  "MANGO WALK",  "RIVERBANK",    "FIG PARADE",
    "MONSOON DRIFT", "TIGER MOTH", "LAGOON LIGHTS", "BAMBOO RUN",
    "NIGHT ORCHARD", "EMBER TRAIL", "SUMMIT RAIN",
};
int curMusic = 0;

int mpFlags = 3;
int mpResamplingMode = 1;
int mpReverbDepth = 0;
int mpReverbDelay = 0;
int mpBassAmount = 0;
int mpBassRange = 0;
int mpSurroundDepth = 0;
int mpSurroundDelay = 0;
int mpChannels = 2;
int mpFrequency = 0;

std::atomic<int> mp_volume{MP_MAX_VOLUME};
std::atomic<int> mp_fade{MP_MAX_VOLUME};
std::atomic<int> mp_delta{0};
std::atomic<int> mpLoops{-1};
std::atomic<ModPlugFile*> mp_music{nullptr};

int MP_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize)
{
    int result = platformOpenAudio(frequency, format, channels, chunkSize);
    mpFrequency = frequency;
    mpChannels = channels;
    return result;
}

ModPlugFile* loadMusic(int id)
{
    mpLoops = -1;
    if (id < 0 || id >= MUSIC_COUNT)
        return nullptr;
    int length = 0;
    unsigned char* member = loadQMAFile(ARCHIVE_MUSIC, musix[id], "mod", &length);
    if (!member)
        return nullptr;
    ModPlugFile* module = MP_LoadModule(member, length);
    free(member);
    return module;
}

ModPlugFile* MP_LoadModule(const unsigned char* data, int length)
{
    // Loading reconfigures libmodplug's shared mixer, which a playing module uses.
    SDL_LockAudio();
    applyOptions();
    ModPlugFile* module = ModPlug_Load(data, length);
    SDL_UnlockAudio();
    if (module) {
        forget(module);   // a freed module's address may come back
        known[nextKnown] = {module, modPlayFrames(data, length, mpFrequency)};
        nextKnown = (nextKnown + 1) % KNOWN_SLOTS;
    }
    return module;
}

void MP_PlayMusic(ModPlugFile* module, int loops)
{
    hookModule(module, loops);
}

void MP_FadeInMusic(ModPlugFile* module, int loops, int time)
{
    (void)time;
    if (mp_volume <= 0)
        return;
    if (module) {
        SDL_LockAudio();
        mp_fade = 1;
        mp_delta = 1;
        SDL_UnlockAudio();
    }
    hookModule(module, loops);
}

void MP_FadeOutMusic(int time)
{
    (void)time;
    SDL_LockAudio();
    int volume = mp_volume;
    mp_fade = volume < 2 ? 0 : (volume - 2) & ~1;
    mp_delta = -2;
    SDL_UnlockAudio();
}

int MP_PlayingMusic()
{
    // When a tune ends depends on the audio thread, so a replay keeps the answers.
    return replayMusicPlaying(mp_music.load() ? 1 : 0);
}

void MP_VolumeMusic(int volume)
{
    SDL_LockAudio();
    if (ModPlugFile* playing = mp_music.load())
        ModPlug_SetMasterVolume(playing, static_cast<unsigned>(volume));
    mp_volume = volume;
    mp_fade = volume;
    SDL_UnlockAudio();
}

void stopMusic(ModPlugFile* module)
{
    if (!module)
        return;
    // Once Mix_HookMusic returns, the audio thread is outside the hook for good.
    Mix_HookMusic(nullptr, nullptr);
    mp_music = nullptr;
    forget(module);
    ModPlug_Unload(module);
}

const char* getMusicTitle(int id)
{
    if (id < 0 || id >= MUSIC_TITLED)
        return "";
    return musix_titles[id];
}

void MP_HookMusic(void* module, Uint8* stream, int length)
{
    ModPlugFile* file = static_cast<ModPlugFile*>(module);
    int fade = mp_fade.load(std::memory_order_relaxed);
    int volume = mp_volume.load(std::memory_order_relaxed);
    if (fade != volume && fade > 0) {
        fade += mp_delta.load(std::memory_order_relaxed);
        mp_fade.store(fade, std::memory_order_relaxed);
        ModPlug_SetMasterVolume(file, static_cast<unsigned>(fade));
    }
    bool fadedOut = fade == 0 && volume > 0;
    int frameBytes = 2 * mpChannels;
    int rendered = 0;
    int loops = mpLoops.load(std::memory_order_relaxed);
    // A play that ends inside this buffer and is followed by another joins it on the
    // frame the song ends: libmodplug never reaches its own end, which would fade the
    // last notes out and leave the rest of the buffer silent.
    while (songFrames > 0 && !fadedOut && (loops < 0 || loops > 1) &&
           (songFrames - playedFrames) * frameBytes < length - rendered) {
        int tail = static_cast<int>(songFrames - playedFrames) * frameBytes;
        rendered += ModPlug_Read(file, stream + rendered, tail);
        if (loops > 0)
            mpLoops.store(--loops, std::memory_order_relaxed);
        ModPlug_Seek(file, 0);
        playedFrames = 0;
    }
    int n = ModPlug_Read(file, stream + rendered, length - rendered);
    playedFrames += n / frameBytes;
    rendered += n;
    // libmodplug plays master volume 0 as 1: the player makes it silent itself.
    if (fade <= 0)
        memset(stream, 0, length);
    if (!(fadedOut || rendered < length))
        return;
    if (loops > 0)
        mpLoops.store(--loops, std::memory_order_relaxed);
    if (loops != 0 && rendered < length) {
        ModPlug_Seek(file, 0);
        playedFrames = 0;
        return;
    }
    // SDL 1.2's audio lock is recursive, so unhooking from inside the hook is allowed.
    Mix_HookMusic(nullptr, nullptr);
    mp_music.store(nullptr);
}
