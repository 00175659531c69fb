// The music hook's cost per device buffer (the audio thread has about 46 ms for it),
// and how long the data generator takes to make all sounds and music (instruments are
// synthesised once per run, so after the first round this is the composing and writing).
#include "audio/module.h"
#include "audio/music.h"
#include "content/members.h"
#include "content/audio/modwriter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int BUFFER_BYTES = 4096;

const Bytes& levelTrack()
{
    static const Bytes bytes = [] {
        for (const QmaMember& m : musicMembers())
            if (m.name == std::string(musix[5]) + ".mod")
                return m.data;
        abort();
    }();
    return bytes;
}

void BM_HookOneBuffer(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_AUDIO);
    MP_OpenAudio(22050, AUDIO_S16SYS, 2, 1024);
    SDL_PauseAudio(1);
    mpFlags = static_cast<int>(state.range(0));
    mpResamplingMode = static_cast<int>(state.range(1));
    const Bytes& track = levelTrack();
    ModPlugFile* module = MP_LoadModule(track.data(), static_cast<int>(track.size()));
    MP_VolumeMusic(MP_MAX_VOLUME);
    MP_PlayMusic(module, -1);
    Uint8 buffer[BUFFER_BYTES];
    for (auto _ : state) {
        MP_HookMusic(module, buffer, BUFFER_BYTES);
        benchmark::DoNotOptimize(buffer);
    }
    stopMusic(module);
    Mix_CloseAudio();
    SDL_Quit();
}
// Default mixing (oversampling, noise reduction, linear) and the dearest (all effects, FIR).
BENCHMARK(BM_HookOneBuffer)->Args({3, 1})->Args({31, 3})->Unit(benchmark::kMicrosecond);

void BM_GenerateSoundsAndMusic(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(soundMembers());
        benchmark::DoNotOptimize(musicMembers());
    }
}
BENCHMARK(BM_GenerateSoundsAndMusic)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
