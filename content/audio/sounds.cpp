#include "content/members.h"

#include "audio/sound.h"
#include "content/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr int R = SFX_RATE;

// The game plays effects at 19 of 128 (the default 15 %), so a full-scale effect peaks
// at -16.6 dB of full scale over music at full volume: to be heard they must be dense.
// Each is compressed (its decays and quieter parts lifted towards its loudest), limited
// and then softly saturated under PEAK_LIMIT, so that its loudest 50 ms sit within
// about 2.5 dB of its peak, TARGET_RMS. The music is mastered to sit under that.
constexpr double LOUDNESS_WINDOW = 0.05;
constexpr double TARGET_RMS = 0.76;          // -2.4 dB: the loudest 50 ms
constexpr float PEAK_LIMIT = 0.97f;          // -0.26 dB
constexpr float LIMIT_CEILING = 4.0f * PEAK_LIMIT;   // what the limiter lets into the ceiling
constexpr double LIMIT_LOOKAHEAD = 0.002;    // seconds the gain falls ahead of a peak
constexpr double LIMIT_RELEASE = 0.02;       // seconds for the gain to recover
constexpr double COMPRESS_THRESHOLD = 0.25;  // of the effect's peak level, before the gain
constexpr double COMPRESS_RATIO = 4.0;
constexpr double COMPRESS_ATTACK = 0.002;    // seconds
constexpr double COMPRESS_RELEASE = 0.06;
constexpr int LEVEL_PASSES = 16;

// A tone whose pitch glides from hz0 to hz1 along a curve (1 linear, >1 late, <1 early),
// shaped by the harmonic levels given.
Wave glide(double seconds, double hz0, double hz1, double curve, const float* amps, int count)
{
    Wave w(static_cast<size_t>(seconds * R));
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); i++) {
        double t = static_cast<double>(i) / w.size();
        phase += (hz0 + (hz1 - hz0) * std::pow(t, curve)) / R;
        w[i] = harmonics(phase, amps, count);
    }
    return w;
}

Wave tone(double seconds, double hz, const float* amps, int count)
{
    return glide(seconds, hz, hz, 1.0, amps, count);
}

Wave noiseBurst(double seconds, uint32_t seed)
{
    Noise n{seed};
    Wave w(static_cast<size_t>(seconds * R));
    for (float& s : w)
        s = n.next();
    return w;
}

constexpr float SINE[] = {1.0f};
constexpr float SOFT[] = {1.0f, 0.25f, 0.08f};
constexpr float HOLLOW[] = {1.0f, 0.0f, 0.33f, 0.0f, 0.2f, 0.0f, 0.14f};
constexpr float BUZZ[] = {1.0f, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f, 0.14f, 0.12f};
#define AMPS(a) a, static_cast<int>(std::size(a))

// Picking a fruit: a bright pop that rises, and two sparkles.
Wave fruitsDisappear()
{
    Wave w = glide(0.16, 420.0, 1250.0, 0.6, AMPS(SOFT));
    envelope(w, R, 0.004, 0.06);
    for (int k = 0; k < 2; k++) {
        Wave spark = tone(0.18, k ? 2637.0 : 2093.0, AMPS(SINE));
        envelope(spark, R, 0.002, 0.05);
        mixInto(w, spark, R * (40 + 45 * k) / 1000, 0.45f);
    }
    return w;
}

// The lion's paw swipes: a breathy whoosh and a soft thump.
Wave lionHand()
{
    Wave w = noiseBurst(0.3, 101);
    bandpass(w, 900.0, 1.5, R);
    for (size_t i = 0; i < w.size(); i++) {
        double t = static_cast<double>(i) / R;
        w[i] *= static_cast<float>(std::sin(PI * std::min(1.0, t / 0.3)));
    }
    Wave thump = glide(0.16, 150.0, 70.0, 0.5, AMPS(SINE));
    envelope(thump, R, 0.003, 0.05);
    mixInto(w, thump, R * 20 / 100, 0.9f);
    return w;
}

// Moving through a menu: a short woody blip.
Wave menuControl()
{
    Wave w = tone(0.06, 880.0, AMPS(HOLLOW));
    envelope(w, R, 0.001, 0.018);
    return w;
}

// Confirming a choice: two rising chime notes.
Wave selectOption()
{
    Wave w = silence(0.32, R);
    Wave a = tone(0.14, 1318.5, AMPS(SOFT));
    envelope(a, R, 0.002, 0.05);
    Wave b = tone(0.24, 1975.5, AMPS(SOFT));
    envelope(b, R, 0.002, 0.08);
    mixInto(w, a, 0, 0.8f);
    mixInto(w, b, R * 7 / 100, 0.8f);
    return w;
}

