#pragma once
// synth -- small deterministic signal helpers shared by the sound effects and the
// tracker instruments: noise, oscillators, filters, envelopes, levels and WAV output.
// Everything works on mono float buffers in -1..1; no randomness beyond the seeded
// generator, so the same code gives the same bytes on every run.
#include "content/writers/qma_writer.h"

#include <cstdint>
#include <vector>

using Wave = std::vector<float>;

constexpr double PI = 3.14159265358979323846;
constexpr int SFX_RATE = 22050;   // sample rate of the effect WAVs, as the audio device

// Linear congruential noise: the same seed gives the same sequence everywhere.
struct Noise {
    uint32_t state;
    float next();   // uniform in -1..1
};

double midiHz(double midi);        // equal temperament, A4 = midi 69 = 440 Hz
Wave silence(double seconds, int rate);

// A sum of harmonics at phase (in cycles): amps[h] is the level of harmonic h + 1.
float harmonics(double phase, const float* amps, int count);
// Harmonic levels of common shapes, band-limited to below nyquist for fundamental hz.
int sawHarmonics(float* amps, int maxCount, double hz, double nyquist);
int squareHarmonics(float* amps, int maxCount, double hz, double nyquist, double duty);

// One-pole filters in place; cutoff in Hz.
void lowpass(Wave& w, double cutoff, int rate);
void highpass(Wave& w, double cutoff, int rate);
// Two-pole resonant band-pass in place (q around 1..20).
void bandpass(Wave& w, double centre, double q, int rate);

// Exponential decay to 1/e after tau seconds; linear attack over attack seconds.
void envelope(Wave& w, int rate, double attack, double tau);
void fadeOut(Wave& w, int rate, double seconds);   // linear fade at the end
void mixInto(Wave& dst, const Wave& src, int offset, float gain);

float peakOf(const Wave& w);
double rmsOf(const Wave& w);
// RMS of the loudest window of the given length: how loud a short effect sounds.
double loudestRms(const Wave& w, int rate, double window);
void scale(Wave& w, float gain);

// 16-bit mono PCM WAV file bytes (RIFF, little-endian), samples rounded and clamped.
Bytes wavBytes(const Wave& w, int rate);
// 16-bit PCM WAV file bytes of interleaved samples with the given channel count.
Bytes wavBytes16(const std::vector<int16_t>& samples, int channels, int rate);
// Signed 8-bit samples, rounded and clamped.
std::vector<int8_t> toS8(const Wave& w);
