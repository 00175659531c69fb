#include "audio/music.h"
#include "audio/module.h"
#include "assets/winqma.h"
#include "content/audio/modwriter.h"
#include "content/audio/synth_instruments.h"
#include "support/harness.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int BUFFER_BYTES = 4096;   // 1024 frames of 16-bit stereo, as the game's device

// A module that holds one organ chord for rows rows (0.12 s each) and then ends
// with a pattern break, so short songs make loop counts quick to test.
Bytes heldChord(int rows)
{
    ModSong song;
    song.title = "held chord";
    song.samples[0] = instrumentSample(INS_ORGAN);
    song.patterns.resize(1);
    song.orders = {0};
    ModPattern& p = song.patterns[0];
    p.cells[0][0] = {MOD_NOTE_C2, 1, FX_SPEED, 6};
    p.cells[0][1] = {MOD_NOTE_C2 + 4, 1, FX_SPEED, 125};
    p.cells[0][2] = {MOD_NOTE_C2 + 7, 1, 0, 0};
    p.cells[rows - 1][3] = {-1, 0, FX_BREAK, 0};
    return modBytes(song);
}

class MusicPlayer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        useDummyDrivers();
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0);
        ASSERT_EQ(MP_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0);
        // Only the test's own calls run the hook, one device buffer at a time.
        SDL_PauseAudio(1);
    }

    static void TearDownTestSuite()
    {
        Mix_CloseAudio();
        SDL_Quit();
    }

    void SetUp() override
    {
        Mix_HookMusic(nullptr, nullptr);
        mp_music = nullptr;
        mp_delta = 0;
        mpLoops = -1;
        MP_VolumeMusic(MP_MAX_VOLUME);
        song = load(heldChord(8));
        other = load(heldChord(8));
        ASSERT_NE(song, nullptr);
        ASSERT_NE(other, nullptr);
    }

    void TearDown() override
    {
        stopMusic(song);
        stopMusic(other);
    }

    static ModPlugFile* load(const Bytes& bytes)
    {
        return MP_LoadModule(bytes.data(), static_cast<int>(bytes.size()));
    }

    // One device buffer, rendered into silence; returns the RMS level of its samples
    // from index from on (its second half from BUFFER_BYTES / 4).
    double pump(ModPlugFile* module, size_t from = 0)
    {
        int16_t buffer[BUFFER_BYTES / 2] = {};
        MP_HookMusic(module, reinterpret_cast<Uint8*>(buffer), BUFFER_BYTES);
        double sum = 0;
        for (size_t i = from; i < std::size(buffer); i++)
            sum += static_cast<double>(buffer[i]) * buffer[i];
        return std::sqrt(sum / (std::size(buffer) - from));
    }

    // Buffers pumped until the play ends, or -1 when it still plays after limit.
    int buffersToEnd(ModPlugFile* module, int limit)
    {
        for (int n = 1; n <= limit; n++) {
            pump(module);
            if (!MP_PlayingMusic())
                return n;
        }
        return -1;
    }

    ModPlugFile* song = nullptr;
    ModPlugFile* other = nullptr;
};

TEST_F(MusicPlayer, FadeInClimbsFromOneToFullVolumeIn127Buffers)
{
    MP_FadeInMusic(song, -1, 300);
    ASSERT_EQ(MP_PlayingMusic(), 1);
    EXPECT_EQ(mp_fade, 1);
    EXPECT_EQ(mp_delta, 1);
    double first = pump(song);
    EXPECT_EQ(mp_fade, 2);
    for (int n = 2; n <= 127; n++)
        pump(song);
    EXPECT_EQ(mp_fade, 128);
    double last = pump(song);
    EXPECT_EQ(mp_fade, 128) << "the fade stops at the music volume";
    EXPECT_GT(last, first * 20) << "the master volume follows the fade";
    EXPECT_EQ(MP_PlayingMusic(), 1);
}

