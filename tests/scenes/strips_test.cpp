// The strip cutter on small hand-made pictures, and the game's own strips checked
// against the pictures they were cut from.
#include "gfx/gfx_sdl.h"
#include "scenes/sprites.h"
#include "support/gameworld.h"
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

// A picture whose every pixel has its own colour, so a cell taken from the wrong place,
// or shifted by a pixel, shows.
SDL_Surface* gradient(int w, int h)
{
    SDL_Surface* s = createImage(w, h, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            fillRect(s, x, y, 1, 1, SDL_MapRGB(s->format, Uint8(8 + 14 * x), Uint8(8 + 17 * y), Uint8(60 + 9 * (x + y))));
    return s;
}

// Pixels of frame that differ from the picture's w x h area at (x, y).
int differsFrom(SDL_Surface* frame, SDL_Surface* picture, int x, int y)
{
    int n = 0;
    for (int j = 0; j < frame->h; j++)
        for (int i = 0; i < frame->w; i++)
            n += surfacePixel(frame, i, j) != surfacePixel(picture, x + i, y + j);
    return n;
}

class Cutter : public ::testing::Test {
protected:
    void SetUp() override { openHeadlessVideo(16, 0); }
    void TearDown() override { closeHeadlessVideo(); }
};

TEST_F(Cutter, FramesAreTheCellsRowByRowAndPartialCellsAreDropped)
{
    struct Case {
        const char* what;
        int w, h, cellW, cellH;
        int columns, rows;
    };
    const Case cases[] = {
        {"3 x 2 cells, partial ones at the right and bottom", 14, 12, 4, 5, 3, 2},
        {"one row",                                         16,  5, 4, 5, 4, 1},
        {"one column",                                       5, 15, 4, 5, 1, 3},
        {"narrower than a cell",                             3, 20, 4, 5, 0, 0},
        {"lower than a cell",                               20,  4, 4, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* picture = gradient(c.w, c.h);
        Strip strip = cutBlocks(picture, c.cellW, c.cellH, 0);
        ASSERT_NE(strip, nullptr);
        const int count = c.columns * c.rows;
        EXPECT_EQ(stripLength(strip), count);
        EXPECT_EQ(strip[count], nullptr);
        for (int i = 0; i < stripLength(strip); i++) {
            SCOPED_TRACE(i);
            SDL_Surface* frame = strip[i];
            ASSERT_EQ(frame->w, c.cellW);
            ASSERT_EQ(frame->h, c.cellH);
            EXPECT_EQ(frame->format->BitsPerPixel, screen->format->BitsPerPixel);
            EXPECT_EQ(differsFrom(frame, picture, c.cellW * (i % c.columns), c.cellH * (i / c.columns)), 0);
        }
        freeBlocks(strip);
        freeSurface(picture);
    }
}

TEST_F(Cutter, AFramePastTheEndOrOfNoStripIsNull)
{
    SDL_Surface* picture = gradient(12, 5);
    Strip strip = cutBlocks(picture, 4, 5, 1);
    ASSERT_EQ(stripLength(strip), 3);
    EXPECT_EQ(stripFrame(strip, 2), strip[2]);
    EXPECT_EQ(stripFrame(strip, 3), nullptr);
    EXPECT_EQ(stripFrame(strip, 4), nullptr);     // past the null slot: never read
    EXPECT_EQ(stripFrame(strip, 70), nullptr);
    EXPECT_EQ(stripFrame(strip, -1), nullptr);
    EXPECT_EQ(stripFrame(nullptr, 0), nullptr);
    EXPECT_EQ(stripLength(nullptr), 0);
    freeBlocks(strip);
    freeBlocks(nullptr);
    freeSurface(picture);
}

// Colour keys by depth and flag: a keyed strip lets what lies behind show through its
// magenta; an opaque one draws magenta as a colour; a keyed 16-bit cell without any
// magenta carries no key at all and draws as a full square.
TEST(CutterKeys, MagentaIsSeeThroughOnlyInKeyedCells)
{
    struct Case {
        const char* what;
        int depth, keyed;
        bool magenta;      // the cell holds one magenta pixel
        bool key;          // the cut frame carries a colour key
    };
    const Case cases[] = {
        {"16-bit keyed, with magenta",      16, 1, true,  true},
        {"16-bit keyed, without magenta",   16, 1, false, false},
        {"16-bit opaque, with magenta",     16, 0, true,  false},
        {"24-bit keyed, with magenta",      24, 1, true,  true},
        {"24-bit keyed, without magenta",   24, 1, false, true},
        {"24-bit opaque, with magenta",     24, 0, true,  false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openHeadlessVideo(c.depth, 0);
        // Two cells; the magenta pixel sits in the second, at (2, 1).
        SDL_Surface* picture = gradient(8, 4);
        const Uint32 magenta = SDL_MapRGB(picture->format, 255, 0, 255);
        if (c.magenta)
            fillRect(picture, 4 + 2, 1, 1, 1, magenta);
        Strip strip = cutBlocks(picture, 4, 4, c.keyed);
        ASSERT_EQ(stripLength(strip), 2);
        SDL_Surface* frame = strip[1];
        EXPECT_EQ((frame->flags & SDL_SRCCOLORKEY) != 0, c.key);

        SDL_Surface* behind = createImage(4, 4, 0);
        const Uint32 green = SDL_MapRGB(behind->format, 0, 200, 0);
        fillRect(behind, 0, 0, 4, 4, green);
        blitImage(frame, 0, 0, behind);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++) {
                Uint32 own = surfacePixel(picture, 4 + x, y);
                Uint32 want = own == magenta && c.keyed ? green : own;
                EXPECT_EQ(surfacePixel(behind, x, y), want) << "pixel " << x << "," << y;
            }
        freeSurface(behind);
        freeBlocks(strip);
        freeSurface(picture);
        closeHeadlessVideo();
    }
}

// The game's strips, each frame compared with its cell of the picture in the archive:
// the right cell in the right order, and see-through wherever the picture is magenta
// in a keyed strip. The game-screen tests draw their expected pictures from these same
// frames, so only here does a lost key or a swapped cell show.
class GameStrips : public ::testing::Test {
protected:
    static void SetUpTestSuite() { openGame(0); }
    static void TearDownTestSuite() { closeGame(); }
};

TEST_F(GameStrips, EveryFrameIsItsCellOfThePictureWithMagentaSeeThroughWhenKeyed)
{
    struct Row {
        Strip* strip;
        const char* picture;
        int cellW, cellH, keyed;
        int minFrames;    // the highest frame the game draws, plus one
    };
    const Row rows[] = {
        {&blocks[0],        "fruitanim",    16, 16, 1, 71},
        {&blocks[1],        "fruitanim2",   16, 16, 1, 71},
        {&lionBlocks,       "lionanim",     32, 32, 1, 49},
        {&totemBlocks,      "totem",        32, 48, 0, 15},
        {&sunBlocks,        "sunanim",      64, 64, 0, 3},
        {&optionsBlocks,    "options_vert", 32, 32, 1, 1},
        {&birdsBlocks[0],   "birds",        16, 16, 1, 14},
        {&birdsBlocks[1],   "birds2",       16, 16, 1, 14},
        {&flowersBlocks[0], "flowers",      16, 16, 1, 7},
        {&flowersBlocks[1], "flowers2",     16, 16, 1, 7},
        {&butterflyBlocks,  "butterfly",    16, 16, 1, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.picture);
        SDL_Surface* picture = loadGFX(r.picture, 0, 0, 0, 0);
        ASSERT_NE(picture, nullptr);
        const int columns = picture->w / r.cellW;
        const Strip strip = *r.strip;
        ASSERT_EQ(stripLength(strip), columns * (picture->h / r.cellH));
        EXPECT_GE(stripLength(strip), r.minFrames);
        const Uint32 magenta = SDL_MapRGB(picture->format, 255, 0, 255);
        SDL_Surface* behind = createImage(r.cellW, r.cellH, 0);
        const Uint32 filler = SDL_MapRGB(behind->format, 0, 200, 40);
        int seeThrough = 0, wrong = 0;
        for (int i = 0; i < stripLength(strip); i++) {
            fillRect(behind, 0, 0, r.cellW, r.cellH, filler);
            blitImage(strip[i], 0, 0, behind);
            const int x0 = r.cellW * (i % columns), y0 = r.cellH * (i / columns);
            for (int y = 0; y < r.cellH; y++)
                for (int x = 0; x < r.cellW; x++) {
                    Uint32 own = surfacePixel(picture, x0 + x, y0 + y);
                    bool through = own == magenta && r.keyed;
                    seeThrough += through;
                    wrong += surfacePixel(behind, x, y) != (through ? filler : own);
                }
        }
        EXPECT_EQ(wrong, 0);
        if (r.keyed) {
            EXPECT_GT(seeThrough, 0) << "a keyed strip without magenta proves nothing";
        }
        freeSurface(behind);
        freeSurface(picture);
    }
}

}  // namespace
