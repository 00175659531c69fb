/*
 * Turns a canvas into a PNG held in memory. The pixels are flattened into RGBA rows, zlib packs
 * them as one stream, and each part is framed as a chunk with its length and checksum. Chunks are
 * appended in the order the format demands, so the sequence of putChunk calls must stay as it is.
 */
#include "content/writers/png.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint8_t signature[PNG_SIGNATURE_BYTES] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint8_t COLOUR_RGBA = 6;
constexpr uint8_t FILTER_NONE = 0;

// Most significant byte first, the reverse of putLE32: 258 becomes 0, 0, 1, 2.
void putBE32(Bytes& out, uint32_t value)
{
    out.push_back(uint8_t(value >> 24));
    out.push_back(uint8_t(value >> 16));
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

// The CRC covers the type and the data, not the length.
void putChunk(Bytes& out, const char* type, const Bytes& data)
{
    putBE32(out, uint32_t(data.size()));
    // Remembers where the type starts, so one CRC pass can cover type and data while leaving out
    // the length just written.
    size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + typeAt, uInt(out.size() - typeAt));
    putBE32(out, uint32_t(crc));
}

Bytes rawRows(const Canvas& c)
{
    Bytes raw;
    // One filter byte plus four bytes per pixel in each row: a 16x16 picture takes 16 * 65 = 1040
    // bytes.
    raw.reserve(size_t(c.h) * (1 + size_t(c.w) * 4));
    for (int y = 0; y < c.h; y++) {
        raw.push_back(FILTER_NONE);
        for (int x = 0; x < c.w; x++) {
            Rgb p = c.px[size_t(y) * size_t(c.w) + size_t(x)];
            bool clear = p == KEY_MAGENTA;
            raw.push_back(clear ? 0 : p.r);
            raw.push_back(clear ? 0 : p.g);
            raw.push_back(clear ? 0 : p.b);
            raw.push_back(clear ? 0 : 255);
        }
    }
    return raw;
}

}  // namespace

Bytes encodePng(const Canvas& c)
{
    Bytes out(signature, signature + PNG_SIGNATURE_BYTES);

    Bytes header;
    putBE32(header, uint32_t(c.w));
    putBE32(header, uint32_t(c.h));
    header.push_back(8);
    header.push_back(COLOUR_RGBA);
    header.push_back(0);   // deflate
    header.push_back(0);   // adaptive filtering, here always "none"
    header.push_back(0);   // no interlace
    putChunk(out, "IHDR", header);

    Bytes raw = rawRows(c);
    // compressBound gives the worst case, so the buffer is large enough for any outcome. compress2
    // then overwrites packedSize with the real length, and packed must be cut to it before it
    // becomes a chunk.
    uLongf packedSize = compressBound(uLong(raw.size()));
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
        // Only a lack of memory gets here; the generator cannot go on without the picture.
        fprintf(stderr, "png: zlib could not pack a %dx%d picture\n", c.w, c.h);
        abort();
    }
    packed.resize(packedSize);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", Bytes());
    return out;
}
