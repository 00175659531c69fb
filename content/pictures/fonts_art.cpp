#include "content/pictures/fonts_art.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

// Each glyph is 5 columns by 7 rows of ink (an eighth row for descenders), drawn at
// column 1 of its 8x8 cell; the shadow takes the column and row after the ink.
struct Glyph {
    const char* rows[8];
};

constexpr Glyph glyphs[] = {
    {{".....", ".....", ".....", ".....", ".....", ".....", "....."}},   // space
    {{"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},   // !
    {{".#.#.", ".#.#.", ".#.#.", ".....", ".....", ".....", "....."}},   // "
    {{".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},   // #
    {{"..#..", ".####", "#.#..", ".###.", "..#.#", "####.", "..#.."}},   // $
    {{"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"}},   // %
    {{".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"}},   // &
    {{"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},   // '
    {{"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},   // (
    {{".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},   // )
    {{".....", "..#..", "#.#.#", ".###.", "#.#.#", "..#..", "....."}},   // *
    {{".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},   // +
    {{".....", ".....", ".....", ".....", ".....", ".##..", ".##..", "..#.."}},   // ,
    {{".....", ".....", ".....", "#####", ".....", ".....", "....."}},   // -
    {{".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},   // .
    {{"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},   // /
    {{".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},   // 0 (the big face draws its own)
    {{"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},   // 1
    {{".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},   // 2
    {{"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},   // 3
    {{"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},   // 4
    {{"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},   // 5
    {{"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},   // 6
    {{"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},   // 7
    {{".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},   // 8
    {{".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},   // 9
    {{".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},   // :
    {{".....", ".##..", ".##..", ".....", ".##..", ".##..", "..#..", ".#..."}},   // ;
    {{"....#", "...#.", "..#..", ".#...", "..#..", "...#.", "....#"}},   // <
    {{".....", ".....", "#####", ".....", "#####", ".....", "....."}},   // =
    {{"#....", ".#...", "..#..", "...#.", "..#..", ".#...", "#...."}},   // >
    {{".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},   // ?
    {{".###.", "#...#", "#.###", "#.#.#", "#.###", "#....", ".####"}},   // @
    {{".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},   // A
    {{"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},   // B
    {{".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},   // C
    {{"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},   // D
    {{"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},   // E
    {{"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},   // F
    {{".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},   // G
    {{"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},   // H
    {{".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},   // I
    {{"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},   // J
    {{"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},   // K
    {{"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},   // L
    {{"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},   // M
    {{"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},   // N
    {{".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},   // O
    {{"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},   // P
    {{".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},   // Q
    {{"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},   // R
    {{".####", "#....", "#....", ".###.", "....#", "....#", "####."}},   // S
    {{"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},   // T
    {{"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},   // U
    {{"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},   // V
    {{"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},   // W
    {{"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},   // X
    {{"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},   // Y
    {{"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},   // Z
    {{".###.", ".#...", ".#...", ".#...", ".#...", ".#...", ".###."}},   // [
    {{"#....", "#....", ".#...", "..#..", "...#.", "....#", "....#"}},   // backslash
    {{".###.", "...#.", "...#.", "...#.", "...#.", "...#.", ".###."}},   // ]
    {{"..#..", ".#.#.", "#...#", ".....", ".....", ".....", "....."}},   // ^
    {{".....", ".....", ".....", ".....", ".....", ".....", "#####"}},   // _
    {{".#...", "..#..", ".....", ".....", ".....", ".....", "....."}},   // `
    {{".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},   // a
    {{"#....", "#....", "####.", "#...#", "#...#", "#...#", "####."}},   // b
    {{".....", ".....", ".####", "#....", "#....", "#....", ".####"}},   // c
    {{"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"}},   // d
    {{".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},   // e
    {{"..##.", ".#...", "####.", ".#...", ".#...", ".#...", ".#..."}},   // f
    {{".....", ".....", ".####", "#...#", "#...#", ".####", "....#", ".###."}},   // g
    {{"#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#"}},   // h
    {{"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},   // i
    {{"...#.", ".....", "..##.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},   // j
    {{"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."}},   // k
    {{".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},   // l
    {{".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"}},   // m
    {{".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"}},   // n
    {{".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},   // o
    {{".....", ".....", "####.", "#...#", "#...#", "####.", "#....", "#...."}},   // p
    {{".....", ".....", ".####", "#...#", "#...#", ".####", "....#", "....#"}},   // q
    {{".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},   // r
    {{".....", ".....", ".####", "#....", ".###.", "....#", "####."}},   // s
    {{".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##."}},   // t
    {{".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"}},   // u
    {{".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},   // v
    {{".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."}},   // w
    {{".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},   // x
    {{".....", ".....", "#...#", "#...#", "#...#", ".####", "....#", ".###."}},   // y
    {{".....", ".....", "#####", "...#.", "..#..", ".#...", "#####"}},   // z
    {{"...##", "..#..", "..#..", ".#...", "..#..", "..#..", "...##"}},   // {
    {{"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},   // |
    {{"##...", "..#..", "..#..", "...#.", "..#..", "..#..", "##..."}},   // }
    {{".....", ".....", ".#...", "#.#.#", "...#.", ".....", "....."}},   // ~
    {{".....", ".....", ".....", ".....", ".....", ".....", "....."}},   // 127, unused
};
static_assert(std::size(glyphs) == FONT_GLYPHS);

constexpr int GLYPH_X = 1;   // ink starts one column into the cell

// The small font is drawn bold: every design pixel also inks the pixel to its right, so
// stems are 2 pixels wide and bars 1 pixel tall. A 1-pixel stroke that turns a square
// corner becomes a diagonal through Scale2X (D reads as O, B as 8); a 2-pixel stem keeps
// its corner. Glyphs that do not survive the widening are drawn here at their full width.
struct WideGlyph {
    char ch;
    const char* rows[8];
};

constexpr WideGlyph wideGlyphs[] = {
    {'"', {"##.##.", "##.##.", ".#..#.", "......", "......", "......", "......"}},
    {'#', {".#..#.", ".#..#.", "######", ".#..#.", "######", ".#..#.", ".#..#."}},
    {'$', {"..##..", ".#####", "##.#..", ".####.", "..#.##", "#####.", "..##.."}},
    {'%', {"##...#", "##..##", "...##.", "..##..", ".##...", "##..##", "#...##"}},
    {'&', {".###..", "##.##.", "####..", ".##...", "####.#", "##.##.", ".##.##"}},
    {'*', {"......", "#.##.#", ".####.", "######", ".####.", "#.##.#", "......"}},
    {'0', {".###..", "##.##.", "##.##.", "##.##.", "##.##.", "##.##.", ".###.."}},   // narrower than O
    {'1', {"..##..", ".###..", "####..", "..##..", "..##..", "..##..", "######"}},
    {'B', {"#####.", "##..##", "##.##.", "####..", "##.##.", "##..##", "#####."}},   // pinched, unlike 8
    {'D', {"####..", "##.##.", "##..##", "##..##", "##..##", "##.##.", "####.."}},   // square left, unlike O
    {'@', {".####.", "##..##", "##.###", "##.#.#", "##.###", "##....", ".#####"}},
    // G's bar starts a pixel off its stem and its right side is open above the bar, so
    // its counter runs out to the right as C's does: a bar across the glyph closes a lower
    // bowl and the G reads as a 6 ("STA6E"), a closed right side as an 8.
    {'G', {".#####", "##....", "##....", "##.###", "##..##", "##..##", ".####."}},
    // M and W need a third column between their stems for the point of the V, else they
    // read as H or N with a bar on top or at the foot: they take the cell's last column,
    // so their right stem has no shadow and sits a pixel nearer the next letter.
    {'M', {"##...##", "###.###", "##.#.##", "##...##", "##...##", "##...##", "##...##"}},
    {'W', {"##...##", "##...##", "##...##", "##...##", "##.#.##", "###.###", "##...##"}},
    {'m', {"......", "......", "#####.", "######", "##.#.#", "##.#.#", "##.#.#"}},
    {'w', {"......", "......", "##..##", "##..##", "######", "######", ".#..#."}},
};

const char* const* wideRows(int ch)
{
    for (const WideGlyph& g : wideGlyphs)
        if (g.ch == ch)
            return g.rows;
    return nullptr;
}

// The 5x7 design pixel (column i, row y) of glyph index.
bool designInk(int index, int i, int y)
{
    if (index < 0 || index >= FONT_GLYPHS || y < 0 || y >= 8 || i < 0)
        return false;
    const char* row = glyphs[index].rows[y];
    if (!row)
        return false;
    for (int k = 0; k <= i; k++)
        if (!row[k])
            return false;
    return row[i] == '#';
}

// Paints one glyph's ink mask into a fresh keyed cell-sized canvas (cell 8).
Canvas glyphMask(int index, Rgb ink)
{
    Canvas cell = makeCanvas(FONT_SMALL, FONT_SMALL, KEY_MAGENTA);
    for (int y = 0; y < FONT_SMALL; y++)
        for (int x = 0; x < FONT_SMALL; x++)
            if (smallGlyphInk(FONT_FIRST_CODE + index, x, y))
                plot(cell, x, y, ink);
    return cell;
}

// The big face: the design is a skeleton. Each design pixel is a node on a 12x13 grid;
// nodes next to each other are joined (diagonal neighbours only where no square corner
// already joins them), and the strokes are drawn with a pen 3 pixels wide and 2 tall,
// so stems are 3 pixels, bars 2, and diagonals are straight lines instead of stairs.
constexpr int BIG_NODE_X[5] = {0, 2, 5, 7, 9};
constexpr int BIG_NODE_Y[8] = {0, 2, 4, 6, 7, 9, 11, 13};
constexpr int BIG_INK_X = 3, BIG_INK_Y = 1;   // node (0, 0) in the cell

void penAt(Canvas& c, int x, int y, Rgb ink)
{
    for (int dy = 0; dy < 2; dy++)
        for (int dx = -1; dx <= 1; dx++)
            plot(c, x + dx, y + dy, ink);
}

void penLine(Canvas& c, int x0, int y0, int x1, int y1, Rgb ink)
{
    int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int s = 0; s <= steps; s++) {
        int x = steps ? x0 + ((x1 - x0) * s * 2 + steps) / (2 * steps) : x0;
        int y = steps ? y0 + ((y1 - y0) * s * 2 + steps) / (2 * steps) : y0;
        penAt(c, x, y, ink);
    }
}

// Glyphs the big face draws from their own design. Its 0 is a narrow oval with an open
// counter, shifted right to stand centred: a bar or slash through the middle made
// "00008" read as a row of eights, and at O's width it would read as O.
struct BigGlyph {
    char ch;
    const char* rows[8];
    int shift;   // pixels right of the usual place
};
constexpr BigGlyph bigGlyphs[] = {
    {'0', {".##..", "#..#.", "#..#.", "#..#.", "#..#.", "#..#.", ".##.."}, 1},
    // Open on the right above a bar that stops short of the stem, as the small G is.
    {'G', {".####", "#....", "#....", "#....", "#..##", "#...#", ".###."}, 0},
};

const BigGlyph* bigOwn(int index)
{
    for (const BigGlyph& g : bigGlyphs)
        if (g.ch == FONT_FIRST_CODE + index)
            return &g;
    return nullptr;
}

bool bigDesignInk(int index, int i, int y)
{
    const BigGlyph* own = bigOwn(index);
    if (!own)
        return designInk(index, i, y);
    if (y < 0 || y >= 8 || i < 0 || i >= 5 || !own->rows[y])
        return false;
    return own->rows[y][i] == '#';
}

Canvas bigGlyphMask(int index, Rgb ink)
{
    Canvas cell = makeCanvas(FONT_BIG, FONT_BIG, KEY_MAGENTA);
    const BigGlyph* own = bigOwn(index);
    const int shift = own ? own->shift : 0;
    auto node = [shift](int i, int y) {
        return Point{BIG_INK_X + BIG_NODE_X[i] + shift, BIG_INK_Y + BIG_NODE_Y[y]};
    };
    auto designInk = bigDesignInk;
    for (int y = 0; y < 8; y++)
        for (int i = 0; i < 5; i++) {
            if (!designInk(index, i, y))
                continue;
            Point a = node(i, y);
            penAt(cell, a.x, a.y, ink);
            const Point steps[] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};
            for (Point d : steps) {
                int ni = i + d.x, ny = y + d.y;
                if (ni < 0 || ni >= 5 || ny >= 8 || !designInk(index, ni, ny))
                    continue;
                bool diagonal = d.x != 0 && d.y != 0;
                if (diagonal && (designInk(index, ni, y) || designInk(index, i, ny)))
                    continue;
                Point b = node(ni, ny);
                penLine(cell, a.x, a.y, b.x, b.y, ink);
            }
        }
    return cell;
}

}  // namespace

bool smallGlyphInk(int ch, int x, int y)
{
    int index = ch - FONT_FIRST_CODE;
    if (index < 0 || index >= FONT_GLYPHS || y < 0 || y >= 8)
        return false;
    int i = x - GLYPH_X;
    if (i < 0 || i >= FONT_SMALL - GLYPH_X)
        return false;
    if (const char* const* rows = wideRows(ch)) {
        const char* row = rows[y];
        for (int k = 0; row && k <= i; k++)
            if (!row[k])
                return false;
        return row && row[i] == '#';
    }
    return designInk(index, i, y) || designInk(index, i - 1, y);
}

Canvas fontPicture()
{
    const int rows = FONT_GLYPHS / FONT_COLUMNS;
    Canvas sheet = makeCanvas(FONT_COLUMNS * FONT_SMALL, rows * FONT_SMALL, KEY_MAGENTA);
    for (int g = 0; g < FONT_GLYPHS; g++) {
        Canvas cell = glyphMask(g, pal(C_WHITE));
        Canvas shadow = makeCanvas(FONT_SMALL, FONT_SMALL, KEY_MAGENTA);
        pasteKeyed(shadow, glyphMask(g, pal(C_INK)), 1, 1);
        pasteKeyed(shadow, cell, 0, 0);
        // Two tones of white: the lower rows warmer, as if lit from above.
        for (int y = 4; y < FONT_SMALL; y++)
            for (int x = 0; x < FONT_SMALL; x++)
                if (pixelAt(shadow, x, y) == pal(C_WHITE))
                    plot(shadow, x, y, pal(C_CREAM));
        pasteKeyed(sheet, shadow, (g % FONT_COLUMNS) * FONT_SMALL, (g / FONT_COLUMNS) * FONT_SMALL);
    }
    return sheet;
}

Canvas fontBigPicture()
{
    const int rows = FONT_GLYPHS / FONT_COLUMNS;
    Canvas sheet = makeCanvas(FONT_COLUMNS * FONT_BIG, rows * FONT_BIG, KEY_MAGENTA);
    // A warm ramp from a pale top to an orange foot (no darker, so that the score stands
    // out 4.5:1 on the shaded top band), lit on the upper edges of the
    // strokes, in a dark wooden outline with a shadow down and right: it reads over any
    // title layer and any background.
    const PalColour ramp[FONT_BIG] = {
        C_SUN_0, C_SUN_0, C_SUN_0, C_SUN_0, C_SUN_1, C_SUN_1, C_SUN_1, C_SUN_1,
        C_SUN_1, C_ORANGE_0, C_ORANGE_0, C_ORANGE_0, C_ORANGE_0, C_ORANGE_0, C_ORANGE_0, C_ORANGE_0,
    };
    for (int g = 0; g < FONT_GLYPHS; g++) {
        Canvas cell = bigGlyphMask(g, pal(C_SUN_1));
        Canvas lit = makeCanvas(FONT_BIG, FONT_BIG, KEY_MAGENTA);
        for (int y = 0; y < FONT_BIG; y++)
            for (int x = 0; x < FONT_BIG; x++) {
                if (!isInk(cell, x, y))
                    continue;
                Rgb p = pal(ramp[y]);
                if (!isInk(cell, x, y - 1))
                    p = y < 8 ? pal(C_CREAM) : pal(C_SUN_1);
                plot(lit, x, y, p);
            }
        outlineShape(lit, pal(C_WOOD_0), true);
        Canvas shadowed = makeCanvas(FONT_BIG, FONT_BIG, KEY_MAGENTA);
        Canvas shadow = lit;
        for (Rgb& p : shadow.px)
            if (!(p == KEY_MAGENTA))
                p = pal(C_INK);
        pasteKeyed(shadowed, shadow, 1, 1);
        pasteKeyed(shadowed, lit, 0, 0);
        pasteKeyed(sheet, shadowed, (g % FONT_COLUMNS) * FONT_BIG, (g / FONT_COLUMNS) * FONT_BIG);
    }
    return sheet;
}
