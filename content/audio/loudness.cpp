#include "content/audio/loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double PI_L = 3.14159265358979323846;
constexpr double BLOCK_SECONDS = 0.4;
constexpr int BLOCK_STEPS = 4;               // blocks overlap by 75 %
constexpr double ABSOLUTE_GATE = -70.0;      // LUFS
constexpr double RELATIVE_GATE = -10.0;      // LU under the level of the blocks above the absolute gate
constexpr double LOUDNESS_OFFSET = -0.691;   // makes a 1 kHz sine read its RMS level

// The analogue prototypes the standard's 48 kHz tables come from, so that any rate
// gets the same response (bilinear transform, pre-warped at the corner).
constexpr double SHELF_HZ = 1681.974450955533;
constexpr double SHELF_GAIN_DB = 3.999843853973347;
constexpr double SHELF_Q = 0.7071752369554196;
constexpr double SHELF_BAND_EXPONENT = 0.4996667741545416;
constexpr double HIGHPASS_HZ = 38.13547087602444;
constexpr double HIGHPASS_Q = 0.5003270373238773;

// The interpolation filter of the standard's annex: 48 taps as four phases of 12, each
// phase giving the signal a quarter sample further on. Phases 2 and 3 are 1 and 0
// reversed.
constexpr int OVERSAMPLE = 4;
constexpr int PHASE_TAPS = 12;
constexpr double interpolation[OVERSAMPLE][PHASE_TAPS] = {
    {0.0017089843750, 0.0109863281250, -0.0196533203125, 0.0332031250000, -0.0594482421875, 0.1373291015625,
     0.9721679687500, -0.1022949218750, 0.0476074218750, -0.0266113281250, 0.0148925781250, -0.0083007812500},
    {-0.0291748046875, 0.0292968750000, -0.0517578125000, 0.0891113281250, -0.1665039062500, 0.4650878906250,
     0.7797851562500, -0.2003173828125, 0.1015625000000, -0.0582275390625, 0.0330810546875, -0.0189208984375},
    {-0.0189208984375, 0.0330810546875, -0.0582275390625, 0.1015625000000, -0.2003173828125, 0.7797851562500,
     0.4650878906250, -0.1665039062500, 0.0891113281250, -0.0517578125000, 0.0292968750000, -0.0291748046875},
    {-0.0083007812500, 0.0148925781250, -0.0266113281250, 0.0476074218750, -0.1022949218750, 0.9721679687500,
     0.1373291015625, -0.0594482421875, 0.0332031250000, -0.0196533203125, 0.0109863281250, 0.0017089843750},
};

struct BiquadState {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double step(const Biquad& f, double x)
    {
        double y = f.b0 * x + f.b1 * x1 + f.b2 * x2 - f.a1 * y1 - f.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

double blockLoudness(double meanSquare) { return LOUDNESS_OFFSET + 10.0 * std::log10(meanSquare); }

// Mean square, summed over the channels, of each 400 ms block, one block every 100 ms.
std::vector<double> blockPowers(const std::vector<int16_t>& samples, int channels, int rate)
{
    size_t frames = samples.size() / channels;
    size_t step = static_cast<size_t>(std::lround(rate * BLOCK_SECONDS / BLOCK_STEPS));
    // The squared K-weighted signal summed per step, so each block adds up four steps.
    std::vector<double> stepSums(frames / step, 0.0);
    Biquad shelf = kWeightingShelf(rate), highpass = kWeightingHighPass(rate);
    for (int c = 0; c < channels; c++) {
        BiquadState s1, s2;
        for (size_t f = 0; f < stepSums.size() * step; f++) {
            double y = s2.step(highpass, s1.step(shelf, samples[f * channels + c] / 32768.0));
            stepSums[f / step] += y * y;
        }
    }
    std::vector<double> blocks;
    for (size_t i = 0; i + BLOCK_STEPS <= stepSums.size(); i++) {
        double sum = 0.0;
        for (int k = 0; k < BLOCK_STEPS; k++)
            sum += stepSums[i + k];
        blocks.push_back(sum / (step * BLOCK_STEPS));
    }
    return blocks;
}

// The mean of the block powers whose loudness reaches gate; 0 when none does.
double gatedMean(const std::vector<double>& blocks, double gate, int* count)
{
    double sum = 0.0;
    *count = 0;
    for (double p : blocks)
        if (p > 0.0 && blockLoudness(p) > gate) {
            sum += p;
            (*count)++;
        }
    return *count ? sum / *count : 0.0;
}

}  // namespace

Biquad kWeightingShelf(double rate)
{
    double k = std::tan(PI_L * SHELF_HZ / rate);
    double vh = std::pow(10.0, SHELF_GAIN_DB / 20.0);
    double vb = std::pow(vh, SHELF_BAND_EXPONENT);
    double a0 = 1.0 + k / SHELF_Q + k * k;
    return {(vh + vb * k / SHELF_Q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / SHELF_Q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / SHELF_Q + k * k) / a0};
}

Biquad kWeightingHighPass(double rate)
{
    double k = std::tan(PI_L * HIGHPASS_HZ / rate);
    double a0 = 1.0 + k / HIGHPASS_Q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / HIGHPASS_Q + k * k) / a0};
}

double integratedLoudness(const std::vector<int16_t>& samples, int channels, int rate)
{
    if (channels < 1 || rate < 1)
        return LOUDNESS_SILENT;
    std::vector<double> blocks = blockPowers(samples, channels, rate);
    int count = 0;
    double ungated = gatedMean(blocks, ABSOLUTE_GATE, &count);
    if (count == 0)
        return LOUDNESS_SILENT;
    double gated = gatedMean(blocks, blockLoudness(ungated) + RELATIVE_GATE, &count);
    return count ? blockLoudness(gated) : LOUDNESS_SILENT;
}

double truePeakDb(const std::vector<int16_t>& samples, int channels)
{
    if (channels < 1)
        return LOUDNESS_SILENT;
    size_t frames = samples.size() / channels;
    double peak = 0.0;
    for (int c = 0; c < channels; c++) {
        // Zeros before the first sample and after the last, so the filter rings out.
        for (size_t f = 0; f < frames + PHASE_TAPS; f++)
            for (int p = 0; p < OVERSAMPLE; p++) {
                double y = 0.0;
                for (int k = 0; k < PHASE_TAPS; k++)
                    if (f >= static_cast<size_t>(k) && f - k < frames)
                        y += interpolation[p][k] * samples[(f - k) * channels + c];
                peak = std::max(peak, std::fabs(y) / 32768.0);
            }
    }
    return peak > 0.0 ? 20.0 * std::log10(peak) : LOUDNESS_SILENT;
}
