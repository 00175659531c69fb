// zestrel-listen -- renders every sound effect, and the first 30 seconds of every
// module through the game's music player, to WAV files a person can listen to.
// Usage: zestrel-listen OUTDIR [RUNDIR]
//   RUNDIR is the folder holding data/ (default: the current folder). Effects are
//   written as OUTDIR/sfx_NN_name.wav after SDL_mixer's conversion to the device
//   format, modules as OUTDIR/music_NN_name.wav, and the three seconds either side of
//   each looping tune's loop point as OUTDIR/join_NN_name.wav. A table of lengths,
//   levels and loop joins is printed on standard output, then each tune's loudness
//   over one whole play (BS.1770 integrated loudness and true peak) and how far every
//   effect, at the default effects volume, stands over the loudest tune.
#include "app/debug.h"
#include "assets/winqma.h"
#include "audio/module.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "content/audio/loudness.h"
#include "content/audio/synth.h"
#include "content/audio/synth_render.h"

#include <SDL.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr double LISTEN_SECONDS = 30.0;
constexpr double JOIN_SECONDS = 3.0;   // heard either side of a loop point
constexpr double PLAY_SECONDS = 400.0;  // longer than any tune's one play
constexpr int DEFAULT_EFFECT_VOLUME = 19;   // the game's default 15 % on the mixer

void report(const char* kind, const std::string& name, const RenderStats& s)
{
    printf("%-6s %-22s %7.2f s  peak %6.1f dB  rms %6.1f dB  clipped %6.3f%%  gap %5.2f s\n", kind,
           name.c_str(), s.seconds, s.peakDb, s.rmsDb, 100.0 * s.clippedShare, s.longestGap);
}