// The last ten seconds: a firm electronic beep, short enough to repeat each second.
Wave timerLast10()
{
    Wave w = tone(0.16, 1046.5, AMPS(HOLLOW));
    Wave octave = tone(0.16, 2093.0, AMPS(SINE));
    mixInto(w, octave, 0, 0.3f);
    envelope(w, R, 0.003, 0.5);
    fadeOut(w, R, 0.03);
    return w;
}

// The hippo: a low, lazy grunt that sags in pitch, through a mouth-like resonance.
Wave hippo()
{
    Wave w = glide(0.8, 110.0, 72.0, 1.4, AMPS(BUZZ));
    for (size_t i = 0; i < w.size(); i++) {
        double t = static_cast<double>(i) / R;
        double wobble = 0.8 + 0.2 * std::sin(2.0 * PI * 9.0 * t);
        double shape = std::min(1.0, t / 0.06) * std::min(1.0, (0.8 - t) / 0.25);
        w[i] *= static_cast<float>(wobble * shape);
    }
    Wave mouth = w;
    bandpass(mouth, 420.0, 3.0, R);
    lowpass(w, 900.0, R);
    mixInto(w, mouth, 0, 1.5f);
    return w;
}

// A bird takes off: four quick flaps of feathered air.
Wave birdFlying()
{
    Wave w = silence(0.5, R);
    for (int k = 0; k < 4; k++) {
        Wave flap = noiseBurst(0.09, 201 + k);
        bandpass(flap, 1500.0 - 150.0 * k, 1.2, R);
        for (size_t i = 0; i < flap.size(); i++) {
            double t = static_cast<double>(i) / flap.size();
            flap[i] *= static_cast<float>(std::sin(PI * t) * std::sin(PI * t));
        }
        mixInto(w, flap, R * (k * 11) / 100, 1.0f - 0.15f * k);
    }
    return w;
}

// A flower grows: a rising run of soft notes that opens out.
Wave flowerGrow()
{
    constexpr double notes[] = {523.3, 659.3, 784.0, 1046.5, 1318.5, 1568.0};
    Wave w = silence(0.85, R);
    for (size_t k = 0; k < std::size(notes); k++) {
        Wave note = tone(0.35, notes[k], AMPS(SOFT));
        envelope(note, R, 0.01, 0.12);
        mixInto(w, note, static_cast<int>(R * 0.08 * k), 0.55f);
    }
    Wave swell = glide(0.7, 300.0, 900.0, 1.0, AMPS(SINE));
    for (size_t i = 0; i < swell.size(); i++)
        swell[i] *= static_cast<float>(std::sin(PI * i / swell.size()));
    mixInto(w, swell, 0, 0.25f);
    fadeOut(w, R, 0.1);
    return w;
}

// A slow blink: the eyelids close and open, a soft falling and rising pair.
Wave eyeLong()
{
    Wave w = silence(0.36, R);
    Wave down = glide(0.12, 900.0, 600.0, 1.0, AMPS(SINE));
    envelope(down, R, 0.004, 0.05);
    Wave up = glide(0.14, 600.0, 950.0, 1.0, AMPS(SINE));
    envelope(up, R, 0.004, 0.06);
    mixInto(w, down, 0, 1.0f);
    mixInto(w, up, R * 17 / 100, 1.0f);
    return w;
}

// A quick blink: one tiny tick.
Wave eyeShort()
{
    Wave w = glide(0.07, 1500.0, 1100.0, 1.0, AMPS(SINE));
    envelope(w, R, 0.001, 0.02);
    return w;
}

// A double blink: two ticks in a row.
Wave eyesShort()
{
    Wave w = silence(0.2, R);
    Wave tick = eyeShort();
    mixInto(w, tick, 0, 1.0f);
    mixInto(w, tick, R * 9 / 100, 0.85f);
    return w;
}

// The lion jumps: a springy rising sweep with a wobble.
Wave jump()
{
    Wave w(static_cast<size_t>(0.36 * R));
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); i++) {
        double t = static_cast<double>(i) / R;
        double hz = 180.0 + 700.0 * (t / 0.36) + 40.0 * std::sin(2.0 * PI * 18.0 * t);
        phase += hz / R;
        w[i] = harmonics(phase, SOFT, static_cast<int>(std::size(SOFT)));
    }
    envelope(w, R, 0.005, 0.18);
    fadeOut(w, R, 0.04);
    return w;
}

// The lion snores: a rough breath in, a rumbling breath out.
Wave sleep()
{
    Wave w = silence(1.3, R);
    Wave in = noiseBurst(0.55, 301);
    bandpass(in, 1100.0, 1.0, R);
    for (size_t i = 0; i < in.size(); i++)
        in[i] *= static_cast<float>(0.5 * std::sin(PI * i / in.size()));
    mixInto(w, in, 0, 1.0f);
    Wave out = noiseBurst(0.65, 302);
    lowpass(out, 500.0, R);
    Wave rumble = glide(0.65, 55.0, 48.0, 1.0, AMPS(BUZZ));
    for (size_t i = 0; i < out.size(); i++) {
        double t = static_cast<double>(i) / R;
        double flutter = 0.6 + 0.4 * std::sin(2.0 * PI * 24.0 * t);
        double shape = std::sin(PI * i / out.size());
        out[i] = static_cast<float>((out[i] * 2.0 + rumble[i] * 0.5) * flutter * shape);
    }
    lowpass(out, 700.0, R);
    mixInto(w, out, R * 60 / 100, 1.0f);
    return w;
}

