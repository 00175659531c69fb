// The generated sounds and music as the game and other players see them: formats,
// lengths, levels, clipping, silence, and the same bytes on every generation.
#include "assets/winqma.h"
#include "audio/module.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "content/members.h"
#include "content/audio/loudness.h"
#include "content/audio/modwriter.h"
#include "content/audio/synth.h"
#include "content/audio/synth_render.h"
#include "support/harness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double SFX_MAX_SECONDS = 1.5;
constexpr double SFX_PEAK_LIMIT_DB = -0.2;   // under full scale, which the game plays at -16.6 dB
constexpr double SFX_DENSITY_DB = 3.0;       // the loudest 50 ms lie this close to the peak
constexpr double SFX_LOUDNESS_SPREAD_DB = 3.0;   // from the median effect
constexpr double MAX_GAP_SECONDS = 2.0;
constexpr double MAX_CLIPPED_SHARE = 0.001;

Bytes member(int archive, const std::string& name, const char* ext)
{
    int length = 0;
    unsigned char* data = loadQMAFile(archive, name.c_str(), ext, &length);
    if (!data)
        return {};
    Bytes bytes(data, data + length);
    free(data);
    return bytes;
}

uint32_t le(const Bytes& b, size_t at, int size)
{
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; i--)
        v = v << 8 | b.at(at + i);
    return v;
}

int be16(const Bytes& b, size_t at) { return b.at(at) << 8 | b.at(at + 1); }

struct WavInfo {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Reads a RIFF WAVE file's fmt and data chunks; empty info on a malformed file.
WavInfo parseWav(const Bytes& b)
{
    WavInfo info;
    if (b.size() < 12 || memcmp(b.data(), "RIFF", 4) || memcmp(b.data() + 8, "WAVE", 4))
        return info;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = le(b, at + 4, 4);
        if (at + 8 + size > b.size())
            break;
        if (!memcmp(b.data() + at, "fmt ", 4)) {
            info.format = static_cast<int>(le(b, at + 8, 2));
            info.channels = static_cast<int>(le(b, at + 10, 2));
            info.rate = static_cast<int>(le(b, at + 12, 4));
            info.bits = static_cast<int>(le(b, at + 22, 2));
        } else if (!memcmp(b.data() + at, "data", 4)) {
            for (size_t i = 0; i + 1 < size; i += 2)
                info.samples.push_back(static_cast<int16_t>(le(b, at + 8 + i, 2)));
        }
        at += 8 + size + (size & 1);
    }
    return info;
}

class AudioContent : public ::testing::Test {
protected:
    // Tune id played once through, as the player renders it (up to 400 s); rendered the
    // first time a test asks, since several measure the same play. Empty if it won't load.
    static const std::vector<int16_t>& tuneAsPlayed(int id)
    {
        auto found = played.find(id);
        if (found != played.end())
            return found->second;
        std::vector<int16_t> samples;
        if (ModPlugFile* module = loadMusic(id)) {
            samples = renderThroughPlayer(module, 1, 400.0);
            stopMusic(module);
        }
        return played.emplace(id, std::move(samples)).first->second;
    }
    static inline std::map<int, std::vector<int16_t>> played;

    static void SetUpTestSuite()
    {
        useDummyDrivers();
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0);
        ASSERT_EQ(MP_OpenAudio(RENDER_RATE, AUDIO_S16SYS, RENDER_CHANNELS, 1024), 0);
        SDL_PauseAudio(1);
        openArchives();
    }

    static void TearDownTestSuite()
    {
        played.clear();
        closeArchives();
        Mix_CloseAudio();
        SDL_Quit();
    }
};