int save(const std::string& path, const std::vector<int16_t>& samples)
{
    if (writeBytes(path, wavBytes16(samples, RENDER_CHANNELS, RENDER_RATE)) != 0) {
        fprintf(stderr, "zestrel-listen: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

// The frames one play of music id lasts, from the module's bytes; 0 when unknown.
long playFrames(int id)
{
    int length = 0;
    unsigned char* bytes = loadQMAFile(ARCHIVE_MUSIC, musix[id], "mod", &length);
    long frames = modPlayFrames(bytes, length, RENDER_RATE);
    free(bytes);
    return frames;
}

// Plays a looping tune through its loop point, prints how the join sounds and writes
// the seconds around it.
int listenToJoin(int id, const char* outDir)
{
    long join = playFrames(id);
    ModPlugFile* module = loadMusic(id);
    if (!module || join <= 0)
        return 1;
    std::vector<int16_t> samples =
        renderThroughPlayer(module, -1, static_cast<double>(join) / RENDER_RATE + JOIN_SECONDS);
    stopMusic(module);
    JoinStats j = measureJoin(samples, RENDER_CHANNELS, RENDER_RATE, join);
    printf("join   %-22s %7.2f s  silence %5.1f ms  quietest 25 ms %+5.1f dB\n", musix[id],
           static_cast<double>(join) / RENDER_RATE, j.silenceMs, j.dipDb);
    long from = std::max(0L, join - static_cast<long>(JOIN_SECONDS * RENDER_RATE)) * RENDER_CHANNELS;
    std::vector<int16_t> excerpt(samples.begin() + from, samples.end());
    char path[PATH_MAX + 64];
    snprintf(path, sizeof path, "%s/join_%02d_%s.wav", outDir, id, musix[id]);
    return save(path, excerpt);
}

// Prints each tune's loudness over one whole play at full music volume; returns the
// loudest median 50 ms level of the tunes that loop, the level effects must rise over.
double listenToLoudness()
{
    double loudestMedian = LOUDNESS_SILENT;
    for (int id = 0; id < MUSIC_COUNT; id++) {
        ModPlugFile* module = loadMusic(id);
        if (!module)
            continue;
        std::vector<int16_t> samples = renderThroughPlayer(module, 1, PLAY_SECONDS);
        stopMusic(module);
        double median = medianLevelDb(samples, RENDER_CHANNELS, RENDER_RATE, 0.05);
        printf("loud   %-22s %7.2f s  integrated %6.1f LUFS  true peak %6.1f dBTP  median 50 ms %6.1f dB\n",
               musix[id], static_cast<double>(samples.size()) / RENDER_CHANNELS / RENDER_RATE,
               integratedLoudness(samples, RENDER_CHANNELS, RENDER_RATE),
               truePeakDb(samples, RENDER_CHANNELS), median);
        if (id < MUSIC_TITLED)
            loudestMedian = std::max(loudestMedian, median);
    }
    return loudestMedian;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* usage = "usage: zestrel-listen OUTDIR [RUNDIR]\n";
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        printf("%s", usage);
        printf("Renders every sound effect and tune through the game's player into OUTDIR\n"
               "and prints their levels, each tune's integrated loudness (LUFS) and true\n"
               "peak (dBTP), and each effect's margin over the music at the default\n"
               "volumes; RUNDIR holds data/ (default: the current folder).\n");
        return 0;
    }
    if (argc < 2 || argc > 3 || argv[1][0] == '-' || (argc == 3 && argv[2][0] == '-')) {
        fprintf(stderr, "%s", usage);
        return 2;
    }
    mkdir(argv[1], 0755);
    char outDir[PATH_MAX];
    if (!realpath(argv[1], outDir)) {
        fprintf(stderr, "zestrel-listen: cannot use %s\n", argv[1]);
        return 1;
    }
    if (argc == 3 && chdir(argv[2]) != 0) {
        fprintf(stderr, "zestrel-listen: cannot enter %s\n", argv[2]);
        return 1;
    }
    // Render silently: nothing here should reach the speakers.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_AUDIO) != 0)
        error("SDL_Init", SDL_GetError());
    if (MP_OpenAudio(RENDER_RATE, AUDIO_S16SYS, RENDER_CHANNELS, 1024) != 0)
        error("Mix_OpenAudio", SDL_GetError());
    SDL_PauseAudio(1);   // only the calls below run the music hook
    openArchives();

    int failed = 0;
    char path[PATH_MAX + 64];
    loadSFX();
    double effectLoudest[SFX_COUNT], effectPeak[SFX_COUNT];
    const double mixDb = 20.0 * std::log10(DEFAULT_EFFECT_VOLUME / 128.0);
    for (int id = 0; id < SFX_COUNT; id++) {
        const Mix_Chunk* chunk = snd_data[id];
        std::vector<int16_t> samples(reinterpret_cast<const int16_t*>(chunk->abuf),
                                     reinterpret_cast<const int16_t*>(chunk->abuf) + chunk->alen / 2);
        RenderStats stats = measure(samples, RENDER_CHANNELS, RENDER_RATE);
        report("sfx", snd_name[id], stats);
        effectPeak[id] = stats.peakDb + mixDb;
        Wave mono(samples.size() / RENDER_CHANNELS);
        for (size_t i = 0; i < mono.size(); i++)
            mono[i] = samples[i * RENDER_CHANNELS] / 32768.0f;
        effectLoudest[id] = 20.0 * std::log10(std::max(loudestRms(mono, RENDER_RATE, 0.05), 1e-6)) + mixDb;
        snprintf(path, sizeof path, "%s/sfx_%02d_%s.wav", outDir, id, snd_name[id]);
        failed |= save(path, samples);
    }
    for (int id = 0; id < MUSIC_COUNT; id++) {
        ModPlugFile* module = loadMusic(id);
        if (!module) {
            fprintf(stderr, "zestrel-listen: music %d (%s) does not load\n", id, musix[id]);
            failed = 1;
            continue;
        }
        // Tracks loop as in the game; the fanfare and the jingle play once.
        int loops = id >= MUSIC_TITLED ? 1 : -1;
        std::vector<int16_t> samples = renderThroughPlayer(module, loops, LISTEN_SECONDS);
        report("music", musix[id], measure(samples, RENDER_CHANNELS, RENDER_RATE));
        printf("       %-22s median 50 ms %6.1f dB  above 3 kHz %6.1f dB\n", "",
               medianLevelDb(samples, RENDER_CHANNELS, RENDER_RATE, 0.05),
               brightnessDb(samples, RENDER_CHANNELS, RENDER_RATE, 3000.0));
        snprintf(path, sizeof path, "%s/music_%02d_%s.wav", outDir, id, musix[id]);
        failed |= save(path, samples);
        stopMusic(module);
    }
    for (int id = 0; id < MUSIC_TITLED; id++)
        failed |= listenToJoin(id, outDir);
    double musicMedian = listenToLoudness();
    // Effects at the default 19 of 128 against the loudest tune's median level.
    for (int id = 0; id < SFX_COUNT; id++)
        printf("mix    %-22s at 19/128 peak %6.1f dB  loudest 50 ms %6.1f dB  %+5.1f dB over the music median %.1f dB\n",
               snd_name[id], effectPeak[id], effectLoudest[id], effectLoudest[id] - musicMedian, musicMedian);
    for (int id = 0; id < SFX_COUNT; id++)
        freeSFX(id);
    closeArchives();
    Mix_CloseAudio();
    SDL_Quit();
    printf("written to %s\n", outDir);
    return failed;
}
