#include "content/audio/synth_instruments.h"

#include "content/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace {

// Amiga PAL playback rates of notes C-2 (period 428) and C-3 (period 214).
constexpr double RATE_C2 = 7093789.2 / (2.0 * 428.0);
constexpr double RATE_C3 = 7093789.2 / (2.0 * 214.0);
constexpr int MAX_HARMONICS = 48;

constexpr InstrumentInfo infos[] = {
    // name           midiAtC2 drumNote
    {"kick",          0,       MOD_NOTE_C2},
    {"snare",         0,       MOD_NOTE_C2 + 12},
    {"hat",           0,       MOD_NOTE_C2 + 12},
    {"open hat",      0,       MOD_NOTE_C2 + 12},
    {"clap",          0,       MOD_NOTE_C2 + 12},
    {"tom",           0,       MOD_NOTE_C2},
    {"shaker",        0,       MOD_NOTE_C2 + 12},
    {"pluck bass",    36,      -1},
    {"round bass",    36,      -1},
    {"synth bass",    36,      -1},
    {"string pad",    60,      -1},
    {"organ",         60,      -1},
    {"chip",          60,      -1},
    {"pluck",         60,      -1},
    {"marimba",       60,      -1},
    {"tine piano",    60,      -1},
    {"square lead",   60,      -1},
    {"flute",         60,      -1},
    {"bell",          72,      -1},
    {"brass",         60,      -1},
    {"harp",          60,      -1},
    {"kalimba",       60,      -1},
    {"glockenspiel",  72,      -1},
    {"strings",       60,      -1},
    {"rim",           0,       MOD_NOTE_C2 + 12},
    {"cowbell",       0,       MOD_NOTE_C2 + 12},
    {"conga",         0,       MOD_NOTE_C2},
};
static_assert(std::size(infos) == INS_COUNT);

enum Shape { SHAPE_SAW, SHAPE_SQUARE, SHAPE_TABLE };

// A pitched voice built from harmonics. The level rises over attack, then decays by
// decayTau towards sustain; harmonic h is scaled by exp(-(h - 1) * b) where the
// rolloff b moves from bright0 to bright1 with brightTau, so plucked sounds darken.
// With sustain > 0 the envelopes are frozen after preLoop seconds and a whole number
// of cycles is looped; with sustain 0 the sample is a one-shot of preLoop seconds.
struct Tone {
    int midiAtC2;
    int rateMul;            // 1: sampled at the C-2 rate, 2: at the C-3 rate for brighter voices
    Shape shape;
    double duty;            // square duty cycle
    float table[8];         // SHAPE_TABLE harmonic levels
    int harmonicCap;
    double attack, decayTau, sustain, preLoop;
    double bright0, bright1, brightTau;
    int detuneCycles;       // a second oscillator this many cycles apart over the loop
    double loopSeconds;     // loop length wanted when detuned
};

double level(const Tone& t, double time)
{
    if (time < t.attack)
        return time / t.attack;
    return t.sustain + (1.0 - t.sustain) * std::exp(-(time - t.attack) / t.decayTau);
}

double rolloff(const Tone& t, double time)
{
    return t.bright1 + (t.bright0 - t.bright1) * std::exp(-time / t.brightTau);
}

// The loop with k cycles in length samples closest in pitch to hz; length is even.
void chooseLoop(double hz, double rate, int* cycles, int* length)
{
    double bestError = 1e9;
    for (int k = 1; k <= 64; k++) {
        int n = 2 * static_cast<int>(std::lround(k * rate / hz / 2.0));
        if (n < 2 || n > 20000)
            continue;
        double error = std::fabs(1200.0 * std::log2(k * rate / n / hz));
        if (error < bestError - 0.01) {
            bestError = error;
            *cycles = k;
            *length = n;
        }
        if (bestError < 1.0)
            break;
    }
}