TEST_F(AudioContent, EffectsAreShortLevelledMonoWavs)
{
    std::vector<double> loudness;
    for (int id = 0; id < SFX_COUNT; id++) {
        SCOPED_TRACE(snd_name[id]);
        WavInfo wav = parseWav(member(ARCHIVE_SOUND, snd_name[id], "wav"));
        EXPECT_EQ(wav.format, 1);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, SFX_RATE);
        EXPECT_EQ(wav.bits, 16);
        Wave w(wav.samples.size());
        for (size_t i = 0; i < w.size(); i++)
            w[i] = wav.samples[i] / 32768.0f;
        double seconds = static_cast<double>(w.size()) / SFX_RATE;
        double peakDb = 20.0 * std::log10(std::max(peakOf(w), 1e-6f));
        double loudDb = 20.0 * std::log10(std::max(loudestRms(w, SFX_RATE, 0.05), 1e-6));
        printf("  %-18s %5.2f s  peak %6.1f dB  loudest 50 ms %6.1f dB  rms %6.1f dB\n", snd_name[id], seconds,
               peakDb, loudDb, 20.0 * std::log10(std::max(rmsOf(w), 1e-6)));
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(seconds, SFX_MAX_SECONDS);
        EXPECT_LE(peakDb, SFX_PEAK_LIMIT_DB);
        EXPECT_LE(peakDb - loudDb, SFX_DENSITY_DB) << "not dense enough to be heard at 19 of 128";
        loudness.push_back(loudDb);
    }
    std::vector<double> sorted = loudness;
    std::sort(sorted.begin(), sorted.end());
    double median = sorted[sorted.size() / 2];
    for (int id = 0; id < SFX_COUNT; id++)
        EXPECT_NEAR(loudness[id], median, SFX_LOUDNESS_SPREAD_DB) << snd_name[id] << " stands out";
}

// At the game's default volumes (music 128, effects 19 of 128 on the mixer) every
// effect must be heard over every tune: its loudest 50 ms, as mixed, 1 to 4 dB louder
// than the loudest tune is most of the time (its median 50 ms level); more, and the
// music would be mastered quieter than it could be. Neither clips, alone or on top of
// each other.
TEST_F(AudioContent, EffectsAreHeardOverTheMusicAtDefaultVolumes)
{
    constexpr int DEFAULT_EFFECT_VOLUME = 19;   // 15 % of 128
    constexpr double MIN_MARGIN_DB = 1.0, MAX_MARGIN_DB = 4.0;
    const double mixDb = 20.0 * std::log10(DEFAULT_EFFECT_VOLUME / 128.0);
    double musicMedian = -120.0, musicPeak = -120.0;
    for (int id = 0; id < MUSIC_TITLED; id++) {
        const std::vector<int16_t>& samples = tuneAsPlayed(id);
        ASSERT_FALSE(samples.empty());
        double median = medianLevelDb(samples, RENDER_CHANNELS, RENDER_RATE, 0.05);
        RenderStats s = measure(samples, RENDER_CHANNELS, RENDER_RATE);
        printf("  %-16s median 50 ms %6.1f dB  peak %6.1f dB\n", musix[id], median, s.peakDb);
        EXPECT_EQ(s.clipped, 0) << musix[id];
        musicMedian = std::max(musicMedian, median);
        musicPeak = std::max(musicPeak, s.peakDb);
    }
    for (int id = 0; id < SFX_COUNT; id++) {
        SCOPED_TRACE(snd_name[id]);
        WavInfo wav = parseWav(member(ARCHIVE_SOUND, snd_name[id], "wav"));
        Wave w(wav.samples.size());
        for (size_t i = 0; i < w.size(); i++)
            w[i] = wav.samples[i] / 32768.0f;
        double heard = 20.0 * std::log10(std::max(loudestRms(w, SFX_RATE, 0.05), 1e-6)) + mixDb;
        double peak = std::pow(10.0, musicPeak / 20.0) + peakOf(w) * DEFAULT_EFFECT_VOLUME / 128.0;
        printf("  %-18s loudest 50 ms as mixed %6.1f dB, %+5.1f dB over the loudest tune's median\n", snd_name[id],
               heard, heard - musicMedian);
        EXPECT_GE(heard - musicMedian, MIN_MARGIN_DB) << "lost under the music";
        EXPECT_LE(heard - musicMedian, MAX_MARGIN_DB) << "the music could be louder";
        EXPECT_LT(peak, 1.0) << "the mix of the loudest music and this effect clips";
    }
}

