#pragma once
// modwriter -- builds ProTracker "M.K." modules: four channels, 31 sample slots,
// 64-row patterns.
//
// File layout (all words big-endian):
//   0     20       song title, NUL-padded
//   20    31*30    sample headers: 22 name, 2 length in words, 1 finetune (low nibble),
//                  1 volume 0..64, 2 loop start in words, 2 loop length in words (1 = none)
//   950   1        song length (orders used, 1..128)
//   951   1        restart position (127: none, as ProTracker writes it)
//   952   128      order table (pattern numbers)
//   1080  4        "M.K."
//   1084  1024*n   patterns: 64 rows x 4 channels x 4 bytes
//                  byte 0: sample high nibble | period bits 8..11
//                  byte 1: period bits 0..7
//                  byte 2: sample low nibble << 4 | effect
//                  byte 3: effect parameter
//   then each sample's signed 8-bit data, in slot order.
#include "content/writers/qma_writer.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int MOD_CHANNELS = 4;
constexpr int MOD_ROWS = 64;
constexpr int MOD_SAMPLES = 31;
constexpr int MOD_MAX_ORDERS = 128;
constexpr int MOD_NOTES = 36;          // C-1 .. B-3, the ProTracker range
constexpr int MOD_NOTE_C2 = 12;        // note index of C-2, period 428
constexpr int MOD_MAX_SAMPLE_BYTES = 131070;

// Effects used by the composer (ProTracker numbering).
enum {
    FX_ARPEGGIO = 0x0, FX_PORTA_UP = 0x1, FX_PORTA_DOWN = 0x2, FX_VIBRATO = 0x4,
    FX_VOLSLIDE = 0xA, FX_JUMP = 0xB, FX_VOLUME = 0xC, FX_BREAK = 0xD, FX_EXTENDED = 0xE,
    FX_SPEED = 0xF
};

struct ModCell {
    int note = -1;     // 0..35 (C-1..B-3), -1 for none
    int sample = 0;    // 1..31, 0 for none
    int effect = 0;
    int param = 0;
};

struct ModPattern {
    ModCell cells[MOD_ROWS][MOD_CHANNELS];
};

struct ModSample {
    std::string name;              // up to 22 characters
    std::vector<int8_t> data;      // even length, at most MOD_MAX_SAMPLE_BYTES
    int volume = 64;               // 0..64
    int finetune = 0;              // -8..7
    int loopStart = 0;             // in bytes, even
    int loopLength = 0;            // in bytes, even; 0 for a one-shot sample
};

struct ModSong {
    std::string title;                 // up to 20 characters
    ModSample samples[MOD_SAMPLES];    // slot i is sample number i + 1
    std::vector<ModPattern> patterns;
    std::vector<int> orders;           // pattern numbers, 1..128 entries
};

int modPeriod(int note);   // ProTracker period of note 0..35 at finetune 0
// The whole module file. Aborts on a malformed song (a generator bug): bad note,
// sample, effect, loop or length.
Bytes modBytes(const ModSong& song);
