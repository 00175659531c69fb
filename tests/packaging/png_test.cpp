// The PNG writer and the desktop icons it writes: files that a strict reader decodes
// back to the canvas (chunk CRCs, header, zlib stream, row filters), and icons whose
// corners are clear and whose middle shows the lion's face pixel for pixel.
#include "content/pictures/hud_art.h"
#include "content/pictures/icon_art.h"
#include "content/writers/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

namespace {

struct Rgba { uint8_t r, g, b, a; };

struct Decoded {
    std::string error;   // empty when the file decoded
    int w = 0, h = 0;
    std::vector<Rgba> px;
    std::vector<std::string> chunks;   // chunk types in file order
};

Decoded failed(const std::string& why)
{
    Decoded d;
    d.error = why;
    return d;
}

uint32_t be32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// A reader written from the format's description, independent of the writer: it checks
// every CRC, accepts only 8-bit RGBA without interlace, and undoes filter type 0.
Decoded decodePng(const Bytes& file)
{
    Decoded d;
    const uint8_t sig[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (file.size() < 8 || memcmp(file.data(), sig, 8) != 0)
        return failed("bad signature");
    Bytes packed;
    size_t at = 8;
    while (at + 12 <= file.size()) {
        uint32_t len = be32(file, at);
        if (at + 12 + len > file.size())
            return failed("chunk runs past the end");
        std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        uLong crc = crc32(crc32(0L, Z_NULL, 0), &file[at + 4], len + 4);
        if (crc != be32(file, at + 8 + len))
            return failed("bad CRC in " + type);
        d.chunks.push_back(type);
        const uint8_t* data = &file[at + 8];
        if (type == "IHDR") {
            if (len != 13)
                return failed("IHDR size");
            Bytes h(data, data + 13);
            d.w = int(be32(h, 0));
            d.h = int(be32(h, 4));
            if (h[8] != 8 || h[9] != 6 || h[10] != 0 || h[11] != 0 || h[12] != 0)
                return failed("not 8-bit RGBA without interlace");
        } else if (type == "IDAT") {
            packed.insert(packed.end(), data, data + len);
        }
        at += 12 + len;
    }
    if (at != file.size())
        return failed("bytes after the last chunk");
    size_t stride = 1 + size_t(d.w) * 4;
    uLongf rawSize = uLongf(stride * size_t(d.h));
    Bytes raw(rawSize + 1);
    uLongf got = uLongf(raw.size());
    if (uncompress(raw.data(), &got, packed.data(), uLong(packed.size())) != Z_OK || got != rawSize)
        return failed("IDAT does not inflate to the rows");
    for (int y = 0; y < d.h; y++) {
        if (raw[size_t(y) * stride] != 0)
            return failed("row filter other than none");
        for (int x = 0; x < d.w; x++) {
            const uint8_t* p = &raw[size_t(y) * stride + 1 + size_t(x) * 4];
            d.px.push_back({p[0], p[1], p[2], p[3]});
        }
    }
    return d;
}

TEST(PngWriter, DecodesBackToTheCanvasWithKeyPixelsClear)
{
    // Odd sizes, so a row-length or stride slip shows; the key in a corner and inside.
    Canvas c = makeCanvas(5, 3, Rgb{10, 20, 30});
    plot(c, 0, 0, KEY_MAGENTA);
    plot(c, 2, 1, KEY_MAGENTA);
    plot(c, 4, 2, Rgb{255, 254, 1});
    plot(c, 1, 2, Rgb{0, 0, 0});
    Decoded d = decodePng(encodePng(c));
    ASSERT_EQ(d.error, "");
    ASSERT_EQ(d.w, 5);
    ASSERT_EQ(d.h, 3);
    EXPECT_EQ(d.chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) {
            Rgb want = pixelAt(c, x, y);
            Rgba got = d.px[size_t(y) * 5 + size_t(x)];
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            if (want == KEY_MAGENTA) {
                EXPECT_EQ(got.a, 0);
                EXPECT_EQ(got.r | got.g | got.b, 0);   // no trace of the key colour
            } else {
                EXPECT_EQ(got.a, 255);
                EXPECT_EQ(got.r, want.r);
                EXPECT_EQ(got.g, want.g);
                EXPECT_EQ(got.b, want.b);
            }
        }
}

TEST(PngWriter, LargePictureSurvivesPacking)
{
    // Noise compresses badly: the packed stream is bigger than a guess would allow.
    Canvas c = makeCanvas(300, 7, Rgb{0, 0, 0});
    Rng rng = makeRng(7);
    for (Rgb& p : c.px)
        p = Rgb{uint8_t(rngNext(rng)), uint8_t(rngNext(rng)), uint8_t(rngNext(rng))};
    Decoded d = decodePng(encodePng(c));
    ASSERT_EQ(d.error, "");
    ASSERT_EQ(d.px.size(), c.px.size());
    for (size_t i = 0; i < c.px.size(); i++)
        ASSERT_TRUE(d.px[i].r == c.px[i].r && d.px[i].g == c.px[i].g && d.px[i].b == c.px[i].b) << i;
}

TEST(Icon, EverySizeIsFramedWithClearCornersAndDecodes)
{
    for (int size : ICON_SIZES) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        Canvas icon = iconPicture(size);
        ASSERT_EQ(icon.w, size);
        ASSERT_EQ(icon.h, size);
        // Rounded: the very corners are clear, the middle of every edge is frame.
        EXPECT_EQ(pixelAt(icon, 0, 0), KEY_MAGENTA);
        EXPECT_EQ(pixelAt(icon, size - 1, size - 1), KEY_MAGENTA);
        EXPECT_TRUE(isInk(icon, size / 2, 0));
        EXPECT_TRUE(isInk(icon, 0, size / 2));
        EXPECT_TRUE(isInk(icon, size - 1, size / 2));
        EXPECT_TRUE(isInk(icon, size / 2, size - 1));
        // Nothing inside the frame is left clear.
        for (int y = size / 4; y < size * 3 / 4; y++)
            for (int x = size / 4; x < size * 3 / 4; x++)
                ASSERT_TRUE(isInk(icon, x, y)) << x << "," << y;
        Decoded d = decodePng(encodePng(icon));
        EXPECT_EQ(d.error, "");
        EXPECT_EQ(d.w, size);
    }
}

TEST(Icon, ShowsTheLivesFaceEnlargedByAWholeFactor)
{
    // Every face pixel of the lives icon appears as a solid factor x factor block,
    // centred: the same art, never resampled.
    Canvas face = kittyPicture();
    int x0 = face.w, y0 = face.h, x1 = -1, y1 = -1;
    for (int y = 0; y < face.h; y++)
        for (int x = 0; x < face.w; x++)
            if (isInk(face, x, y)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    const int fw = x1 - x0 + 1, fh = y1 - y0 + 1;
    struct Case { int size, factor; };
    const Case cases[] = {{16, 1}, {32, 2}, {48, 3}, {64, 3}, {128, 7}, {256, 14}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "size " << k.size);
        Canvas icon = iconPicture(k.size);
        int ox = (k.size - fw * k.factor) / 2, oy = (k.size - fh * k.factor) / 2;
        int matched = 0;
        for (int y = 0; y < fh; y++)
            for (int x = 0; x < fw; x++) {
                if (!isInk(face, x0 + x, y0 + y))
                    continue;
                Rgb want = pixelAt(face, x0 + x, y0 + y);
                for (int by = 0; by < k.factor; by++)
                    for (int bx = 0; bx < k.factor; bx++)
                        ASSERT_EQ(pixelAt(icon, ox + x * k.factor + bx, oy + y * k.factor + by), want)
                            << "face pixel " << x << "," << y;
                matched++;
            }
        EXPECT_GT(matched, fw * fh / 2);
    }
}

}  // namespace