// Every tune, over one whole play through the game's player at full music volume, is
// mastered to the loudness of broadcast-normalised music for small speakers
// (BS.1770 integrated loudness -20 to -18 LUFS) and keeps a decibel of true-peak
// headroom, so a converter or a resampler after the mixer does not clip it.
TEST_F(AudioContent, TunesAreMasteredLoudWithTruePeakHeadroom)
{
    constexpr double MIN_LUFS = -20.0, MAX_LUFS = -18.0;
    constexpr double MAX_TRUE_PEAK_DB = -1.0;
    for (int id = 0; id < MUSIC_COUNT; id++) {
        SCOPED_TRACE(musix[id]);
        const std::vector<int16_t>& samples = tuneAsPlayed(id);
        ASSERT_FALSE(samples.empty());
        double lufs = integratedLoudness(samples, RENDER_CHANNELS, RENDER_RATE);
        double truePeak = truePeakDb(samples, RENDER_CHANNELS);
        printf("  %-16s integrated %6.1f LUFS  true peak %6.1f dBTP\n", musix[id], lufs, truePeak);
        EXPECT_GE(lufs, MIN_LUFS);
        EXPECT_LE(lufs, MAX_LUFS);
        EXPECT_LE(truePeak, MAX_TRUE_PEAK_DB);
    }
}

// What a ProTracker file's header says, checked against its size.
struct ModHeader {
    int songLength = 0;
    int patterns = 0;
    int tempo = 0;   // the first Fxx of 32 or more in the first pattern played
    long expectedSize = 0;
};

ModHeader readModHeader(const Bytes& b)
{
    ModHeader h;
    long sampleBytes = 0;
    for (int s = 0; s < MOD_SAMPLES; s++) {
        size_t at = 20 + s * 30;
        int words = be16(b, at + 22);
        int loopStart = be16(b, at + 26), loopWords = be16(b, at + 28);
        EXPECT_LE(b.at(at + 25), 64) << "sample " << s << " volume";
        if (loopWords > 1) {
            EXPECT_LE(loopStart + loopWords, words) << "sample " << s << " loop";
        }
        sampleBytes += 2L * words;
    }
    h.songLength = b.at(950);
    int highest = 0;
    for (int o = 0; o < MOD_MAX_ORDERS; o++)
        highest = std::max<int>(highest, b.at(952 + o));
    h.patterns = highest + 1;
    h.expectedSize = 1084 + 1024L * h.patterns + sampleBytes;
    size_t first = 1084 + 1024 * b.at(952);
    for (int row = 0; row < MOD_ROWS && !h.tempo; row++)
        for (int ch = 0; ch < MOD_CHANNELS; ch++) {
            size_t at = first + (row * MOD_CHANNELS + ch) * 4;
            if ((b.at(at + 2) & 0x0F) == FX_SPEED && b.at(at + 3) >= 32)
                h.tempo = b.at(at + 3);
        }
    return h;
}

TEST_F(AudioContent, ModulesAreFourChannelProTrackerFiles)
{
    std::set<int> levelTempos;
    for (int id = 0; id < MUSIC_COUNT; id++) {
        SCOPED_TRACE(musix[id]);
        Bytes b = member(ARCHIVE_MUSIC, musix[id], "mod");
        ASSERT_GT(b.size(), 1084u);
        EXPECT_EQ(std::string(b.begin() + 1080, b.begin() + 1084), "M.K.");
        ModHeader h = readModHeader(b);
        EXPECT_GE(h.songLength, 1);
        EXPECT_EQ(static_cast<long>(b.size()), h.expectedSize);
        EXPECT_GE(h.tempo, 32);
        if (id >= 1 && id <= 10)
            levelTempos.insert(h.tempo);
    }
    EXPECT_EQ(levelTempos.size(), 10u) << "every level track has its own tempo";
}

TEST_F(AudioContent, ModulesRenderWholeWithoutGapsOrClipping)
{
    for (int id = 0; id < MUSIC_COUNT; id++) {
        SCOPED_TRACE(musix[id]);
        const std::vector<int16_t>& samples = tuneAsPlayed(id);
        ASSERT_FALSE(samples.empty());
        RenderStats s = measure(samples, RENDER_CHANNELS, RENDER_RATE);
        printf("  %-16s %6.2f s  peak %6.1f dB  rms %6.1f dB  clipped %.4f%%  longest gap %.2f s\n", musix[id],
               s.seconds, s.peakDb, s.rmsDb, 100.0 * s.clippedShare, s.longestGap);
        EXPECT_LT(s.clippedShare, MAX_CLIPPED_SHARE);
        if (id == MUSIC_JINGLE) {
            EXPECT_GE(s.seconds, 2.0);
            EXPECT_LE(s.seconds, 4.0);
        } else if (id == MUSIC_LEVELCOMPLETE) {
            EXPECT_GE(s.seconds, 2.0);
            EXPECT_LE(s.seconds, 8.0);
        } else {
            EXPECT_GE(s.seconds, 60.0);
            EXPECT_LE(s.longestGap, MAX_GAP_SECONDS);
            // No silent tail, so the restart joins straight on.
            std::vector<int16_t> tail(samples.end() - RENDER_RATE / 2 * RENDER_CHANNELS, samples.end());
            EXPECT_GT(measure(tail, RENDER_CHANNELS, RENDER_RATE).rmsDb, -40.0);
        }
    }
}