struct FadeOutCase {
    const char* what;
    int volume;
    int startFade;   // mp_fade right after MP_FadeOutMusic
    int buffers;     // buffers until the music ends, -1 never
};

class MusicFadeOut : public MusicPlayer, public ::testing::WithParamInterface<FadeOutCase> {};

TEST_P(MusicFadeOut, EndsWhenTheFadeReachesZero)
{
    const FadeOutCase& c = GetParam();
    MP_VolumeMusic(c.volume);
    MP_PlayMusic(song, -1);
    pump(song);
    MP_FadeOutMusic(300);
    EXPECT_EQ(mp_fade, c.startFade);
    EXPECT_EQ(mp_delta, -2);
    EXPECT_EQ(buffersToEnd(song, 200), c.buffers);
    EXPECT_EQ(mp_fade, 0);
}

const FadeOutCase fadeOutCases[] = {
    {"full volume", 128, 126, 63},
    {"odd volume", 7, 4, 2},
    {"volume three", 3, 0, 1},
    {"volume two", 2, 0, 1},
    {"volume one", 1, 0, 1},
    {"volume zero never ends", 0, 0, -1},
};
INSTANTIATE_TEST_SUITE_P(Volumes, MusicFadeOut, ::testing::ValuesIn(fadeOutCases),
                         [](const ::testing::TestParamInfo<FadeOutCase>& param) {
                             std::string name = param.param.what;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST_F(MusicPlayer, FadeOutUsesUpOneOfTheRemainingPlays)
{
    ModPlugFile* longer = load(heldChord(64));   // 7.7 s, longer than the fade
    MP_PlayMusic(longer, 3);
    MP_FadeOutMusic(300);
    EXPECT_EQ(buffersToEnd(longer, 200), 63);
    EXPECT_EQ(mpLoops, 2);
    stopMusic(longer);
}

TEST_F(MusicPlayer, LoopCountsPlayTheSongThatManyTimes)
{
    MP_PlayMusic(song, 1);
    int once = buffersToEnd(song, 1000);
    ASSERT_GT(once, 10);   // 0.96 s of song is 21 buffers
    // Each further play follows on the frame the one before ends.
    constexpr double SONG_BUFFERS = 8 * 6 * 441 / 1024.0;
    auto plays = [&](int n) { return once + static_cast<int>((n - 1) * SONG_BUFFERS); };

    struct Case {
        const char* what;
        int loops;
        int buffers;
    } cases[] = {
        {"0 plays once", 0, once},
        {"1 plays once", 1, once},
        {"2 plays twice", 2, plays(2)},
        {"3 plays three times", 3, plays(3)},
        {"-1 never ends", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MP_PlayMusic(song, c.loops);
        int buffers = buffersToEnd(song, 10 * once);
        if (c.buffers < 0) {
            EXPECT_EQ(buffers, -1);
        } else {
            EXPECT_NEAR(buffers, c.buffers, 1);
        }
        if (c.loops >= 0) {
            EXPECT_EQ(mpLoops, 0);
        }
    }
}

// Pumps the play to its end (at most limit buffers) and returns every sample.
std::vector<int16_t> pumpAll(ModPlugFile* module, int limit)
{
    std::vector<int16_t> out;
    for (int n = 0; n < limit && MP_PlayingMusic(); n++) {
        int16_t buffer[BUFFER_BYTES / 2] = {};
        MP_HookMusic(module, reinterpret_cast<Uint8*>(buffer), BUFFER_BYTES);
        out.insert(out.end(), std::begin(buffer), std::end(buffer));
    }
    return out;
}

TEST_F(MusicPlayer, RestartedSongPlaysFromItsStartOnTheFrameItEnds)
{
    constexpr long SONG_FRAMES = 8 * 6 * 441;   // eight rows of six ticks at tempo 125
    Bytes bytes = heldChord(8);
    ASSERT_EQ(modPlayFrames(bytes.data(), static_cast<int>(bytes.size()), 22050), SONG_FRAMES);
    MP_PlayMusic(song, 2);
    std::vector<int16_t> samples = pumpAll(song, 1000);
    ASSERT_GT(samples.size(), 2u * SONG_FRAMES * 2);
    // The second play repeats the first sample for sample from the join on, and the
    // last notes of the first are not faded out before it.
    double diff = 0, level = 0;
    for (long i = 0; i < SONG_FRAMES * 2; i++) {
        diff += std::abs(samples[i] - samples[SONG_FRAMES * 2 + i]);
        level += std::abs(samples[i]);
    }
    EXPECT_LT(diff, level * 0.01);
    auto rms = [&](long from, long frames) {
        double sum = 0;
        for (long i = from * 2; i < (from + frames) * 2; i++)
            sum += static_cast<double>(samples[i]) * samples[i];
        return std::sqrt(sum / (frames * 2));
    };
    EXPECT_GT(rms(SONG_FRAMES - 220, 220), rms(SONG_FRAMES - 2205, 220) * 0.9) << "faded before the join";
}

// libmodplug's own count of one play: read a frame at a time until it stops; its end
// adds a 100 ms fade and one frame.
long libraryPlayFrames(ModPlugFile* module)
{
    ModPlug_Seek(module, 0);
    int16_t frame[2];
    long frames = 0;
    while (ModPlug_Read(module, frame, 4) == 4)
        frames++;
    return frames - 22050 / 10 - 1;
}

TEST_F(MusicPlayer, PlayLengthMatchesTheLibrarysCount)
{
    struct Case {
        const char* what;
        int rows, tempo;
        ModCell extra;   // put on row 2, channel 3
    } cases[] = {
        {"tempo 125", 8, 125, {}},
        {"tempo 92", 8, 92, {}},
        {"tempo 150, a speed change", 8, 150, {-1, 0, FX_SPEED, 3}},
        {"pattern delay", 8, 118, {-1, 0, FX_EXTENDED, 0xE2}},
        {"a break after three rows", 64, 104, {-1, 0, FX_BREAK, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = heldChord(c.rows);
        // Tempo on row 0 channel 1; the extra effect on row 2.
        bytes[1084 + 1 * 4 + 3] = static_cast<uint8_t>(c.tempo);
        size_t at = 1084 + (2 * 4 + 3) * 4;
        bytes[at + 2] = static_cast<uint8_t>((bytes[at + 2] & 0xF0) | c.extra.effect);
        bytes[at + 3] = static_cast<uint8_t>(c.extra.param);
        ModPlugFile* module = load(bytes);
        ASSERT_NE(module, nullptr);
        long frames = modPlayFrames(bytes.data(), static_cast<int>(bytes.size()), 22050);
        EXPECT_GT(frames, 0);
        EXPECT_EQ(frames, libraryPlayFrames(module));
        stopMusic(module);
    }
    // Not a module, and a pattern loop the walk does not follow: unknown.
    Bytes junk(2000, 0);
    EXPECT_EQ(modPlayFrames(junk.data(), static_cast<int>(junk.size()), 22050), 0);
    Bytes looped = heldChord(8);
    looped[1084 + (3 * 4 + 3) * 4 + 2] |= FX_EXTENDED;
    looped[1084 + (3 * 4 + 3) * 4 + 3] = 0x62;
    EXPECT_EQ(modPlayFrames(looped.data(), static_cast<int>(looped.size()), 22050), 0);
}

TEST_F(MusicPlayer, PlayAfterAFinishedFadeOutEndsAtOnce)
{
    MP_PlayMusic(song, -1);
    MP_FadeOutMusic(300);
    ASSERT_EQ(buffersToEnd(song, 200), 63);
    MP_PlayMusic(other, -1);
    EXPECT_EQ(MP_PlayingMusic(), 1);
    EXPECT_EQ(buffersToEnd(other, 10), 1);

    // A fade-in resets the fade level, so the same module then plays on.
    MP_FadeInMusic(other, -1, 300);
    EXPECT_EQ(buffersToEnd(other, 300), -1);
    EXPECT_EQ(mp_fade, 128);
}

TEST_F(MusicPlayer, FadeInAtVolumeZeroStartsNothing)
{
    MP_VolumeMusic(0);
    MP_FadeInMusic(song, -1, 300);
    EXPECT_EQ(MP_PlayingMusic(), 0);
    EXPECT_EQ(mp_fade, 0);

    // Music already playing goes on untouched.
    MP_PlayMusic(other, -1);
    MP_FadeInMusic(song, -1, 300);
    EXPECT_EQ(mp_music.load(), other);
    EXPECT_EQ(mp_delta, 0);
}

TEST_F(MusicPlayer, VolumeChangeEndsAFadeIn)
{
    MP_FadeInMusic(song, -1, 300);
    for (int n = 0; n < 10; n++)
        pump(song);
    MP_VolumeMusic(64);
    EXPECT_EQ(mp_fade, 64);
    for (int n = 0; n < 10; n++)
        pump(song);
    EXPECT_EQ(mp_fade, 64);
    EXPECT_EQ(mp_volume, 64);
}

// libmodplug plays a master volume of 0 as 1; the player must not let it be heard.
TEST_F(MusicPlayer, VolumeZeroIsSilentWhileTheSongRunsItsCourse)
{
    MP_PlayMusic(song, 1);
    int once = buffersToEnd(song, 1000);

    // The jingle started at music volume 0: silent, and still over in the same time.
    MP_VolumeMusic(0);
    MP_PlayMusic(song, 1);
    int buffers = 0;
    while (MP_PlayingMusic() && buffers < 1000) {
        EXPECT_EQ(pump(song), 0.0) << "buffer " << buffers;
        buffers++;
    }
    EXPECT_EQ(buffers, once);

    // Turned down to 0 while playing, and the last buffer of a fade-out.
    MP_VolumeMusic(MP_MAX_VOLUME);
    MP_PlayMusic(song, -1);
    EXPECT_GT(pump(song), 100.0);
    MP_VolumeMusic(0);
    EXPECT_EQ(pump(song), 0.0);
    MP_VolumeMusic(1);
    MP_FadeOutMusic(300);
    EXPECT_EQ(pump(song), 0.0);
    EXPECT_EQ(MP_PlayingMusic(), 0);
}

// The options page changes the music volume while it plays; the change must be heard
// in the very next buffer, at the level the new volume gives from the start.
TEST_F(MusicPlayer, VolumeChangeIsHeardInTheNextBuffer)
{
    struct Case {
        int from, to;
    } cases[] = {{128, 32}, {32, 128}, {100, 64}, {128, 0}};
    constexpr int BEFORE = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        // The same song played at the new volume throughout gives the level to expect.
        MP_VolumeMusic(c.to);
        MP_PlayMusic(other, -1);
        for (int n = 0; n < BEFORE; n++)
            pump(other);
        double expected = pump(other, BUFFER_BYTES / 4);

        MP_VolumeMusic(c.from);
        MP_PlayMusic(song, -1);
        for (int n = 0; n < BEFORE; n++)
            pump(song);
        MP_VolumeMusic(c.to);
        // libmodplug applies a master volume from its next tick, within the buffer's first half.
        double heard = pump(song, BUFFER_BYTES / 4);
        EXPECT_NEAR(heard, expected, expected * 0.1);
        if (c.to == 0) {
            EXPECT_EQ(heard, 0.0);
        }
    }
}

TEST_F(MusicPlayer, NullModuleStopsTheMusicAndHooksNothing)
{
    struct Case {
        const char* what;
        void (*start)(ModPlugFile*);
    } cases[] = {
        {"play", [](ModPlugFile* m) { MP_PlayMusic(m, -1); }},
        {"fade in", [](ModPlugFile* m) { MP_FadeInMusic(m, -1, 300); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MP_VolumeMusic(100);
        MP_PlayMusic(song, 3);
        c.start(nullptr);
        EXPECT_EQ(MP_PlayingMusic(), 0);
        EXPECT_EQ(mp_fade, 100);
        EXPECT_EQ(mp_delta, 0);
        // The stopped module stays loaded and can be started again.
        MP_PlayMusic(song, -1);
        EXPECT_GT(pump(song), 100.0);
    }
}

TEST_F(MusicPlayer, PlayingAnotherModuleReplacesTheFirst)
{
    MP_PlayMusic(song, -1);
    pump(song);
    MP_PlayMusic(other, 1);
    EXPECT_EQ(mp_music.load(), other);
    EXPECT_EQ(mpLoops, 1);
}

TEST_F(MusicPlayer, StopMusicUnhooksAndIgnoresNull)
{
    MP_PlayMusic(song, -1);
    stopMusic(nullptr);
    EXPECT_EQ(MP_PlayingMusic(), 1);
    // stopMusic unhooks whatever plays; here the module given is not the one playing.
    ModPlugFile* spare = load(heldChord(4));
    stopMusic(spare);
    EXPECT_EQ(MP_PlayingMusic(), 0);
}

TEST_F(MusicPlayer, LoadMusicReadsTheArchiveAndResetsTheLoopCount)
{
    openArchives();
    MP_PlayMusic(song, 2);
    ModPlugFile* jingle = loadMusic(MUSIC_JINGLE);
    EXPECT_NE(jingle, nullptr);
    EXPECT_EQ(mpLoops, -1) << "even while another module plays";
    EXPECT_EQ(mp_music.load(), song);
    mpLoops = 5;
    EXPECT_EQ(loadMusic(MUSIC_COUNT), nullptr);
    EXPECT_EQ(mpLoops, -1);
    EXPECT_EQ(loadMusic(-1), nullptr);
    stopMusic(jingle);
    closeArchives();
}

TEST_F(MusicPlayer, TitlesCoverTheTitledIds)
{
    for (int id = 0; id < MUSIC_TITLED; id++) {
        SCOPED_TRACE(id);
        const char* title = getMusicTitle(id);
        EXPECT_GT(strlen(title), 0u);
        // The options page shows it from x 192 in the 8-pixel font, in capitals.
        EXPECT_LE(strlen(title), 16u);
        for (const char* p = title; *p; p++)
            EXPECT_TRUE((*p >= 'A' && *p <= 'Z') || *p == ' ' || (*p >= '0' && *p <= '9')) << title;
    }
    EXPECT_STREQ(getMusicTitle(MUSIC_TITLED), "");
    EXPECT_STREQ(musix[11], "x.levelcomplete");
    EXPECT_STREQ(musix[12], "y.jingle");
}

// The real audio thread runs the hook, which unhooks itself when the song ends.
TEST_F(MusicPlayer, AudioThreadEndsASongByItself)
{
    SDL_PauseAudio(0);
    MP_PlayMusic(song, 1);
    EXPECT_EQ(MP_PlayingMusic(), 1);
    for (int waited = 0; waited < 5000 && MP_PlayingMusic(); waited += 10)
        SDL_Delay(10);
    EXPECT_EQ(MP_PlayingMusic(), 0);

    // And a fade-out started from the main thread while it renders.
    MP_VolumeMusic(8);
    MP_PlayMusic(other, -1);
    SDL_Delay(100);
    MP_FadeOutMusic(300);
    for (int waited = 0; waited < 5000 && MP_PlayingMusic(); waited += 10)
        SDL_Delay(10);
    EXPECT_EQ(MP_PlayingMusic(), 0);
    SDL_PauseAudio(1);
}

}  // namespace
