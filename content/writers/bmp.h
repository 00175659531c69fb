#pragma once
// bmp -- writes a canvas as a Windows bitmap file, the picture format of the graphics
// archive.
//
// Layout: a 14-byte file header ("BM", file size, two reserved words, offset of the
// pixels = 54), a 40-byte info header (width, height > 0 so rows run bottom-up, one
// plane, 24 bits per pixel, no compression, image size, 2835 pixels per metre both
// ways, no palette), then the rows from the bottom, each pixel blue, green, red, each
// row padded with zeros to a multiple of 4 bytes. All values little-endian.
#include "content/pictures/canvas.h"
#include "content/writers/qma_writer.h"

constexpr int BMP_HEADER_BYTES = 54;

// The whole file for the canvas; key pixels are written as exact magenta.
Bytes encodeBmp(const Canvas& c);