// 50 ms levels of interleaved stereo, in dB below full scale.
std::vector<double> windowLevels(const std::vector<int16_t>& samples, double seconds)
{
    size_t window = static_cast<size_t>(seconds * RENDER_RATE) * RENDER_CHANNELS;
    std::vector<double> levels;
    for (size_t at = 0; at + window <= samples.size(); at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; i++)
            sum += static_cast<double>(samples[i]) * samples[i];
        levels.push_back(20.0 * std::log10(std::max(std::sqrt(sum / window) / 32768.0, 1e-6)));
    }
    return levels;
}

// The fanfare and the jingle end on a chord that is struck, held and dies away: from
// the last loud moment the level only falls, for at least a second, smoothly (no
// sudden drop while still audible), down to near silence.
TEST_F(AudioContent, FanfareAndJingleEndOnARingingChord)
{
    constexpr double WINDOW = 0.05;
    constexpr double MIN_RING_SECONDS = 1.0;
    constexpr double LOUD_DB = 12.0;        // the ring starts within this of the loudest moment
    constexpr double MAX_RISE_DB = 1.5;     // no new strike while it rings
    constexpr double MAX_STEP_DB = 6.0;     // a fall per 50 ms steeper than this is a cut
    constexpr double AUDIBLE_DB = -50.0;
    constexpr double END_BELOW_DB = 30.0;   // how far the last 50 ms lie below the ring's start
    for (int id : {MUSIC_LEVELCOMPLETE, MUSIC_JINGLE}) {
        SCOPED_TRACE(musix[id]);
        ModPlugFile* module = loadMusic(id);
        ASSERT_NE(module, nullptr);
        std::vector<double> levels = windowLevels(renderThroughPlayer(module, 1, 20.0), WINDOW);
        stopMusic(module);
        ASSERT_GT(levels.size(), 10u);
        double loudest = *std::max_element(levels.begin(), levels.end());
        size_t ring = 0;
        for (size_t i = 0; i < levels.size(); i++)
            if (levels[i] >= loudest - LOUD_DB)
                ring = i;
        double ringSeconds = (levels.size() - ring) * WINDOW;
        printf("  %-16s rings %.2f s from %.1f dB to %.1f dB\n", musix[id], ringSeconds, levels[ring], levels.back());
        EXPECT_GE(ringSeconds, MIN_RING_SECONDS);
        for (size_t i = ring + 1; i < levels.size(); i++) {
            EXPECT_LE(levels[i], levels[i - 1] + MAX_RISE_DB) << "window " << i;
            if (levels[i - 1] > AUDIBLE_DB) {
                EXPECT_GE(levels[i], levels[i - 1] - MAX_STEP_DB) << "window " << i;
            }
        }
        EXPECT_LE(levels.back(), levels[ring] - END_BELOW_DB);
    }
}

