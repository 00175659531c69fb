#include "audio/module.h"

#include <cstring>
#include <vector>

namespace {

constexpr int HEADER_BYTES = 1084;
constexpr int PATTERN_BYTES = 1024;
constexpr int ROWS = 64;
constexpr int CHANNELS = 4;
constexpr int ORDER_COUNT_AT = 950;
constexpr int ORDERS_AT = 952;
constexpr int MAX_ORDERS = 128;
constexpr int MAX_ROWS_WALKED = 128 * 64 * 4;   // a guard against malformed jumps

struct RowTiming {
    int speed = 0, tempo = 0;   // 0: unchanged
    int breakRow = -1;          // pattern break: next order, this row
    int jump = -1;              // position jump
    int delay = 0;              // pattern delay: the row lasts this many rows more
    bool unsupported = false;   // a pattern loop: the walk gives up
};

RowTiming readRow(const unsigned char* row)
{
    RowTiming t;
    for (int ch = 0; ch < CHANNELS; ch++) {
        int effect = row[ch * 4 + 2] & 0x0F;
        int param = row[ch * 4 + 3];
        switch (effect) {
        case 0xF:
            // libmodplug reads F01..F20 as speed, higher values as tempo in MOD files.
            if (param > 0x20)
                t.tempo = param;
            else if (param > 0)
                t.speed = param;
            break;
        case 0xD:
            t.breakRow = (param >> 4) * 10 + (param & 0x0F);   // decimal in MOD files
            break;
        case 0xB:
            t.jump = param;
            break;
        case 0xE:
            if ((param >> 4) == 0xE)
                t.delay = param & 0x0F;
            else if ((param >> 4) == 0x6)
                t.unsupported = true;
            break;
        default:
            break;
        }
    }
    return t;
}

bool isFourChannelMod(const unsigned char* data, int length)
{
    if (length < HEADER_BYTES)
        return false;
    for (const char* tag : {"M.K.", "M!K!", "FLT4", "4CHN"})
        if (memcmp(data + 1080, tag, 4) == 0)
            return true;
    return false;
}

}  // namespace

long modPlayFrames(const unsigned char* data, int length, int rate)
{
    if (!data || !isFourChannelMod(data, length) || rate <= 0)
        return 0;
    int orders = data[ORDER_COUNT_AT];
    if (orders < 1 || orders > MAX_ORDERS)
        return 0;
    int patterns = 0;
    for (int o = 0; o < MAX_ORDERS; o++)
        patterns = data[ORDERS_AT + o] + 1 > patterns ? data[ORDERS_AT + o] + 1 : patterns;
    if (HEADER_BYTES + static_cast<long>(patterns) * PATTERN_BYTES > length)
        return 0;

    int speed = 6, tempo = 125;   // ProTracker's start values
    long frames = 0;
    int order = 0, row = 0;
    for (int walked = 0; order < orders; walked++) {
        if (walked > MAX_ROWS_WALKED)
            return 0;
        const unsigned char* at = data + HEADER_BYTES + data[ORDERS_AT + order] * PATTERN_BYTES + row * CHANNELS * 4;
        RowTiming t = readRow(at);
        if (t.unsupported)
            return 0;
        if (t.speed)
            speed = t.speed;
        if (t.tempo)
            tempo = t.tempo;
        long framesPerTick = static_cast<long>(rate) * 5 * 128 / (tempo << 8);
        frames += framesPerTick * speed * (1 + t.delay);
        // With its loop count at 0 libmodplug ignores a jump back, and the break with it.
        bool backward = t.jump >= 0 && t.jump <= order;
        if (!backward && (t.jump >= 0 || t.breakRow >= 0)) {
            order = t.jump >= 0 ? t.jump : order + 1;
            row = t.breakRow >= 0 && t.breakRow < ROWS ? t.breakRow : 0;
        } else if (++row == ROWS) {
            order++;
            row = 0;
        }
    }
    return frames;
}
