// The music hook of SDL_mixer, which emscripten's mixer lacks: the hook is fed from an
// audio device of its own, opened beside the mixer's effect channels. Both play into
// the same browser audio output, as hook and channels share one device on the desktop.
#include <SDL.h>
#include <SDL_mixer.h>
#include <cstring>

int openMusicDevice(int frequency, Uint16 format, int channels, int chunkSize);

namespace {

void (*hook)(void*, Uint8*, int);
void* hookData;

// The device's callback: silence unless a hook is set, which renders over it.
void feed(void*, Uint8* stream, int length)
{
    memset(stream, 0, size_t(length));
    if (hook)
        hook(hookData, stream, length);
}

}  // namespace

void Mix_HookMusic(void (*mixFunction)(void*, Uint8*, int), void* data)
{
    SDL_LockAudio();
    hook = mixFunction;
    hookData = data;
    SDL_UnlockAudio();
}

int openMusicDevice(int frequency, Uint16 format, int channels, int chunkSize)
{
    SDL_AudioSpec wanted;
    memset(&wanted, 0, sizeof wanted);
    wanted.freq = frequency;
    wanted.format = format;
    wanted.channels = Uint8(channels);
    wanted.samples = Uint16(chunkSize);
    wanted.callback = feed;
    if (SDL_OpenAudio(&wanted, nullptr) != 0)
        return -1;
    SDL_PauseAudio(0);
    return 0;
}