ModSample buildTone(const Tone& t)
{
    double rate = RATE_C2 * t.rateMul;
    double hz = midiHz(t.midiAtC2) * t.rateMul;
    int cycles = 1, loopLength = 0;
    if (t.detuneCycles) {
        loopLength = 2 * static_cast<int>(std::lround(t.loopSeconds * rate / 2.0));
        cycles = static_cast<int>(std::lround(hz * loopLength / rate));
    } else {
        chooseLoop(hz, rate, &cycles, &loopLength);
    }
    double trueHz = cycles * rate / loopLength;
    float amps[MAX_HARMONICS] = {};
    int count = 0;
    double nyquist = rate * 0.45;
    if (t.shape == SHAPE_SAW)
        count = sawHarmonics(amps, t.harmonicCap, trueHz, nyquist);
    else if (t.shape == SHAPE_SQUARE)
        count = squareHarmonics(amps, t.harmonicCap, trueHz, nyquist, t.duty);
    else
        for (count = 0; count < 8 && trueHz * (count + 1) < nyquist; count++)
            amps[count] = t.table[count];

    bool looped = t.sustain > 0.0;
    int preLoop = 2 * static_cast<int>(std::lround(t.preLoop * rate / 2.0));
    int total = preLoop + (looped ? loopLength : 0);
    Wave w(total);
    float scaled[MAX_HARMONICS];
    for (int i = 0; i < total; i++) {
        double time = std::min(i, preLoop) / rate;
        double roll = rolloff(t, time);
        for (int h = 0; h < count; h++)
            scaled[h] = static_cast<float>(amps[h] * std::exp(-h * roll));
        // Phases as exact fractions of the loop, so the loop joins without a seam.
        double phase = static_cast<double>((static_cast<long long>(i) * cycles) % loopLength) / loopLength;
        double v = harmonics(phase, scaled, count);
        if (t.detuneCycles) {
            long long k2 = cycles + t.detuneCycles;
            double phase2 = static_cast<double>((i * k2) % loopLength) / loopLength;
            v = 0.5 * (v + harmonics(phase2 + 0.37, scaled, count));
        }
        w[i] = static_cast<float>(v * level(t, time));
    }
    float peak = peakOf(w);
    if (peak > 0.0f)
        scale(w, 0.95f / peak);
    if (!looped)
        fadeOut(w, static_cast<int>(rate), 0.02);
    ModSample s;
    s.data = toS8(w);
    if (looped) {
        s.loopStart = preLoop;
        s.loopLength = loopLength;
    }
    return s;
}

// Inharmonic partials with their own decays: ratio, level, decay seconds.
struct Partial {
    double ratio, level, tau;
};

ModSample buildPartials(int midiAtC2, const Partial* partials, int count, double seconds, double attack)
{
    double rate = RATE_C3;
    double hz = midiHz(midiAtC2) * 2.0;
    int n = 2 * static_cast<int>(std::lround(seconds * rate / 2.0));
    Wave w(n);
    for (int i = 0; i < n; i++) {
        double time = i / rate;
        double v = 0.0;
        for (int p = 0; p < count; p++) {
            if (hz * partials[p].ratio >= rate * 0.45)
                continue;
            v += partials[p].level * std::exp(-time / partials[p].tau) *
                 std::sin(2.0 * PI * hz * partials[p].ratio * time);
        }
        double a = attack > 0.0 && time < attack ? time / attack : 1.0;
        w[i] = static_cast<float>(v * a);
    }
    float peak = peakOf(w);
    scale(w, 0.95f / peak);
    fadeOut(w, static_cast<int>(rate), 0.05);
    ModSample s;
    s.data = toS8(w);
    return s;
}

ModSample drum(Wave w)
{
    float peak = peakOf(w);
    if (peak > 0.0f)
        scale(w, 0.97f / peak);
    if (w.size() % 2)
        w.push_back(0.0f);
    ModSample s;
    s.data = toS8(w);
    return s;
}

// A sine whose pitch glides exponentially from hz0 to hz1 with time constant tau.
Wave sweep(double seconds, double rate, double hz0, double hz1, double tau)
{
    Wave w(static_cast<size_t>(seconds * rate));
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); i++) {
        double t = i / rate;
        phase += (hz1 + (hz0 - hz1) * std::exp(-t / tau)) / rate;
        w[i] = static_cast<float>(std::sin(2.0 * PI * phase));
    }
    return w;
}

Wave noise(double seconds, double rate, uint32_t seed)
{
    Noise n{seed};
    Wave w(static_cast<size_t>(seconds * rate));
    for (float& s : w)
        s = n.next();
    return w;
}

