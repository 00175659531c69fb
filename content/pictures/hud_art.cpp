#include "content/pictures/hud_art.h"

#include <algorithm>
#include <iterator>

namespace {

// The timer: a slim wooden cane whose dark groove the filling covers, at (12, 12) of the
// frame; the game draws the filling at (20, 20) with the frame at (8, 8). The game puts
// the row of counters the frame's height + 8 below the screen's top, and that row must
// clear the big score digits (y 15..30): so the picture is 24 rows tall, of which the
// bottom 8 are transparent and only the top DRAWN_H hold the cane and the stopwatch.
constexpr int FRAME_W = 176, FRAME_H = 24, DRAWN_H = 16;
constexpr int GROOVE_X = 12, GROOVE_Y = 12;
constexpr int FILL_W = 152, FILL_H = 3;
constexpr int SEGMENT = 8;   // notches of the filling, pixels apart
constexpr int CANE_Y = 10;   // the cane's dark top edge; its bottom edge is the frame's last row

// A stopwatch big enough to read at 1x over any background: crown and side button, a
// brass rim in a dark edge, a white face with four ticks and a red hand at a quarter.
const char* const stopwatch[] = {
    "......kkk......",
    "......kSk...kk.",
    ".....kkkkk.kSGk",
    "...kkSSSSSkkkk.",
    "..kSSwwtwwGGk..",
    ".kSwwwwhwwwwGk.",
    ".kSwwwwhwwwwGk.",
    "kSwwwwwhwwwwwGk",
    "kStwwwwkhhhwtGk",
    "kSwwwwwwwwwwwGk",
    ".kSwwwwwwwwwGk.",
    ".kGwwwwwwwwcGk.",
    "..kGGwwtwwcGk..",
    "...kkGGGGGkk...",
    ".....kkkkk.....",
};

// Tambik's face for the lives display, drawn as the sprite is: ears set into the mane,
// eyes with a glint, a cream muzzle under a dark nose.
const char* const lionFace[] = {
    "....ddd.ddd....",
    "..ddyyydOOOdd..",
    ".dyyddyOOddOod.",
    ".dydpFdddFpdod.",
    "dyydFffffffFood",
    "dyOFwefffweFood",
    "dOOFeefffeeFood",
    "dOOFbckkkcbFood",
    ".dOFcckckccFod.",
    ".dOoFcccccFood.",
    "..dooFFFFFood..",
    "...ddooooodd...",
    ".....ddddd.....",
};

}  // namespace

Canvas timebarPicture()
{
    Canvas c = makeCanvas(FRAME_W, FRAME_H, KEY_MAGENTA);
    // The cane: a dark bark edge all round, one lit row above the groove.
    paintRoundRect(c, 7, CANE_Y, FRAME_W - 9, DRAWN_H - CANE_Y, 2, pal(C_WOOD_0));
    paintRect(c, 8, CANE_Y + 1, FRAME_W - 11, GROOVE_Y - CANE_Y - 1, pal(C_WOOD_3));
    // Bindings every few segments, as on a bamboo cane, and a knot at the far end.
    for (int x = GROOVE_X + 4 * SEGMENT; x < GROOVE_X + FILL_W; x += 4 * SEGMENT)
        paintRect(c, x, CANE_Y + 1, 2, 1, pal(C_WOOD_1));
    paintRect(c, GROOVE_X + FILL_W + 1, CANE_Y + 1, 2, DRAWN_H - CANE_Y - 2, pal(C_WOOD_1));
    paintRect(c, GROOVE_X + FILL_W + 3, CANE_Y + 1, FRAME_W - 9 + 7 - GROOVE_X - FILL_W - 4,
              DRAWN_H - CANE_Y - 2, pal(C_WOOD_2));
    // The empty groove, darker at its top edge.
    paintRect(c, GROOVE_X, GROOVE_Y, FILL_W, FILL_H, pal(C_WOOD_0));
    paintRect(c, GROOVE_X, GROOVE_Y, FILL_W, 1, pal(C_INK));
    // Leaves sprouting from the far end.
    paintLeaf(c, FRAME_W - 12, CANE_Y, 290, 9, 4, pal(C_LEAF_4), pal(C_LEAF_3));
    paintLeaf(c, FRAME_W - 14, CANE_Y, 240, 7, 3, pal(C_LEAF_4), pal(C_LEAF_3));
    outlineDarker(c);
    // The cane's own dark edge is its bottom row: the outline below it stays off.
    paintRect(c, 0, DRAWN_H, FRAME_W, FRAME_H - DRAWN_H, KEY_MAGENTA);
    const GridInk ink[] = {
        {'k', pal(C_WOOD_0)}, {'S', pal(C_SUN_1)}, {'G', pal(C_ORANGE_1)}, {'w', pal(C_WHITE)},
        {'c', pal(C_SILVER)}, {'h', pal(C_RED_0)}, {'t', pal(C_GREY)},
    };
    paintGrid(c, 0, DRAWN_H - int(std::size(stopwatch)), stopwatch, ink);
    return c;
}

Canvas timebarFillPicture()
{
    Canvas c = makeCanvas(FILL_W, FILL_H, pal(C_LEAF_4));
    // One flat hue per segment: a dark red at the left end, where the last seconds are,
    // through orange and yellow to a pale lime where the level starts. Each step is
    // lighter too, so the bar darkens as time runs out for a player who cannot tell red
    // from green. Lit top row, shaded bottom rows, a notch between segments.
    const PalColour hues[] = {C_RED_1, C_RED_0, C_ORANGE_0, C_SUN_1, C_GLOW};
    constexpr int n = int(std::size(hues));
    const int segments = FILL_W / SEGMENT;
    for (int x = 0; x < FILL_W; x++) {
        Rgb hue = pal(hues[std::min(x / SEGMENT * n / segments, n - 1)]);
        for (int y = 0; y < FILL_H; y++) {
            Rgb p = hue;
            if (y == 0)
                p = lighterOf(hue);
            else if (y == FILL_H - 1)
                p = darkerOf(hue);
            if (x % SEGMENT == SEGMENT - 1)
                p = darkerOf(p);
            plot(c, x, y, p);
        }
    }
    return c;
}

Canvas kittyPicture()
{
    Canvas c = makeCanvas(16, 13, KEY_MAGENTA);
    const GridInk ink[] = {
        {'d', pal(C_WOOD_1)}, {'O', pal(C_ORANGE_0)}, {'o', pal(C_ORANGE_1)}, {'y', pal(C_SUN_1)},
        {'F', pal(C_WOOD_3)}, {'f', pal(C_SAND)}, {'c', pal(C_CREAM)}, {'k', pal(C_WOOD_0)},
        {'e', pal(C_INK)}, {'w', pal(C_WHITE)}, {'p', pal(C_PINK_1)}, {'b', pal(C_PINK_0)},
    };
    paintGrid(c, 0, 0, lionFace, ink);
    return c;
}