// The tunes differ in timbre as well as tempo and key, and none sounds dull: each
// plays its own set of instruments, the bank's plucked, bell, string and percussion
// colours are all heard, and every tune has a fair share of its sound above 3 kHz.
TEST_F(AudioContent, TunesHaveTheirOwnColoursAndBrightness)
{
    constexpr double MIN_ABOVE_3K_DB = -23.0;
    const char* colours[] = {"harp", "kalimba", "glockenspiel", "strings", "rim", "cowbell", "conga"};
    std::set<std::set<std::string>> bankSets;
    std::set<std::string> heard;
    for (int id = 0; id < MUSIC_TITLED; id++) {
        SCOPED_TRACE(musix[id]);
        Bytes b = member(ARCHIVE_MUSIC, musix[id], "mod");
        std::set<std::string> names;
        for (int slot = 0; slot < MOD_SAMPLES; slot++) {
            std::string name(b.begin() + 20 + slot * 30, b.begin() + 20 + slot * 30 + 22);
            name = name.substr(0, name.find('\0'));
            if (!name.empty())
                names.insert(name);
        }
        EXPECT_TRUE(bankSets.insert(names).second) << "another tune plays the same instruments";
        heard.insert(names.begin(), names.end());

        ModPlugFile* module = loadMusic(id);
        ASSERT_NE(module, nullptr);
        std::vector<int16_t> samples = renderThroughPlayer(module, -1, 30.0);
        stopMusic(module);
        double bright = brightnessDb(samples, RENDER_CHANNELS, RENDER_RATE, 3000.0);
        printf("  %-16s above 3 kHz %6.1f dB  %zu instruments\n", musix[id], bright, names.size());
        EXPECT_GE(bright, MIN_ABOVE_3K_DB);
    }
    for (const char* colour : colours)
        EXPECT_TRUE(heard.count(colour)) << colour << " is in no tune";
}

// The playing order of a module as stretches of pattern data with their lengths.
struct OrderRun {
    std::vector<std::string> patterns;   // the bytes of each order's pattern
    std::vector<double> seconds;         // how long each order plays
};

OrderRun readOrders(const Bytes& b)
{
    OrderRun run;
    ModHeader h = readModHeader(b);
    int speed = 6;
    size_t first = 1084 + 1024 * b.at(952);
    for (int ch = 0; ch < MOD_CHANNELS; ch++)
        if ((b.at(first + ch * 4 + 2) & 0x0F) == FX_SPEED && b.at(first + ch * 4 + 3) < 32)
            speed = b.at(first + ch * 4 + 3);
    for (int o = 0; o < h.songLength; o++) {
        size_t at = 1084 + 1024 * b.at(952 + o);
        run.patterns.emplace_back(b.begin() + at, b.begin() + at + 1024);
        int rows = MOD_ROWS;
        for (int row = 0; row < MOD_ROWS && rows == MOD_ROWS; row++)
            for (int ch = 0; ch < MOD_CHANNELS; ch++)
                if ((b.at(at + (row * 4 + ch) * 4 + 2) & 0x0F) == FX_BREAK)
                    rows = row + 1;
        run.seconds.push_back(rows * speed * 2.5 / h.tempo);
    }
    return run;
}

// The longest stretch of orders whose pattern data comes back verbatim later in the
// same play, in seconds (the two stretches may overlap).
double longestRepeat(const OrderRun& r)
{
    double longest = 0;
    size_t n = r.patterns.size();
    for (size_t i = 0; i < n; i++)
        for (size_t j = i + 1; j < n; j++) {
            double seconds = 0;
            for (size_t k = 0; j + k < n && r.patterns[i + k] == r.patterns[j + k]; k++)
                seconds += r.seconds[i + k];
            longest = std::max(longest, seconds);
        }
    return longest;
}

TEST(OrderRepeats, FindsTheLongestVerbatimStretch)
{
    OrderRun r;
    for (char c : std::string("ABCABCDAB")) {
        r.patterns.push_back(std::string(1, c));
        r.seconds.push_back(c == 'D' ? 1.0 : 10.0);
    }
    EXPECT_DOUBLE_EQ(longestRepeat(r), 30.0);   // ABC again at the fourth order
    r.patterns[4] = "X";
    EXPECT_DOUBLE_EQ(longestRepeat(r), 20.0);   // AB, three times
}

// A level tune may bring a chorus back, but not play a shorter tune twice: no 30 s
// of it comes back verbatim before the loop point, which is a minute or more away.
TEST_F(AudioContent, LevelTunesDoNotRepeatLongStretches)
{
    constexpr double MAX_REPEAT_SECONDS = 30.0;
    constexpr double MIN_LOOP_SECONDS = 60.0;
    for (int id = 1; id <= 10; id++) {
        SCOPED_TRACE(musix[id]);
        OrderRun r = readOrders(member(ARCHIVE_MUSIC, musix[id], "mod"));
        double loop = 0;
        for (double s : r.seconds)
            loop += s;
        double repeat = longestRepeat(r);
        printf("  %-16s loop %6.1f s  longest verbatim repeat %5.1f s\n", musix[id], loop, repeat);
        EXPECT_GE(loop, MIN_LOOP_SECONDS);
        EXPECT_LT(repeat, MAX_REPEAT_SECONDS);
    }
}