ModSample buildDrum(int instrument)
{
    int c2 = static_cast<int>(RATE_C2), c3 = static_cast<int>(RATE_C3);
    switch (instrument) {
    case INS_KICK: {
        Wave w = sweep(0.32, RATE_C2, 170.0, 48.0, 0.035);
        envelope(w, c2, 0.001, 0.11);
        Wave click = noise(0.004, RATE_C2, 7);
        mixInto(w, click, 0, 0.35f);
        return drum(w);
    }
    case INS_SNARE: {
        Wave body = sweep(0.22, RATE_C3, 260.0, 185.0, 0.02);
        envelope(body, c3, 0.001, 0.045);
        Wave rattle = noise(0.22, RATE_C3, 11);
        highpass(rattle, 900.0, c3);
        lowpass(rattle, 6500.0, c3);
        envelope(rattle, c3, 0.001, 0.065);
        mixInto(rattle, body, 0, 0.9f);
        return drum(rattle);
    }
    case INS_HAT:
    case INS_OPENHAT: {
        bool open = instrument == INS_OPENHAT;
        Wave w = noise(open ? 0.38 : 0.07, RATE_C3, open ? 23 : 19);
        highpass(w, 5200.0, c3);
        highpass(w, 5200.0, c3);
        envelope(w, c3, 0.0005, open ? 0.12 : 0.018);
        return drum(w);
    }
    case INS_CLAP: {
        Wave w = silence(0.25, c3);
        for (int burst = 0; burst < 4; burst++) {
            Wave b = noise(burst == 3 ? 0.2 : 0.012, RATE_C3, 31 + burst);
            envelope(b, c3, 0.0005, burst == 3 ? 0.05 : 0.004);
            mixInto(w, b, burst * c3 / 100, 1.0f);
        }
        bandpass(w, 1300.0, 2.0, c3);
        return drum(w);
    }
    case INS_TOM: {
        Wave w = sweep(0.4, RATE_C2, 210.0, 120.0, 0.08);
        envelope(w, c2, 0.001, 0.13);
        return drum(w);
    }
    case INS_RIM: {
        // A woody click: a ringing knock and a burst of bright noise.
        Wave w = sweep(0.08, RATE_C3, 1900.0, 1650.0, 0.01);
        envelope(w, c3, 0.0005, 0.012);
        Wave snap = noise(0.03, RATE_C3, 53);
        highpass(snap, 2500.0, c3);
        envelope(snap, c3, 0.0003, 0.006);
        mixInto(w, snap, 0, 0.8f);
        return drum(w);
    }
    case INS_COWBELL: {
        // Two square tones a sixth apart through a metal-like band.
        constexpr float square[] = {1.0f, 0.0f, 0.33f, 0.0f, 0.2f, 0.0f, 0.14f};
        Wave w(static_cast<size_t>(0.3 * RATE_C3));
        for (size_t i = 0; i < w.size(); i++) {
            double t = i / RATE_C3;
            w[i] = harmonics(562.0 * t, square, 7) + harmonics(845.0 * t, square, 7);
        }
        bandpass(w, 900.0, 2.5, c3);
        envelope(w, c3, 0.001, 0.07);
        return drum(w);
    }
    case INS_CONGA: {
        // A skin that drops a little in pitch, with the slap of the hand.
        Wave w = sweep(0.35, RATE_C2, 330.0, 255.0, 0.02);
        envelope(w, c2, 0.001, 0.11);
        Wave slap = noise(0.02, RATE_C2, 61);
        envelope(slap, c2, 0.0005, 0.004);
        mixInto(w, slap, 0, 0.5f);
        return drum(w);
    }
    default: {   // INS_SHAKER
        Wave w = noise(0.11, RATE_C3, 43);
        bandpass(w, 5000.0, 3.0, c3);
        envelope(w, c3, 0.012, 0.03);
        return drum(w);
    }
    }
}

