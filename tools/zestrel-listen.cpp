// zestrel-listen -- renders every sound effect, and the first 30 seconds of every
// module through the game's music player, to WAV files a person can listen to.
// Usage: zestrel-listen OUTDIR [RUNDIR]
//   RUNDIR is the folder holding data/ (default: the current folder). Effects are
//   written as OUTDIR/sfx_NN_name.wav after SDL_mixer's conversion to the device
//   format, modules as OUTDIR/music_NN_name.wav. A table of lengths and levels is
//   printed on standard output.
#include "app/debug.h"
#include "assets/winqma.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "content/audio/synth.h"
#include "content/audio/synth_render.h"

#include <SDL.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr double LISTEN_SECONDS = 30.0;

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

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: zestrel-listen OUTDIR [RUNDIR]\n");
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
    for (int id = 0; id < SFX_COUNT; id++) {
        const Mix_Chunk* chunk = snd_data[id];
        std::vector<int16_t> samples(reinterpret_cast<const int16_t*>(chunk->abuf),
                                     reinterpret_cast<const int16_t*>(chunk->abuf) + chunk->alen / 2);
        report("sfx", snd_name[id], measure(samples, RENDER_CHANNELS, RENDER_RATE));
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
        snprintf(path, sizeof path, "%s/music_%02d_%s.wav", outDir, id, musix[id]);
        failed |= save(path, samples);
        stopMusic(module);
    }
    for (int id = 0; id < SFX_COUNT; id++)
        freeSFX(id);
    closeArchives();
    Mix_CloseAudio();
    SDL_Quit();
    printf("written to %s\n", outDir);
    return failed;
}
