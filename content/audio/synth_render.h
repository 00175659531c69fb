#pragma once
// synth_render -- renders effects and modules the way the game plays them, and
// measures the result: level, clipping and the longest silence.
#include <libmodplug/modplug.h>

#include <cstdint>
#include <vector>

constexpr int RENDER_RATE = 22050;
constexpr int RENDER_CHANNELS = 2;
constexpr int RENDER_BUFFER_BYTES = 4096;   // one device buffer: 1024 stereo frames

struct RenderStats {
    double seconds;       // length of the rendered audio
    double peakDb;        // highest absolute sample, dB below full scale
    double rmsDb;         // RMS over the whole render, dB below full scale
    long clipped;         // samples at the 16-bit limits
    double clippedShare;  // clipped / all samples
    double longestGap;    // longest run of silence in seconds (50 ms windows under -60 dB)
};

// Plays module through the music player (MP_PlayMusic, then MP_HookMusic once per
// device buffer, as the audio thread would) at full volume until the play ends or
// maxSeconds have been rendered. Returns interleaved stereo samples. The audio device
// must be open (MP_OpenAudio) and paused, so that only these calls run the hook.
std::vector<int16_t> renderThroughPlayer(ModPlugFile* module, int loops, double maxSeconds);
// How a loop joins: the longest run of silence (every sample under -60 dB) within
// 250 ms of the join frame, and the level of the quietest 25 ms within 100 ms of the
// join against the quieter of the seconds before and after (in dB, negative).
struct JoinStats {
    double silenceMs;
    double dipDb;
};
JoinStats measureJoin(const std::vector<int16_t>& samples, int channels, int rate, long joinFrame);
// How bright a render is: the level above hz (a fourth-order Butterworth high-pass of
// the mono mix) against the whole, in dB.
double brightnessDb(const std::vector<int16_t>& samples, int channels, int rate, double hz);
// The median of the levels of successive windows of the given length, in dB below
// full scale: how loud music sounds most of the time.
double medianLevelDb(const std::vector<int16_t>& samples, int channels, int rate, double window);
RenderStats measure(const std::vector<int16_t>& samples, int channels, int rate);
