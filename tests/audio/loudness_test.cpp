// The loudness meter the tunes are mastered with, against the figures the standard
// and the broadcasters' meter tests give: the 48 kHz K-weighting table, sines of
// known level, the two gates and peaks that fall between samples.
#include "content/audio/loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int RATE = 22050;   // the game's rate, where the tunes are measured
constexpr double PI_T = 3.14159265358979323846;

struct Stretch {
    double seconds;
    double dbfs;   // the sine's peak level; below -150 for silence
};

// A stereo 1 kHz sine (the same in both channels) through stretches of given levels.
std::vector<int16_t> sineStretches(const std::vector<Stretch>& stretches, double hz = 1000.0, int rate = RATE)
{
    std::vector<int16_t> samples;
    long n = 0;
    for (const Stretch& s : stretches) {
        double amplitude = s.dbfs < -150.0 ? 0.0 : 32767.0 * std::pow(10.0, s.dbfs / 20.0);
        for (long i = 0; i < std::lround(s.seconds * rate); i++, n++) {
            auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * PI_T * hz * n / rate)));
            samples.push_back(v);
            samples.push_back(v);
        }
    }
    return samples;
}

TEST(Loudness, KWeightingAt48kHzIsTheStandardsTable)
{
    Biquad shelf = kWeightingShelf(48000.0), highpass = kWeightingHighPass(48000.0);
    const double expected[][5] = {
        {1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585},
        {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621},
    };
    const Biquad* got[] = {&shelf, &highpass};
    for (int stage = 0; stage < 2; stage++) {
        SCOPED_TRACE(stage);
        const Biquad& b = *got[stage];
        double values[] = {b.b0, b.b1, b.b2, b.a1, b.a2};
        for (int i = 0; i < 5; i++)
            EXPECT_NEAR(values[i], expected[stage][i], 1e-8) << "coefficient " << i;
    }
}

// The level cases of the broadcasters' meter test: a steady sine reads its level, and
// quiet stretches around a loud one fall under the relative gate (-10 LU) or, near
// silence, under the absolute gate (-70 LUFS), so the loud stretch alone counts.
TEST(Loudness, IntegratedLoudnessOfSinesAndGates)
{
    struct Case {
        const char* what;
        std::vector<Stretch> stretches;
        double lufs;
    } cases[] = {
        {"-23 dBFS sine", {{20.0, -23.0}}, -23.0},
        {"-33 dBFS sine", {{20.0, -33.0}}, -33.0},
        {"quiet ends under the relative gate", {{10.0, -36.0}, {60.0, -23.0}, {10.0, -36.0}}, -23.0},
        {"near silence under the absolute gate",
         {{10.0, -72.0}, {10.0, -36.0}, {60.0, -23.0}, {10.0, -36.0}, {10.0, -72.0}},
         -23.0},
        {"both halves above the gate", {{20.0, -26.0}, {20.1, -20.0}, {20.0, -26.0}}, -23.0},
        {"silence and a sine", {{10.0, -200.0}, {10.0, -20.0}}, -20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(integratedLoudness(sineStretches(c.stretches), 2, RATE), c.lufs, 0.1);
    }
}

TEST(Loudness, NothingToMeasureReadsSilent)
{
    EXPECT_EQ(integratedLoudness(sineStretches({{5.0, -200.0}}), 2, RATE), LOUDNESS_SILENT);
    EXPECT_EQ(integratedLoudness(sineStretches({{0.3, -20.0}}), 2, RATE), LOUDNESS_SILENT) << "shorter than a block";
    EXPECT_EQ(integratedLoudness({}, 2, RATE), LOUDNESS_SILENT);
    EXPECT_EQ(truePeakDb({}, 2), LOUDNESS_SILENT);
}

TEST(Loudness, OneChannelCountsAsHalfTheStereoPower)
{
    std::vector<int16_t> stereo = sineStretches({{20.0, 0.0}}, 997.0);
    for (size_t i = 1; i < stereo.size(); i += 2)
        stereo[i] = 0;
    EXPECT_NEAR(integratedLoudness(stereo, 2, RATE), -3.01, 0.1);
}

// A sine at a quarter of the rate, a quarter cycle out of phase, is sampled only at
// 0.707 of its crest: the samples read -3 dB, the true peak 0 dB. A slow sine's true
// peak is its sample peak.
TEST(Loudness, TruePeakFindsWhatFallsBetweenSamples)
{
    struct Case {
        const char* what;
        double hz, phase, dbfs, truePeak;
    } cases[] = {
        {"quarter rate, between samples", RATE / 4.0, PI_T / 4.0, -6.0, -6.0},
        {"quarter rate, on the samples", RATE / 4.0, 0.0, -6.0, -6.0},
        {"slow sine", 100.0, 0.0, -1.0, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int16_t> mono;
        double amplitude = 32767.0 * std::pow(10.0, c.dbfs / 20.0);
        for (int i = 0; i < RATE; i++)
            mono.push_back(static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * PI_T * c.hz * i / RATE + c.phase))));
        EXPECT_NEAR(truePeakDb(mono, 1), c.truePeak, 0.3);
    }
}

}  // namespace
