/*
 * Turns a ModSong into the bytes of a module file, appending strictly in file order because no
 * offsets are kept or patched afterwards. modBytes checks the title, the order list and the
 * pattern count before it writes anything; sample headers and cells are checked as they are
 * reached. A broken rule goes to fail, which ends the process, so a caller never receives a
 * half-written module. Pitches come from one period table, which putCell and modPeriod share.
 */
#include "content/audio/modwriter.h"

#include <cstdio>
#include <cstdlib>

namespace {

// ProTracker's finetune-0 periods for C-1 .. B-3.
constexpr int periods[MOD_NOTES] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

[[noreturn]] void fail(const std::string& title, const char* what)
{
    fprintf(stderr, "modwriter: %s: %s\n", title.c_str(), what);
    abort();
}

void putBE16(Bytes& out, int value)
{
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}

// Writes exactly size bytes: shorter text is padded with NULs and longer text is cut, so the
// fields behind it keep their offsets. Text that fills the field has no terminator.
void putText(Bytes& out, const std::string& text, size_t size)
{
    for (size_t i = 0; i < size; i++)
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

void checkSample(const std::string& title, const ModSample& s)
{
    // Lengths are stored in two-byte words, so an odd size has no encoding; the maximum of 131070
    // bytes is 65535 words, the largest value putBE16 can hold.
    if (s.name.size() > 22 || s.data.size() % 2 || s.data.size() > MOD_MAX_SAMPLE_BYTES)
        fail(title, "sample name or length");
    if (s.volume < 0 || s.volume > 64 || s.finetune < -8 || s.finetune > 7)
        fail(title, "sample volume or finetune");
    if (s.loopLength && (s.loopStart % 2 || s.loopLength % 2 || s.loopLength < 2 ||
                         s.loopStart + s.loopLength > static_cast<int>(s.data.size())))
        fail(title, "sample loop");
}

void putCell(Bytes& out, const std::string& title, const ModCell& c)
{
    if (c.note < -1 || c.note >= MOD_NOTES || c.sample < 0 || c.sample > MOD_SAMPLES ||
        c.effect < 0 || c.effect > 15 || c.param < 0 || c.param > 255)
        fail(title, "pattern cell");
    // Note 12 with sample 17, effect 0xC and parameter 0x40 has period 428 (0x1AC) and becomes
    // 0x11 0xAC 0x1C 0x40, the sample number being split over the first and third bytes. An empty
    // note is written as period 0.
    int period = c.note >= 0 ? periods[c.note] : 0;
    out.push_back(static_cast<uint8_t>((c.sample & 0xF0) | (period >> 8)));
    out.push_back(static_cast<uint8_t>(period & 0xFF));
    out.push_back(static_cast<uint8_t>(((c.sample & 0x0F) << 4) | c.effect));
    out.push_back(static_cast<uint8_t>(c.param));
}

}  // namespace

int modPeriod(int note) { return note >= 0 && note < MOD_NOTES ? periods[note] : 0; }

Bytes modBytes(const ModSong& song)
{
    if (song.title.size() > 20)
        fail(song.title, "title too long");
    if (song.orders.empty() || song.orders.size() > MOD_MAX_ORDERS)
        fail(song.title, "order count");
    int highest = -1;
    for (int o : song.orders) {
        if (o < 0 || o >= static_cast<int>(song.patterns.size()))
            fail(song.title, "order names a missing pattern");
        highest = o > highest ? o : highest;
    }
    // Players count the stored patterns from the highest order, so none may be unused.
    if (highest + 1 != static_cast<int>(song.patterns.size()))
        fail(song.title, "a pattern above the highest order");

    Bytes out;
    putText(out, song.title, 20);
    for (const ModSample& s : song.samples) {
        checkSample(song.title, s);
        putText(out, s.name, 22);
        putBE16(out, static_cast<int>(s.data.size() / 2));
        // Keeps the low four bits of the two's complement value: -1 becomes 15 and -8 becomes 8.
        out.push_back(static_cast<uint8_t>(s.finetune & 0x0F));
        out.push_back(static_cast<uint8_t>(s.volume));
        putBE16(out, s.loopLength ? s.loopStart / 2 : 0);
        putBE16(out, s.loopLength ? s.loopLength / 2 : 1);
    }
    out.push_back(static_cast<uint8_t>(song.orders.size()));
    out.push_back(127);
    for (int i = 0; i < MOD_MAX_ORDERS; i++)
        out.push_back(i < static_cast<int>(song.orders.size()) ? static_cast<uint8_t>(song.orders[i]) : 0);
    for (char c : {'M', '.', 'K', '.'})
        out.push_back(static_cast<uint8_t>(c));
    for (const ModPattern& p : song.patterns)
        for (int row = 0; row < MOD_ROWS; row++)
            for (int ch = 0; ch < MOD_CHANNELS; ch++)
                putCell(out, song.title, p.cells[row][ch]);
    // The headers hold lengths but no positions, so a reader finds each sample by adding up the
    // lengths before it; this loop must walk the slots in the same order as the header loop.
    for (const ModSample& s : song.samples)
        for (int8_t v : s.data)
            out.push_back(static_cast<uint8_t>(v));
    return out;
}
