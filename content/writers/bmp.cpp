/*
 * Builds the bitmap in memory in file order, headers first and then the rows, with the
 * little-endian helpers of the archive writer. The padded row length is worked out before anything
 * is written, because the header already states the file and image sizes.
 */
#include "content/writers/bmp.h"

namespace {

constexpr uint32_t PIXELS_PER_METRE = 2835;   // 72 dots per inch

// Rounds up to a multiple of 4 by adding 3 and clearing the low two bits: w = 5 gives 15 + 3 = 18,
// cleared to 16, so such a row ends in one zero byte.
size_t rowBytes(int w)
{
    return (size_t(w) * 3 + 3) & ~size_t(3);
}

}  // namespace

Bytes encodeBmp(const Canvas& c)
{
    size_t stride = rowBytes(c.w);
    size_t imageSize = stride * size_t(c.h);
    Bytes out;
    out.reserve(BMP_HEADER_BYTES + imageSize);
    out.push_back('B');
    out.push_back('M');
    putLE32(out, uint32_t(BMP_HEADER_BYTES + imageSize));
    putLE32(out, 0);
    putLE32(out, BMP_HEADER_BYTES);
    putLE32(out, 40);
    putLE32(out, uint32_t(c.w));
    putLE32(out, uint32_t(c.h));
    putLE16(out, 1);
    putLE16(out, 24);
    putLE32(out, 0);
    putLE32(out, uint32_t(imageSize));
    putLE32(out, PIXELS_PER_METRE);
    putLE32(out, PIXELS_PER_METRE);
    putLE32(out, 0);
    putLE32(out, 0);
    for (int y = c.h - 1; y >= 0; y--) {
        const Rgb* row = &c.px[size_t(y) * size_t(c.w)];
        for (int x = 0; x < c.w; x++) {
            out.push_back(row[x].b);
            out.push_back(row[x].g);
            out.push_back(row[x].r);
        }
        for (size_t pad = size_t(c.w) * 3; pad < stride; pad++)
            out.push_back(0);
    }
    return out;
}