ModSample buildVoice(int instrument)
{
    int midi = infos[instrument].midiAtC2;
    switch (instrument) {
    case INS_BASS_PLUCK:
        return buildTone({midi, 1, SHAPE_SAW, 0, {}, 32, 0.004, 0.22, 0.45, 0.40, 0.04, 0.30, 0.09, 0, 0});
    case INS_BASS_ROUND:
        return buildTone({midi, 1, SHAPE_TABLE, 0, {1.0f, 0.35f, 0.12f, 0.05f}, 8, 0.008, 0.3, 0.7, 0.25, 0, 0, 1, 0, 0});
    case INS_BASS_SYNTH:
        return buildTone({midi, 1, SHAPE_SQUARE, 0.32, {}, 32, 0.003, 0.18, 0.5, 0.35, 0.02, 0.22, 0.12, 0, 0});
    case INS_PAD:
        return buildTone({midi, 1, SHAPE_SAW, 0, {}, 14, 0.25, 0.5, 0.85, 0.40, 0.22, 0.22, 1, 1, 1.0});
    case INS_ORGAN:
        return buildTone({midi, 1, SHAPE_TABLE, 0, {0.9f, 0.7f, 0.45f, 0.3f, 0, 0.18f, 0, 0.12f}, 8, 0.01, 0.4, 0.85, 0.2, 0, 0, 1, 0, 0});
    case INS_CHIP:
        return buildTone({midi, 1, SHAPE_SQUARE, 0.5, {}, 14, 0.003, 0.35, 0.6, 0.3, 0.05, 0.05, 1, 0, 0});
    case INS_PLUCK:
        return buildTone({midi, 2, SHAPE_SAW, 0, {}, 16, 0.002, 0.35, 0.0, 1.1, 0.05, 0.45, 0.25, 0, 0});
    case INS_MARIMBA: {
        constexpr Partial p[] = {{1.0, 1.0, 0.28}, {3.93, 0.35, 0.05}, {9.2, 0.12, 0.015}};
        return buildPartials(midi, p, 3, 0.8, 0.001);
    }
    case INS_EPIANO: {
        constexpr Partial p[] = {{1.0, 1.0, 0.9}, {2.0, 0.25, 0.45}, {7.1, 0.18, 0.04}, {3.0, 0.08, 0.3}};
        return buildPartials(midi, p, 4, 1.4, 0.002);
    }
    case INS_LEAD_SQUARE:
        return buildTone({midi, 2, SHAPE_SQUARE, 0.25, {}, 12, 0.006, 0.3, 0.7, 0.3, 0.08, 0.14, 0.2, 0, 0});
    case INS_FLUTE:
        return buildTone({midi, 2, SHAPE_TABLE, 0, {1.0f, 0.4f, 0.22f, 0.14f, 0.09f, 0.06f, 0.04f, 0.03f}, 8, 0.05, 0.3, 0.85, 0.3, 0, 0, 1, 0, 0});
    case INS_BELL: {
        constexpr Partial p[] = {{1.0, 1.0, 0.8}, {2.0, 0.45, 0.5}, {2.76, 0.35, 0.3}, {5.4, 0.2, 0.12}, {8.93, 0.1, 0.06}};
        return buildPartials(midi, p, 5, 1.6, 0.001);
    }
    case INS_HARP:
        // All a saw's harmonics at the pluck, darkening as it rings.
        return buildTone({midi, 2, SHAPE_SAW, 0, {}, 40, 0.001, 0.45, 0.0, 1.3, 0.0, 0.3, 0.3, 0, 0});
    case INS_KALIMBA: {
        constexpr Partial p[] = {{1.0, 1.0, 0.55}, {5.92, 0.4, 0.07}, {2.0, 0.12, 0.25}, {11.1, 0.15, 0.025}};
        return buildPartials(midi, p, 4, 1.1, 0.001);
    }
    case INS_GLOCK: {
        constexpr Partial p[] = {{1.0, 1.0, 0.9}, {2.76, 0.5, 0.3}, {5.4, 0.4, 0.12}, {8.93, 0.3, 0.06}};
        return buildPartials(midi, p, 4, 1.4, 0.0005);
    }
    case INS_STRINGS:
        // A bright section: two detuned saws, bowed in, with nearly all their harmonics.
        return buildTone({midi, 1, SHAPE_SAW, 0, {}, 40, 0.05, 0.6, 0.8, 0.4, 0.04, 0.04, 1, 2, 1.0});
    default:   // INS_BRASS
        return buildTone({midi, 2, SHAPE_SAW, 0, {}, 14, 0.04, 0.3, 0.75, 0.3, 0.6, 0.18, 0.06, 0, 0});
    }
}

// Default volumes balance the bank: dense voices sit lower than thin ones.
constexpr int volumes[INS_COUNT] = {
    64, 52, 30, 28, 46, 50, 26,   // drums
    54, 60, 46,                   // basses
    34, 32, 30, 44, 50, 46,       // chord voices
    38, 44, 42, 38,               // leads
    44, 50, 40, 30,               // harp, kalimba, glockenspiel, strings
    38, 30, 48,                   // rim, cowbell, conga
};

std::unique_ptr<ModSample> bank[INS_COUNT];

}  // namespace

const InstrumentInfo& instrumentInfo(int instrument) { return infos[instrument]; }

const ModSample& instrumentSample(int instrument)
{
    if (instrument < 0 || instrument >= INS_COUNT)
        abort();
    if (!bank[instrument]) {
        ModSample s = infos[instrument].drumNote >= 0 ? buildDrum(instrument) : buildVoice(instrument);
        // A one-shot sample's first word is what ProTracker repeats after its end.
        if (!s.loopLength && s.data.size() >= 2)
            s.data[0] = s.data[1] = 0;
        s.name = infos[instrument].name;
        s.volume = volumes[instrument];
        bank[instrument] = std::make_unique<ModSample>(std::move(s));
    }
    return *bank[instrument];
}

int instrumentNote(int instrument, int midi)
{
    int note = midi - infos[instrument].midiAtC2 + MOD_NOTE_C2;
    while (note < 0)
        note += 12;
    while (note >= MOD_NOTES)
        note -= 12;
    return note;
}
