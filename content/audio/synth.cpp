/*
 * Sound is built here as float buffers that callers pass from step to step: a generator fills or
 * sizes one, filters and envelopes reshape it in place, mixing sums several, and the last step
 * turns it into 8-bit samples or WAV bytes. Filter memory starts at zero on each call, so a buffer
 * must be filtered whole, not in pieces. Intermediate values may pass 1, because clamping happens
 * only in the final conversion to integers.
 */
#include "content/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace {

int16_t toS16(float v)
{
    // Clamping comes before the cast because converting an out-of-range double to an integer is
    // undefined: 1.5 gives 49151 and is held at 32767.
    double s = std::round(static_cast<double>(v) * 32767.0);
    return static_cast<int16_t>(std::clamp(s, -32768.0, 32767.0));
}

}  // namespace

float Noise::next()
{
    // Unsigned arithmetic wraps modulo 2^32; reading the result as signed and dividing by 2^31
    // centres it on zero.
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int32_t>(state) / 2147483648.0);
}

double midiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

Wave silence(double seconds, int rate) { return Wave(static_cast<size_t>(seconds * rate + 0.5), 0.0f); }

float harmonics(double phase, const float* amps, int count)
{
    // Dropping whole cycles keeps precision as phase grows and changes nothing, since each
    // harmonic is a whole multiple: 2.25 becomes 0.25.
    double p = 2.0 * PI * (phase - std::floor(phase));
    double sum = 0.0;
    for (int h = 0; h < count; h++)
        if (amps[h] != 0.0f)
            sum += amps[h] * std::sin(p * (h + 1));
    return static_cast<float>(sum);
}

int sawHarmonics(float* amps, int maxCount, double hz, double nyquist)
{
    int count = 0;
    // With hz 3000 and nyquist 10000 this stops after three levels, 0.6, 0.3 and 0.2, as 12000
    // would alias. A fundamental at or above nyquist returns 0.
    while (count < maxCount && hz * (count + 1) < nyquist) {
        amps[count] = static_cast<float>(0.6 / (count + 1));
        count++;
    }
    return count;
}

int squareHarmonics(float* amps, int maxCount, double hz, double nyquist, double duty)
{
    int count = 0;
    while (count < maxCount && hz * (count + 1) < nyquist) {
        int h = count + 1;
        // Levels can be negative and the sign matters to the shape: duty 0.5 gives about 0.38, 0
        // and -0.13.
        amps[count] = static_cast<float>(1.2 * std::sin(PI * h * duty) / (PI * h));
        count++;
    }
    return count;
}

void lowpass(Wave& w, double cutoff, int rate)
{
    double a = 1.0 - std::exp(-2.0 * PI * cutoff / rate);
    double y = 0.0;
    for (float& s : w) {
        y += a * (s - y);
        s = static_cast<float>(y);
    }
}

void highpass(Wave& w, double cutoff, int rate)
{
    double a = 1.0 - std::exp(-2.0 * PI * cutoff / rate);
    double low = 0.0;
    for (float& s : w) {
        low += a * (s - low);
        s = static_cast<float>(s - low);
    }
}

void bandpass(Wave& w, double centre, double q, int rate)
{
    // State-variable filter; the band output peaks at unity gain near the centre.
    double f = 2.0 * std::sin(PI * std::min(centre, rate / 6.0) / rate);
    double damp = 1.0 / q;
    double low = 0.0, band = 0.0;
    for (float& s : w) {
        double high = s - low - damp * band;
        band += f * high;
        low += f * band;
        s = static_cast<float>(band * damp);
    }
}

void envelope(Wave& w, int rate, double attack, double tau)
{
    for (size_t i = 0; i < w.size(); i++) {
        double t = static_cast<double>(i) / rate;
        double g = attack > 0.0 && t < attack ? t / attack : std::exp(-(t - attack) / tau);
        w[i] *= static_cast<float>(g);
    }
}

void fadeOut(Wave& w, int rate, double seconds)
{
    // The last sample becomes exactly 0. A buffer shorter than the fade is faded over its whole
    // length.
    size_t n = std::min(w.size(), static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < n; i++)
        w[w.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

void mixInto(Wave& dst, const Wave& src, int offset, float gain)
{
    // The destination grows to fit but never shrinks. The offset must not be negative, as it is
    // added to an unsigned size.
    if (dst.size() < offset + src.size())
        dst.resize(offset + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); i++)
        dst[offset + i] += src[i] * gain;
}

float peakOf(const Wave& w)
{
    float peak = 0.0f;
    for (float s : w)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

double rmsOf(const Wave& w)
{
    if (w.empty())
        return 0.0;
    double sum = 0.0;
    for (float s : w)
        sum += static_cast<double>(s) * s;
    return std::sqrt(sum / w.size());
}

double loudestRms(const Wave& w, int rate, double window)
{
    size_t n = std::max<size_t>(1, static_cast<size_t>(window * rate));
    if (w.size() <= n)
        return rmsOf(w);
    double sum = 0.0, best = 0.0;
    for (size_t i = 0; i < w.size(); i++) {
        sum += static_cast<double>(w[i]) * w[i];
        // A running sum avoids re-adding the window at each step: the newest square enters and the
        // one n samples back leaves.
        if (i >= n)
            sum -= static_cast<double>(w[i - n]) * w[i - n];
        if (i + 1 >= n)
            best = std::max(best, sum);
    }
    // Rounding in the running sum can leave a tiny negative value, which the square root must not
    // see.
    return std::sqrt(std::max(0.0, best) / n);
}

void scale(Wave& w, float gain)
{
    for (float& s : w)
        s *= gain;
}

Bytes wavBytes(const Wave& w, int rate)
{
    std::vector<int16_t> samples(w.size());
    for (size_t i = 0; i < w.size(); i++)
        samples[i] = toS16(w[i]);
    return wavBytes16(samples, 1, rate);
}

Bytes wavBytes16(const std::vector<int16_t>& samples, int channels, int rate)
{
    uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    Bytes out;
    out.reserve(44 + dataSize);
    for (char c : {'R', 'I', 'F', 'F'})
        out.push_back(static_cast<uint8_t>(c));
    // The RIFF size omits its own first 8 bytes, hence 36 of the 44 header bytes: 200 samples give
    // 400 + 36 = 436.
    putLE32(out, 36 + dataSize);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '})
        out.push_back(static_cast<uint8_t>(c));
    putLE32(out, 16);
    putLE16(out, 1);                                          // PCM
    putLE16(out, static_cast<uint32_t>(channels));
    putLE32(out, static_cast<uint32_t>(rate));
    putLE32(out, static_cast<uint32_t>(rate * channels * 2));  // bytes per second
    putLE16(out, static_cast<uint32_t>(channels * 2));         // bytes per frame
    putLE16(out, 16);                                         // bits per sample
    for (char c : {'d', 'a', 't', 'a'})
        out.push_back(static_cast<uint8_t>(c));
    putLE32(out, dataSize);
    for (int16_t s : samples)
        putLE16(out, static_cast<uint16_t>(s));
    return out;
}

std::vector<int8_t> toS8(const Wave& w)
{
    std::vector<int8_t> out(w.size());
    for (size_t i = 0; i < w.size(); i++) {
        double s = std::round(static_cast<double>(w[i]) * 127.0);
        out[i] = static_cast<int8_t>(std::clamp(s, -128.0, 127.0));
    }
    return out;
}
