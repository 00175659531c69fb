/*
 * Turns a module into 16-bit samples by driving the game's own player by hand, then reduces such
 * samples to figures in decibels. The measuring functions are independent of the renderer: they
 * take interleaved samples with a channel count and rate, keep no state between calls, and share
 * one decibel scale with full scale at 0. Only the renderer touches the global player, which it
 * leaves without hook or module when it returns.
 */
#include "content/audio/synth_render.h"

#include "audio/music.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

constexpr double SILENCE_DB = -60.0;
constexpr double GAP_WINDOW = 0.05;

// Zero has no logarithm, so digital silence is reported as -120 dB rather than minus infinity.
// Half of full scale, 0.5, gives about -6 dB.
double toDb(double value) { return value > 0.0 ? 20.0 * std::log10(value) : -120.0; }

}  // namespace

std::vector<int16_t> renderThroughPlayer(ModPlugFile* module, int loops, double maxSeconds)
{
    std::vector<int16_t> out;
    // Counted in single samples, not frames. Truncating before multiplying by the channels keeps
    // the cut on a frame boundary, so left and right stay paired.
    size_t limit = static_cast<size_t>(maxSeconds * RENDER_RATE) * RENDER_CHANNELS;
    MP_VolumeMusic(MP_MAX_VOLUME);
    MP_PlayMusic(module, loops);
    int16_t buffer[RENDER_BUFFER_BYTES / 2];
    while (MP_PlayingMusic() && out.size() < limit) {
        // The audio thread hands the hook a buffer of silence.
        memset(buffer, 0, sizeof buffer);
        MP_HookMusic(module, reinterpret_cast<Uint8*>(buffer), RENDER_BUFFER_BYTES);
        // The last buffer is usually longer than what is left of the limit, so only the part that
        // fits is kept.
        size_t take = std::min<size_t>(std::size(buffer), limit - out.size());
        out.insert(out.end(), buffer, buffer + take);
    }
    // A play cut off by maxSeconds is still running here. Clearing the hook and then the player's
    // module pointer stops a later callback from rendering this module.
    Mix_HookMusic(nullptr, nullptr);
    mp_music = nullptr;
    return out;
}

RenderStats measure(const std::vector<int16_t>& samples, int channels, int rate)
{
    RenderStats s{};
    size_t frames = samples.size() / channels;
    s.seconds = static_cast<double>(frames) / rate;
    int peak = 0;
    double sum = 0.0;
    for (int16_t v : samples) {
        int a = std::abs(static_cast<int>(v));
        peak = std::max(peak, a);
        sum += static_cast<double>(v) * v;
        if (v >= 32767 || v <= -32768)
            s.clipped++;
    }
    // Dividing by 32768 makes -32768 exactly 0 dB, while 32767 falls a hair below.
    s.peakDb = toDb(peak / 32768.0);
    s.rmsDb = samples.empty() ? -120.0 : toDb(std::sqrt(sum / samples.size()) / 32768.0);
    s.clippedShare = samples.empty() ? 0.0 : static_cast<double>(s.clipped) / samples.size();

    size_t window = static_cast<size_t>(GAP_WINDOW * rate) * channels;
    double run = 0.0;
    // Windows don't overlap, and a trailing part shorter than one is ignored. Silence is therefore
    // counted in steps of 50 ms: a gap of 120 ms shows as 50 or 100 ms, depending on where it
    // starts.
    for (size_t start = 0; start + window <= samples.size(); start += window) {
        double w = 0.0;
        for (size_t i = start; i < start + window; i++)
            w += static_cast<double>(samples[i]) * samples[i];
        if (toDb(std::sqrt(w / window) / 32768.0) < SILENCE_DB) {
            run += GAP_WINDOW;
            s.longestGap = std::max(s.longestGap, run);
        } else {
            run = 0.0;
        }
    }
    return s;
}