// Every looping tune comes round again through the game's player without a gap: the
// next play starts on the frame the song ends, and its last notes are not faded first.
TEST_F(AudioContent, LoopingTunesJoinWithoutAGapOrADip)
{
    constexpr double MAX_JOIN_SILENCE_MS = 5.0;
    constexpr double MAX_JOIN_DIP_DB = 8.0;   // a beat's rest is fine, a faded join is not
    for (int id = 0; id < MUSIC_TITLED; id++) {
        SCOPED_TRACE(musix[id]);
        Bytes bytes = member(ARCHIVE_MUSIC, musix[id], "mod");
        long join = modPlayFrames(bytes.data(), static_cast<int>(bytes.size()), RENDER_RATE);
        ASSERT_GT(join, RENDER_RATE * 60L);
        ModPlugFile* module = loadMusic(id);
        ASSERT_NE(module, nullptr);
        std::vector<int16_t> samples = renderThroughPlayer(module, -1, static_cast<double>(join) / RENDER_RATE + 1.5);
        stopMusic(module);
        JoinStats j = measureJoin(samples, RENDER_CHANNELS, RENDER_RATE, join);
        printf("  %-16s join at %6.2f s  silence %5.1f ms  level %+5.1f dB\n", musix[id],
               static_cast<double>(join) / RENDER_RATE, j.silenceMs, j.dipDb);
        EXPECT_LE(j.silenceMs, MAX_JOIN_SILENCE_MS);
        EXPECT_GE(j.dipDb, -MAX_JOIN_DIP_DB);
    }
}

TEST_F(AudioContent, GenerationGivesTheSameBytesAsTheBuiltArchives)
{
    struct Case {
        const char* what;
        int archive;
        const char* ext;
        std::vector<QmaMember> (*generate)();
    } cases[] = {
        {"sounds", ARCHIVE_SOUND, "wav", soundMembers},
        {"music", ARCHIVE_MUSIC, "mod", musicMembers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QmaMember> members = c.generate();
        EXPECT_EQ(members.size(), static_cast<size_t>(c.archive == ARCHIVE_SOUND ? SFX_COUNT : MUSIC_COUNT));
        for (const QmaMember& m : members) {
            std::string base = m.name.substr(0, m.name.rfind('.'));
            EXPECT_EQ(m.name, base + "." + c.ext);
            EXPECT_TRUE(member(c.archive, base, c.ext) == m.data) << m.name << " differs from the build's";
        }
    }
}

// xmp, an independent player from Debian, must load and play every module too.
TEST_F(AudioContent, XmpPlaysEveryModule)
{
    if (system("command -v xmp >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmp is not installed";
    for (int id = 0; id < MUSIC_COUNT; id++) {
        SCOPED_TRACE(musix[id]);
        std::string modPath = scratchPath(std::string(musix[id]) + ".mod");
        std::string wavPath = scratchPath(std::string(musix[id]) + ".xmp.wav");
        ASSERT_EQ(writeBytes(modPath, member(ARCHIVE_MUSIC, musix[id], "mod")), 0);
        remove(wavPath.c_str());
        std::string command = "xmp -q --nocmd --norc -f 22050 -i linear -d wav -o '" + wavPath + "' '" + modPath +
                              "' >/dev/null 2>&1";
        EXPECT_EQ(system(command.c_str()), 0);

        FILE* f = fopen(wavPath.c_str(), "rb");
        ASSERT_NE(f, nullptr) << "xmp wrote nothing";
        Bytes bytes;
        for (int ch; (ch = fgetc(f)) != EOF;)
            bytes.push_back(static_cast<uint8_t>(ch));
        fclose(f);
        WavInfo wav = parseWav(bytes);
        ASSERT_EQ(wav.channels, 2);
        RenderStats s = measure(wav.samples, 2, wav.rate);
        EXPECT_GT(s.rmsDb, -40.0) << "xmp played silence";
        if (id < MUSIC_TITLED) {
            EXPECT_GE(s.seconds, 60.0);
        } else {
            EXPECT_GE(s.seconds, 2.0);
            EXPECT_LE(s.seconds, 8.0);
        }
    }
}

}  // namespace
