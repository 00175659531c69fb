// The music player under load: the main thread plays, fades, switches, stops and
// changes the volume of music thousands of times while SDL's audio thread renders it.
// Built with ThreadSanitizer (ZESTREL_TSAN) this shows the player free of data races;
// in every build it shows that the shared state stays sane and the audio thread still
// ends a song by itself afterwards.
#include "app/random.h"
#include "audio/module.h"
#include "audio/music.h"
#include "content/audio/modwriter.h"
#include "content/audio/synth_instruments.h"
#include "support/harness.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

std::atomic<int> buffersMixed{0};

void countBuffer(void*, Uint8*, int)
{
    buffersMixed++;
}

// A song of rows rows (0.12 s each) that ends with a pattern break, so plays end often.
Bytes shortSong(int rows, int note)
{
    ModSong song;
    song.title = "stress";
    song.samples[0] = instrumentSample(INS_ORGAN);
    song.patterns.resize(1);
    song.orders = {0};
    ModPattern& p = song.patterns[0];
    p.cells[0][0] = {note, 1, FX_SPEED, 6};
    p.cells[0][1] = {note + 4, 1, FX_SPEED, 125};
    p.cells[rows - 1][3] = {-1, 0, FX_BREAK, 0};
    return modBytes(song);
}

ModPlugFile* load(const Bytes& bytes)
{
    return MP_LoadModule(bytes.data(), static_cast<int>(bytes.size()));
}

class MusicStress : public ::testing::Test {
protected:
    void SetUp() override
    {
        useDummyDrivers();
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0);
        // Small buffers: the dummy driver's thread renders one every 12 ms.
        ASSERT_EQ(MP_OpenAudio(22050, AUDIO_S16SYS, 2, 256), 0);
        Mix_SetPostMix(countBuffer, nullptr);
        SDL_PauseAudio(0);
        MP_VolumeMusic(MP_MAX_VOLUME);
    }

    void TearDown() override
    {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        SDL_Quit();
    }
};

TEST_F(MusicStress, ManyCommandsWhileTheAudioThreadRenders)
{
    const Bytes songs[2] = {shortSong(4, MOD_NOTE_C2), shortSong(9, MOD_NOTE_C2 + 7)};
    ModPlugFile* modules[2] = {load(songs[0]), load(songs[1])};
    ASSERT_NE(modules[0], nullptr);
    ASSERT_NE(modules[1], nullptr);

    gameSeed(7);
    int startBuffers = buffersMixed;
    for (int step = 0; step < 3000; step++) {
        ModPlugFile*& module = modules[gameRand() % 2];
        switch (gameRand() % 7) {
        case 0: MP_PlayMusic(module, gameRand() % 4 - 1); break;
        case 1: MP_FadeInMusic(module, gameRand() % 4 - 1, 300); break;
        case 2: MP_FadeOutMusic(300); break;
        case 3: MP_VolumeMusic(gameRand() % (MP_MAX_VOLUME + 1)); break;
        case 4:
            // Stopping unloads; load a fresh module in its place, as the game loop does.
            stopMusic(module);
            module = load(songs[&module - modules]);
            ASSERT_NE(module, nullptr);
            break;
        case 5: MP_PlayMusic(nullptr, -1); break;
        default: break;
        }
        int fade = mp_fade, volume = mp_volume;
        ASSERT_GE(fade, 0) << "step " << step;
        ASSERT_LE(fade, MP_MAX_VOLUME) << "step " << step;
        ASSERT_LE(fade, volume > 0 ? volume : 0) << "step " << step;
        if (step % 4 == 0)
            SDL_Delay(1);
    }
    EXPECT_GT(buffersMixed - startBuffers, 20) << "the audio thread rendered alongside";

    stopMusic(modules[0]);
    EXPECT_EQ(MP_PlayingMusic(), 0);

    // The player still works: a song played once is ended by the audio thread itself.
    MP_VolumeMusic(MP_MAX_VOLUME);
    MP_PlayMusic(modules[1], 1);
    EXPECT_EQ(MP_PlayingMusic(), 1);
    for (int waited = 0; waited < 10000 && MP_PlayingMusic(); waited += 10)
        SDL_Delay(10);
    EXPECT_EQ(MP_PlayingMusic(), 0);
    stopMusic(modules[1]);
}

}  // namespace
