#include "scenes/sprites.h"

#include "audio/sound.h"
#include "game/gameloop.h"
#include "game/savegame.h"
#include "gfx/gfx_sdl.h"
#include "menu/menu.h"

#include <cstdlib>
#include <iterator>

Strip blocks[SPRITE_SETS];
Strip lionBlocks;
Strip totemBlocks;
Strip sunBlocks;
Strip optionsBlocks;
Strip birdsBlocks[SPRITE_SETS];
Strip flowersBlocks[SPRITE_SETS];
Strip butterflyBlocks;

int curBlock, curBirdsBlock, curFlowersBlock;

namespace {

struct StripRow {
    Strip* slot;
    const char* name;
    int cellW, cellH;
    int keyed;
};
// Cut in this order; freed in the shut-down order below.
constexpr StripRow strips[] = {
    // slot               picture         w   h   keyed
    { &blocks[0],        "fruitanim",    16, 16, 1 },
    { &blocks[1],        "fruitanim2",   16, 16, 1 },
    { &lionBlocks,       "lionanim",     32, 32, 1 },
    { &totemBlocks,      "totem",        32, 48, 0 },
    { &sunBlocks,        "sunanim",      64, 64, 0 },
    { &optionsBlocks,    "options_vert", 32, 32, 1 },
    { &birdsBlocks[0],   "birds",        16, 16, 1 },
    { &birdsBlocks[1],   "birds2",       16, 16, 1 },
    { &flowersBlocks[0], "flowers",      16, 16, 1 },
    { &flowersBlocks[1], "flowers2",     16, 16, 1 },
    { &butterflyBlocks,  "butterfly",    16, 16, 1 },
};
static_assert(std::size(strips) == 11);

Strip* const freeOrder[] = {
    &blocks[0], &blocks[1], &optionsBlocks, &lionBlocks, &totemBlocks, &sunBlocks,
    &birdsBlocks[0], &birdsBlocks[1], &flowersBlocks[0], &flowersBlocks[1], &butterflyBlocks,
};
// Catches a strip added to one table but not to the other; it compares the counts only, not the
// entries.
static_assert(std::size(freeOrder) == std::size(strips));

}  // namespace

Strip initBlocks(const char* name, int cellW, int cellH, int keyed)
{
    SDL_Surface* picture = loadGFX(name, 0, 0, 0, 0);
    Strip strip = cutBlocks(picture, cellW, cellH, keyed);
    freeSurface(picture);
    return strip;
}

Strip cutBlocks(SDL_Surface* picture, int cellW, int cellH, int keyed)
{
    int columns = cellW > 0 ? picture->w / cellW : 0;
    int rows = cellH > 0 ? picture->h / cellH : 0;
    if (columns <= 0 || rows <= 0)
        columns = rows = 0;
    Strip strip = static_cast<Strip>(calloc(size_t(columns * rows + 1), sizeof(SDL_Surface*)));
    for (int row = 0; row < rows; row++) {
        for (int column = 0; column < columns; column++) {
            SDL_Surface* cell = createImage(cellW, cellH, keyed);
            SDL_Rect from = { Sint16(column * cellW), Sint16(row * cellH), Uint16(cellW), Uint16(cellH) };
            SDL_Rect to = { 0, 0, 0, 0 };
            blitSurface(picture, &from, cell, &to);
            if (keyed)
                setColorKey(cell);
            // Frames are drawn every frame and never written after this.
            prepareKeyedFrame(cell);
            strip[row * columns + column] = cell;
        }
    }
    return strip;
}

int stripLength(Strip strip)
{
    int n = 0;
    while (strip && strip[n])
        n++;
    return n;
}

SDL_Surface* stripFrame(Strip strip, int index)
{
    if (!strip || index < 0)
        return nullptr;
    // Walk to the frame so an index past a short strip's end meets the null slot first.
    for (int i = 0; i < index; i++)
        if (!strip[i])
            return nullptr;
    // An index equal to the length also gets here and returns the end mark itself, which is null.
    return strip[index];
}

void freeBlocks(Strip strip)
{
    if (!strip)
        return;
    for (int i = 0; strip[i]; i++) {
        freeSurface(strip[i]);
        strip[i] = nullptr;
    }
    free(strip);
}

void freeStrips()
{
    for (Strip* slot : freeOrder) {
        freeBlocks(*slot);
        *slot = nullptr;
    }
}

void initStuff()
{
    resetGameFlags();
    resetScroller();
    for (const StripRow& s : strips)
        *s.slot = initBlocks(s.name, s.cellW, s.cellH, s.keyed);
    loadSFX();
    saved = 0;   // none until the title menu reads the file
}
