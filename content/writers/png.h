#pragma once
// png -- writes a canvas as a PNG file, the format of the desktop icons.
//
// Layout: the 8-byte signature, then chunks (big-endian length, 4-letter type, data,
// CRC-32 of type and data): IHDR (width, height, 8 bits per sample, colour type 6 =
// RGBA, deflate, adaptive filtering, no interlace), one IDAT holding the zlib stream of
// the rows, each row a filter byte 0 (none) followed by red, green, blue and alpha per
// pixel, and an empty IEND. No time or text chunks, so the same canvas always gives the
// same bytes.
#include "content/pictures/canvas.h"
#include "content/writers/qma_writer.h"

constexpr int PNG_SIGNATURE_BYTES = 8;

// The whole file for the canvas; key pixels become fully transparent (alpha 0, and
// black, so the file does not depend on the key colour), all others fully opaque.
Bytes encodePng(const Canvas& c);