JoinStats measureJoin(const std::vector<int16_t>& samples, int channels, int rate, long joinFrame)
{
    long frames = static_cast<long>(samples.size()) / channels;
    // Takes frames, not samples. Both ends are clamped to the render, and a range with nothing
    // left in it counts as level 0.
    auto rms = [&](long from, long count) {
        from = std::clamp(from, 0L, frames);
        long to = std::clamp(from + count, 0L, frames);
        double sum = 0.0;
        for (long i = from * channels; i < to * channels; i++)
            sum += static_cast<double>(samples[i]) * samples[i];
        return to > from ? std::sqrt(sum / ((to - from) * channels)) : 0.0;
    };
    JoinStats j{};
    long reach = rate / 4, run = 0, longest = 0;
    // -60 dB is a thousandth of full scale, so the limit is 32 after truncation. A frame is silent
    // only if every channel stays within it.
    int quiet = static_cast<int>(32768.0 * std::pow(10.0, SILENCE_DB / 20.0));
    for (long f = std::max(0L, joinFrame - reach); f < std::min(frames, joinFrame + reach); f++) {
        bool silent = true;
        for (int c = 0; c < channels; c++)
            silent = silent && std::abs(static_cast<int>(samples[f * channels + c])) <= quiet;
        run = silent ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    j.silenceMs = 1000.0 * longest / rate;
    // The quietest 25 ms near the join against the level of the second on either side.
    long window = rate / 40, near = rate / 10, step = rate / 200;
    double lowest = 1e9;
    for (long f = joinFrame - near; f + window <= joinFrame + near; f += step)
        lowest = std::min(lowest, rms(f, window));
    // Both reference seconds start 100 ms away from the join, so the dip being measured doesn't
    // lower its own reference. A lowest level of 100 against 1000 gives -20 dB.
    double reference = std::min(rms(joinFrame - near - rate, rate), rms(joinFrame + near, rate));
    j.dipDb = toDb(lowest / 32768.0) - toDb(reference / 32768.0);
    return j;
}

double brightnessDb(const std::vector<int16_t>& samples, int channels, int rate, double hz)
{
    // Two cascaded second-order Butterworth high-pass sections (bilinear transform).
    double k = std::tan(3.14159265358979323846 * hz / rate);
    double q[2] = {0.5411961, 1.3065630};   // the fourth-order Butterworth pole pair Qs, as 1/Q
    double all = 0.0, high = 0.0;
    double x1[2] = {}, x2[2] = {}, y1[2] = {}, y2[2] = {};
    size_t frames = samples.size() / channels;
    for (size_t f = 0; f < frames; f++) {
        double x = 0.0;
        for (int c = 0; c < channels; c++)
            x += samples[f * channels + c];
        x /= channels;
        all += x * x;
        // The output of the first section is the input of the second, and each keeps its own two
        // past inputs and outputs.
        for (int s = 0; s < 2; s++) {
            double norm = 1.0 / (1.0 + k * q[s] + k * k);
            double y = norm * (x - 2.0 * x1[s] + x2[s]) - norm * (2.0 * (k * k - 1.0) * y1[s] + (1.0 - k * q[s] + k * k) * y2[s]);
            x2[s] = x1[s];
            x1[s] = x;
            y2[s] = y1[s];
            y1[s] = y;
            x = y;
        }
        high += x * x;
    }
    // These are sums of squares, hence 10 and not 20 times the logarithm. The floor of 1e-12 keeps
    // the result finite when nothing passes the filter.
    return all > 0.0 ? 10.0 * std::log10(std::max(high, 1e-12) / all) : -120.0;
}

double medianLevelDb(const std::vector<int16_t>& samples, int channels, int rate, double window)
{
    size_t n = static_cast<size_t>(window * rate) * channels;
    std::vector<double> levels;
    // The test for n > 0 matters because a window shorter than one frame would never advance.
    for (size_t at = 0; n > 0 && at + n <= samples.size(); at += n) {
        double sum = 0.0;
        for (size_t i = at; i < at + n; i++)
            sum += static_cast<double>(samples[i]) * samples[i];
        levels.push_back(toDb(std::sqrt(sum / n) / 32768.0));
    }
    if (levels.empty())
        return -120.0;
    // Only the middle element needs its sorted place. With an even count this takes the upper of
    // the two middle levels, the third lowest of four.
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    return levels[levels.size() / 2];
}
