#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "support/harness.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr int GLYPHS = 95;   // codes 32..126

// Glyph i of the test fonts is a solid block whose red channel is 2 * i + 2, with a
// magenta top-left pixel, so every drawn cell tells which character it shows.
SDL_Surface* makeSheet(int cell, int columns, int extraWidth = 0)
{
    int rows = (GLYPHS + columns - 1) / columns;
    SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, columns * cell + extraWidth, rows * cell,
                                              24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    for (int i = 0; i < rows * columns; i++) {
        SDL_Rect r = {Sint16(i % columns * cell), Sint16(i / columns * cell), Uint16(cell), Uint16(cell)};
        SDL_FillRect(sheet, &r, SDL_MapRGB(sheet->format, Uint8(2 * i + 2), 7, 200));
        SDL_Rect corner = {r.x, r.y, 1, 1};
        SDL_FillRect(sheet, &corner, SDL_MapRGB(sheet->format, 255, 0, 255));
    }
    return sheet;
}

class Text : public ::testing::Test {
protected:
    void SetUp() override
    {
        openHeadlessVideo(24);
        SDL_Surface* sheet = makeSheet(8, 16);
        font = createFont(sheet, 8, 8);
        SDL_FreeSurface(sheet);
        sheet = makeSheet(16, 10);
        fontbig = createFont(sheet, 16, 16);
        SDL_FreeSurface(sheet);
        clear();
    }
    void TearDown() override
    {
        destroyFonts();
        closeHeadlessVideo();
    }
    void clear() { fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, BLACK); }

    // The character whose glyph covers pixel (x, y), or '.' for background.
    char charAt(int x, int y)
    {
        Uint8* p = static_cast<Uint8*>(screen->pixels) + y * screen->pitch + x * 3;
        Uint32 pixel = Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16;
        Uint8 r, g, b;
        SDL_GetRGB(pixel, screen->format, &r, &g, &b);
        if (g != 7)
            return '.';
        return char(32 + (r - 2) / 2);
    }
    // What the cells starting at x show, one character per advance, read in the cell's middle.
    std::string cells(int x, int y, int count, int advance)
    {
        std::string out;
        for (int k = 0; k < count; k++)
            out += charAt(x + k * advance + advance / 2, y + advance / 2);
        return out;
    }
};

TEST_F(Text, CentredTextStartsAtHalfTheAdvancePerCharacter)
{
    drawTextCenterAt(screen, "CONGRATULATIONS", 20, fontbig);
    EXPECT_EQ(cells(40, 20, 15, 16), "CONGRATULATIONS");
    EXPECT_EQ(charAt(39, 28), '.');
    drawTextCenterAt(screen, "SCORE", 100, font);
    EXPECT_EQ(cells(140, 100, 5, 8), "SCORE");
    EXPECT_EQ(charAt(139, 104), '.');
    EXPECT_EQ(charAt(180, 104), '.');
}

TEST_F(Text, GlyphKeyMakesMagentaTransparent)
{
    drawTextAt(screen, "A", 10, 10, font);
    EXPECT_EQ(charAt(10, 10), '.');   // the magenta corner is not drawn
    EXPECT_EQ(charAt(11, 10), 'A');
}

TEST_F(Text, TextLeftOfTheScreenIsSkippedAndClipped)
{
    drawTextAt(screen, "ABCDE", -20, 0, font);
    // Read every 4 pixels from x 2: C covers x -4..3, D 4..11, E 12..19.
    EXPECT_EQ(cells(0, 0, 5, 4), "CDDEE");
}

TEST_F(Text, LimitsAndEmptyTextsDrawOnlyWhatTheyMay)
{
    struct Case { const char* what; const char* text; int n; std::string expect; };
    const Case cases[] = {
        {"empty text",         "",      5, "......"},
        {"n = 0",              "ABC",   0, "......"},
        {"n negative",         "ABC",  -1, "......"},
        {"n shorter",          "ABCD",  2, "AB...."},
        {"n past the end",     "AB",   10, "AB...."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        drawTextNAt(screen, c.text, c.n, 0, 0, font);
        EXPECT_EQ(cells(0, 0, 6, 8), c.expect);
    }
}

TEST_F(Text, CodesWithoutAGlyphDrawNothingButAdvance)
{
    const char text[] = {'A', char(200), char(10), 'B', 0};
    drawTextAt(screen, text, 0, 0, font);
    EXPECT_EQ(cells(0, 0, 4, 8), "A..B");
}

TEST_F(Text, NumbersArePlacedByFieldWidthAndPadding)
{
    struct Case { const char* what; int value, x, width, pad; bool big; int from; std::string expect; };
    const Case cases[] = {
        {"padded 7 in 2",          7,    48,  2, 1, false, 48,  "07"},
        {"padded 1234 in 6, big",  1234, 216, 6, 1, true,  216, "001234"},
        {"3 in 1",                 3,    200, 1, 0, false, 200, "3"},
        {"25 in 1 grows left",     25,   200, 1, 0, false, 192, "25"},
        {"0 padded in 3",          0,    0,   3, 1, false, 0,   "000"},
        {"-5 padded in 3",         -5,   0,   3, 1, false, 0,   "0-5"},
        {"padding stops at 8",     4,    0,   12, 1, false, 0,  "00000000...4"},
        {"no width starts at x",   -321, 40,  0, 0, false, 40,  "-321"},
        {"right-aligned in 5",     42,   80,  5, 0, false, 80,  "...42"},
        {"min int",                -2147483647 - 1, 0, 0, 0, false, 0, "-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        Font f = c.big ? fontbig : font;
        int advance = c.big ? 16 : 8;
        drawNumberAt(screen, c.value, c.x, 50, c.width, c.pad, f);
        EXPECT_EQ(cells(c.from, 50, int(c.expect.size()), advance), c.expect);
        if (c.from > 0) {
            EXPECT_EQ(charAt(c.from - 1, 50 + advance / 2), '.');
        }
    }
}

TEST_F(Text, PartialCellsAtTheSheetEdgeAreIgnored)
{
    SDL_Surface* sheet = makeSheet(8, 4, 5);   // 4 whole columns and a 5-pixel sliver
    Font cut = createFont(sheet, 8, 8);
    SDL_FreeSurface(sheet);
    int count = 0;
    while (cut[count])
        count++;
    EXPECT_EQ(count, 4 * ((GLYPHS + 3) / 4));
    drawTextAt(screen, "!%", 0, 0, cut);   // glyphs 1 and 5: 5 is the first of row 2
    EXPECT_EQ(cells(0, 0, 2, 8), "!%");
    for (int k = 0; cut[k]; k++)
        SDL_FreeSurface(cut[k]);
    free(cut);
}

// A glyph that cannot be made ends the program with the fatal report, instead of a
// font cut short with the glyphs after the gap leaked.
TEST(FontDeathTest, AGlyphThatCannotBeMadeIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            openHeadlessVideo(16);
            // SDL makes no surface wider than 16383 pixels, and sdl12-compat wraps none
            // either: a sheet that says it is 20000 pixels wide stands for one. Its glyph
            // is refused before anything is read from the sheet.
            SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 8, 0, 0, 0, 0);
            if (sheet) {
                sheet->w = 20000;
                font = createFont(sheet, 20000, 8);
            }
            exit(sheet ? 0 : 3);
        },
        testing::ExitedWithCode(1), "Unable to create surface");
}

}  // namespace
