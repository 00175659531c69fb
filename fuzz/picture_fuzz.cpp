// Pictures as the game loads and cuts them: the input's first byte picks the key and
// the cell size, the rest is a BMP stored in data/gfx.qma and loaded with loadGFX, then
// cut into a font (createFont, drawn with) and into a strip as the scene set-up cuts
// its sheets. A picture loadGFX refuses ends through error(), a clean result.
#include "assets/winqma.h"
#include "fuzz/fuzz_support.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "scenes/sprites.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct Cell {
    int w, h;
};
// The font cells and the strips' cell sizes.
constexpr Cell cells[] = {{8, 8}, {16, 16}, {32, 32}, {32, 48}, {64, 64}, {1, 1}, {320, 240}, {7, 13}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    enterScratchFolder();
    openDummyVideo();
    int keyed = data[0] & 1;
    const Cell& cell = cells[(data[0] >> 1) & 7];
    std::vector<uint8_t> bmp(data + 1, data + size);
    std::vector<uint8_t> archive = packArchive({{"pic.bmp", bmp}});
    writeInput("data/gfx.qma", archive.data(), archive.size());
    closeArchives();
    openArchives();

    SDL_Surface* picture = nullptr;
    catchFatal([&] { picture = loadGFX("pic", keyed, 255, 0, 255); });
    remove("fuu.xxx");   // the dump of a refused picture
    if (!picture)
        return 0;
    expect(picture->format->BitsPerPixel == screen->format->BitsPerPixel, "pictures come in the screen's format");
    // Tiny cells on a big picture only repeat the same cut many thousand times.
    long cellCount = long(picture->w / cell.w) * (picture->h / cell.h);
    if (cellCount > 2048) {
        freeSurface(picture);
        return 0;
    }
    if (picture->w >= cell.w && picture->h >= cell.h) {
        Font glyphs = createFont(picture, cell.w, cell.h);
        drawTextAt(screen, "SCORE 0123", 3, 5, glyphs);
        drawNumberAt(screen, 4711, 100, 100, 6, 1, glyphs);
        for (int k = 0; glyphs[k]; k++)
            freeSurface(glyphs[k]);
        free(glyphs);
    }
    Strip strip = cutBlocks(picture, cell.w, cell.h, keyed);
    for (int k = 0; strip[k]; k++)
        blitImage(strip[k], k % 320, 17, screen);
    freeBlocks(strip);
    freeSurface(picture);
    closeArchives();
    return 0;
}