// The totem comes alive: two hollow wooden knocks.
Wave totem()
{
    Wave w = silence(0.5, R);
    for (int k = 0; k < 2; k++) {
        Wave knock = noiseBurst(0.25, 401 + k);
        envelope(knock, R, 0.0005, 0.01);
        bandpass(knock, k ? 240.0 : 320.0, 14.0, R);
        Wave body = tone(0.25, k ? 240.0 : 320.0, AMPS(HOLLOW));
        envelope(body, R, 0.001, 0.06);
        mixInto(knock, body, 0, 0.4f);
        mixInto(w, knock, R * (k * 18) / 100, 1.0f);
    }
    return w;
}

#undef AMPS

Wave (*const makers[SFX_COUNT])() = {
    fruitsDisappear, lionHand, menuControl, selectOption, timerLast10, hippo, birdFlying,
    flowerGrow, eyeLong, eyeShort, eyesShort, jump, sleep, totem,
};

// Lowers the gain around every sample that would pass LIMIT_CEILING: at once and a
// little ahead of the peak, recovering smoothly after it, so nothing is clipped.
void limit(Wave& w)
{
    size_t n = w.size();
    int ahead = static_cast<int>(LIMIT_LOOKAHEAD * R);
    std::vector<float> need(n);
    for (size_t i = 0; i < n; i++) {
        float a = std::fabs(w[i]);
        need[i] = a > LIMIT_CEILING ? LIMIT_CEILING / a : 1.0f;
    }
    float recover = static_cast<float>(1.0 - std::exp(-1.0 / (LIMIT_RELEASE * R)));
    float gain = 1.0f;
    for (size_t i = 0; i < n; i++) {
        float wanted = 1.0f;
        size_t from = i >= static_cast<size_t>(ahead) ? i - ahead : 0;
        for (size_t j = from; j <= std::min(n - 1, i + ahead); j++)
            wanted = std::min(wanted, need[j]);
        gain = std::min(wanted, gain + (1.0f - gain) * recover);
        w[i] = std::clamp(w[i] * gain, -LIMIT_CEILING, LIMIT_CEILING);
    }
}

// Lowers the level above COMPRESS_THRESHOLD by COMPRESS_RATIO, following a peak
// envelope that rises in COMPRESS_ATTACK and falls in COMPRESS_RELEASE: the tail of a
// note and the quiet half of a pair come up towards the loudest part.
void compress(Wave& w)
{
    float peak = peakOf(w);
    if (peak <= 0.0f)
        return;
    double threshold = COMPRESS_THRESHOLD * peak;
    double attack = 1.0 - std::exp(-1.0 / (COMPRESS_ATTACK * R));
    double release = 1.0 - std::exp(-1.0 / (COMPRESS_RELEASE * R));
    double follow = 0.0;
    for (float& s : w) {
        double a = std::fabs(static_cast<double>(s));
        follow += (a - follow) * (a > follow ? attack : release);
        if (follow > threshold)
            s = static_cast<float>(s * std::pow(follow / threshold, 1.0 / COMPRESS_RATIO - 1.0));
    }
    scale(w, peak / peakOf(w));
}

// A soft ceiling: nearly linear at low levels, bending every sample smoothly under
// PEAK_LIMIT, so a hard-driven effect thickens instead of clicking.
void saturate(Wave& w)
{
    for (float& s : w)
        s = static_cast<float>(PEAK_LIMIT * std::tanh(static_cast<double>(s) / PEAK_LIMIT));
}

// Compresses the effect, then drives it into the limiter and the soft ceiling until
// its loudest 50 ms reach TARGET_RMS.
void level(Wave& w)
{
    compress(w);
    const Wave dry = w;
    double gain = TARGET_RMS / loudestRms(dry, R, LOUDNESS_WINDOW);
    for (int pass = 0; pass < LEVEL_PASSES; pass++) {
        w = dry;
        scale(w, static_cast<float>(gain));
        limit(w);
        saturate(w);
        gain *= TARGET_RMS / loudestRms(w, R, LOUDNESS_WINDOW);
    }
}

}  // namespace

std::vector<QmaMember> soundMembers()
{
    std::vector<QmaMember> members;
    for (int id = 0; id < SFX_COUNT; id++) {
        Wave w = makers[id]();
        level(w);
        fadeOut(w, R, 0.005);
        members.push_back({std::string(snd_name[id]) + ".wav", wavBytes(w, R)});
    }
    return members;
}
