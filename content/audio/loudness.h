#pragma once
// loudness -- programme loudness and true peak as ITU-R BS.1770-4 measures them:
// K-weighting, 400 ms blocks gated at -70 LUFS and 10 LU below the ungated level,
// and the peak of the signal oversampled four times. Used by the listening tool
// and the audio tests to master the tunes; nothing in the game depends on it.
#include <cstdint>
#include <vector>

constexpr double LOUDNESS_SILENT = -120.0;   // what a signal with no gated block measures

// One second-order section: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct Biquad {
    double b0, b1, b2, a1, a2;
};

// The two K-weighting stages for a sample rate: the +4 dB high shelf that stands for
// the head, then the high-pass that leaves out what the ear barely hears below 38 Hz.
// At 48 kHz they are the standard's tabled coefficients.
Biquad kWeightingShelf(double rate);
Biquad kWeightingHighPass(double rate);

// Integrated loudness in LUFS of interleaved 16-bit samples (every channel weighted 1,
// as left and right are); LOUDNESS_SILENT when the play is shorter than one block
// or every block lies under the absolute gate.
double integratedLoudness(const std::vector<int16_t>& samples, int channels, int rate);
// True peak in dB of full scale (dBTP): the largest magnitude of any channel after
// four-times oversampling with the standard's 48-tap interpolation filter.
double truePeakDb(const std::vector<int16_t>& samples, int channels);
