// The two fruit strips: five fruits at rest, their sparkles, the morph in-betweens read
// through the game's morph table, the pick marker (the lion's paw) and the cursor.
#include "content/pictures/sprites_fruits.h"

#include "content/pictures/sprite_kit.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr int STRIP_CELL = 16;

// One fruit: its grid and the colours of its letters. Shared letters: o outline (the
// fruit's own darkest shade), d shade, m body, l lit side, w highlight; s, t stems and
// seeds, k, g, G, L leaves.
struct FruitArt {
    std::span<const char* const> rows;
    std::span<const GridInk> ink;
    Rgb juice;   // drops flying off it when it pops
};

// ---- First set: cherries, banana, grapes, pear, pineapple ---------------------------

const char* const cherries[] = {
    "................",
    "................",
    "...........kk...",
    "........sskGLk..",
    ".......s.skkk...",
    "......s...s.....",
    ".....s....s.....",
    "....s....ooo....",
    "...ooo..omlmo...",
    "..omlmoomwmmdo..",
    ".omwmmdomlmmdo..",
    ".omlmmdommmddo..",
    ".ommmddoodddo...",
    "..odddo..ooo....",
    "...ooo..........",
    "................",
};
const GridInk cherryInk[] = {
    {'o', pal(C_WINE)}, {'d', pal(C_RED_1)}, {'m', pal(C_RED_0)}, {'l', pal(C_CORAL)},
    {'w', pal(C_WHITE)}, {'s', pal(C_LEAF_1)}, {'k', pal(C_LEAF_0)}, {'g', pal(C_LEAF_2)},
    {'G', pal(C_LEAF_3)}, {'L', pal(C_LEAF_4)},
};

const char* const banana[] = {
    "................",
    "................",
    "............tt..",
    "...........ots..",
    "...........olo..",
    "..........olmo..",
    "..........owmdo.",
    ".........olmmdo.",
    "........olmmdo..",
    ".......olmmmdo..",
    "....oooolmmmdo..",
    "..ooolwllmmmdo..",
    ".ttlmmmmmmmmddo.",
    "..tommmmmmmddo..",
    "...oddddddddo...",
    ".....ooooooo....",
};
const GridInk bananaInk[] = {
    {'o', pal(C_WOOD_0)}, {'d', pal(C_ORANGE_0)}, {'m', pal(C_SUN_1)}, {'l', pal(C_SUN_0)},
    {'w', pal(C_CREAM)}, {'t', pal(C_WOOD_0)}, {'s', pal(C_WOOD_2)},
};

// Grapes are one berry grid painted row by row, lower berries in front.
const char* const grapeStem[] = {
    "....kk.t........",
    "...kLGkt........",
    "....kkgtt.......",
};
const char* const grape[] = {
    ".ooo.",
    "olmmo",
    "olmdo",
    "omddo",
    ".ooo.",
};
const char* const grapeLit[] = {
    ".ooo.",
    "owmmo",
    "olmdo",
    "omddo",
    ".ooo.",
};
const GridInk grapeInk[] = {
    {'o', pal(C_PLUM)}, {'d', pal(C_DUSK_0)}, {'m', pal(C_VIOLET_0)}, {'l', pal(C_VIOLET_1)},
    {'w', pal(C_SILVER)}, {'t', pal(C_WOOD_0)}, {'k', pal(C_LEAF_0)}, {'g', pal(C_LEAF_2)},
    {'G', pal(C_LEAF_3)}, {'L', pal(C_LEAF_4)},
};

const char* const pear[] = {
    ".......t........",
    ".......tkk......",
    ".....oooo.......",
    "....olmmdo......",
    "....olmmdo......",
    "....olmmmdo.....",
    "...olwmmmmddo...",
    "..olwlmmmmmddo..",
    "..ollmmmmmmmdo..",
    "..ollmmmmmmmdo..",
    ".ollmmmmmmmmddo.",
    ".olmmmmmmmmmddo.",
    "..odmmmmmmmddo..",
    "..oddmmmmmdddo..",
    "...oodddddddo...",
    ".....ooooooo....",
};
const GridInk pearInk[] = {
    {'o', pal(C_LEAF_0)}, {'d', pal(C_LEAF_4)}, {'m', pal(C_LEAF_5)}, {'l', pal(C_CREAM)},
    {'w', pal(C_WHITE)}, {'t', pal(C_WOOD_0)}, {'k', pal(C_LEAF_0)}, {'G', pal(C_LEAF_2)},
    {'L', pal(C_LEAF_3)},
};

const char* const pineapple[] = {
    ".......kk.......",
    ".kk...kLLk...kk.",
    "..kkk.kLGk.kkk..",
    "...kLkkLGkkLk...",
    "...kkkGLGGkkkk..",
    ".....oooooo.....",
    "....olmdlmdo....",
    "...olwldlmdmo...",
    "...odldldmdmo...",
    "..oldmdldmdmdo..",
    "..omldmdmdmddo..",
    "..odmdldmdmdDo..",
    "..omdmdmdmdDdo..",
    "...odmdmdDdDo...",
    "....oDdDdDdo....",
    ".....oooooo.....",
};
const GridInk pineappleInk[] = {
    {'o', pal(C_WOOD_0)}, {'D', pal(C_WOOD_2)}, {'d', pal(C_ORANGE_0)}, {'m', pal(C_SUN_1)},
    {'l', pal(C_SUN_0)}, {'w', pal(C_CREAM)}, {'k', pal(C_LEAF_0)}, {'G', pal(C_LEAF_2)},
    {'L', pal(C_LEAF_3)},
};

// ---- Second set, bolder cel shading: strawberry, lemon, plum, apple, melon slice ----
// Each has its own outline at a glance (a cone under a leafy cap, a tipped oval with a
// leaf, a tall creased oval, a wide dimpled round, a half disc) and its own lightness,
// so neither hue nor a colour-blind eye is needed to tell them apart.

const char* const strawberry[] = {
    "................",
    "................",
    "................",
    ".......kk.......",
    "....kkkGLkkk....",
    "...kLGkGGkGLk...",
    "...okkGkkGkko...",
    "...olwlmsmmdo...",
    "...olsmmmmsdo...",
    "...ollmmsmmdo...",
    "....osmmmmddo...",
    "....olmsmmso....",
    ".....ommmddo....",
    ".....omsddo.....",
    "......oddo......",
    ".......oo.......",
};
const GridInk strawberryInk[] = {
    {'o', pal(C_WINE)}, {'d', pal(C_RED_1)}, {'m', pal(C_RED_0)}, {'l', pal(C_CORAL)},
    {'w', pal(C_WHITE)}, {'s', pal(C_SUN_0)}, {'k', pal(C_LEAF_0)}, {'G', pal(C_LEAF_3)},
    {'L', pal(C_LEAF_4)},
};

const char* const lemon[] = {
    "................",
    "................",
    "................",
    "................",
    "...........kk...",
    "..........kLGk..",
    ".....oooooook...",
    "...oowwllllmoo..",
    "..owwllllllmmmo.",
    ".owllllllllmmmo.",
    "oolllllllllmmdoo",
    ".olllllllmmmddo.",
    "..ommmmmmmmddo..",
    "...oommmmdddoo..",
    ".....ooooooo....",
    "................",
};
const GridInk lemonInk[] = {
    {'o', pal(C_WOOD_0)}, {'d', pal(C_OCHRE)}, {'m', pal(C_SUN_1)}, {'l', pal(C_SUN_0)},
    {'w', pal(C_WHITE)}, {'k', pal(C_LEAF_0)}, {'G', pal(C_LEAF_3)}, {'L', pal(C_LEAF_4)},
};

const char* const plum[] = {
    "................",
    ".........t.kk...",
    ".........tkLGk..",
    "......oooto.k...",
    ".....owllmdmo...",
    "....owllmmdmmo..",
    "...owllmmmdmmdo.",
    "...owlmmmmdmmdo.",
    "...olmmmmmdmmdo.",
    "...olmmmmmdmmdo.",
    "...olmmmmmdmmdo.",
    "...ommmmmdmmddo.",
    "....ommmmdmmdo..",
    "....ommmdmddo...",
    ".....oodddoo....",
    "......oooo......",
};
const GridInk plumInk[] = {
    {'o', pal(C_PLUM)}, {'d', pal(C_DUSK_0)}, {'m', pal(C_VIOLET_0)}, {'l', pal(C_VIOLET_1)},
    {'w', pal(C_SILVER)}, {'t', pal(C_WOOD_0)}, {'k', pal(C_LEAF_0)}, {'G', pal(C_LEAF_3)},
    {'L', pal(C_LEAF_4)},
};

const char* const apple[] = {
    "................",
    ".........kk.....",
    "........tkLGk...",
    "...ooo..t.ooo...",
    "..owllootommmo..",
    ".owllllllmmmmdo.",
    ".olllllmmmmmmdo.",
    ".ollllmmmmmmmdo.",
    ".olllmmmmmmmddo.",
    ".ollmmmmmmmmddo.",
    ".olmmmmmmmmmddo.",
    "..ommmmmmmmddo..",
    "..oommmmmdddoo..",
    "...oodddoddoo...",
    ".....ooo.oo.....",
    "................",
};
const GridInk appleInk[] = {
    {'o', pal(C_LEAF_0)}, {'d', pal(C_LEAF_4)}, {'m', pal(C_LEAF_5)}, {'l', pal(C_CREAM)},
    {'w', pal(C_WHITE)}, {'t', pal(C_WOOD_0)}, {'k', pal(C_LEAF_0)}, {'G', pal(C_LEAF_2)},
    {'L', pal(C_LEAF_3)},
};

const char* const melonSlice[] = {
    "................",
    "................",
    ".xxxxxxxxxxxxxx.",
    "xwwllllllllmmmdx",
    "oglllllllllmmdgo",
    "oglllslllslmmdgo",
    "ogrlllllmmmmmrgo",
    "ogrllsllmmsmmrgo",
    "oggrllmmmmmdrggo",
    ".ogrlmmsmmmdrgo.",
    ".oggrmmmmddrggo.",
    "..oggrrrrrrggo..",
    "...oGGggggggo...",
    "....ooggggoo....",
    "......oooo......",
    "................",
};
const GridInk melonInk[] = {
    {'o', pal(C_LEAF_0)}, {'g', pal(C_LEAF_2)}, {'G', pal(C_LEAF_3)}, {'r', pal(C_SAND)},
    {'d', pal(C_RED_1)}, {'m', pal(C_RED_0)}, {'l', pal(C_CORAL)}, {'w', pal(C_PINK_0)},
    {'s', pal(C_INK)}, {'x', pal(C_WINE)},
};

const FruitArt fruitSets[2][5] = {
    {
        {cherries,  cherryInk,    pal(C_RED_0)},
        {banana,    bananaInk,    pal(C_SUN_1)},
        {{},        grapeInk,     pal(C_VIOLET_0)},   // built from berries
        {pear,      pearInk,      pal(C_LEAF_4)},
        {pineapple, pineappleInk, pal(C_ORANGE_0)},
    },
    {
        {strawberry, strawberryInk, pal(C_RED_0)},
        {lemon,      lemonInk,      pal(C_SUN_1)},
        {plum,       plumInk,       pal(C_VIOLET_0)},
        {apple,      appleInk,      pal(C_LEAF_4)},
        {melonSlice, melonInk,      pal(C_RED_0)},
    },
};

Canvas grapesSprite()
{
    Canvas c = gridSprite(STRIP_CELL, STRIP_CELL, grapeStem, grapeInk, 1, 1);
    // Back row to front row: three, three, two, one berries.
    const Point berries[] = {{2, 3}, {6, 3}, {10, 3}, {0, 6}, {4, 6}, {8, 6},
                             {3, 8}, {7, 8}, {5, 11}};
    for (size_t i = 0; i < std::size(berries); i++) {
        bool lit = berries[i].x < 7 && berries[i].y < 9;
        paintGrid(c, berries[i].x, berries[i].y, lit ? std::span<const char* const>(grapeLit)
                                                     : std::span<const char* const>(grape), grapeInk);
    }
    return c;
}

Canvas fruitSprite(int set, int kind)
{
    const FruitArt& f = fruitSets[set][kind];
    if (f.rows.empty())
        return grapesSprite();
    return gridSprite(STRIP_CELL, STRIP_CELL, f.rows, f.ink);
}

// ---- Morph in-betweens -------------------------------------------------------------
// A step v -> v - 1 shows, as its 32 ticks run: v stretched up, v squashed, v popping (a
// smaller v in a ring of juice and glints; the same frame flies away as the fruit piece),
// v - 1 growing in, v - 1 stretched, then v - 1 at rest. Emptying a 1 pulses it stretched
// and small. Every rescaled frame is edged anew in the fruit's outline colour, so the
// 1-pixel line survives the rescaling.

bool onEdge(const Canvas& c, int x, int y)
{
    return isInk(c, x, y) && !(isInk(c, x - 1, y) && isInk(c, x + 1, y) && isInk(c, x, y - 1) && isInk(c, x, y + 1));
}

// The colour most of the fruit's outermost pixels have.
Rgb outlineColour(const Canvas& f)
{
    std::vector<std::pair<Rgb, int>> seen;
    for (int y = 0; y < f.h; y++)
        for (int x = 0; x < f.w; x++) {
            if (!onEdge(f, x, y))
                continue;
            Rgb p = pixelAt(f, x, y);
            auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& e) { return e.first == p; });
            if (it == seen.end())
                seen.push_back({p, 1});
            else
                it->second++;
        }
    auto most = std::max_element(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == seen.end() ? pal(C_INK) : most->first;
}

// The sprite rescaled on its foot, or about its ink's centre, its outermost ink redrawn
// in the outline colour.
Canvas rescaled(const Canvas& f, int sx16, int sy16, bool centred)
{
    Canvas c = squashSprite(f, sx16, sy16);
    if (centred) {
        Box from = inkBox(f), to = inkBox(c);
        c = shiftSprite(c, 0, (from.y + from.h / 2) - (to.y + to.h / 2));
    }
    const Rgb line = outlineColour(f);
    Canvas edged = c;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++)
            if (onEdge(c, x, y))
                plot(edged, x, y, line);
    return edged;
}

Canvas stretched(const Canvas& f) { return rescaled(f, 13, 18, false); }
Canvas squashed(const Canvas& f) { return rescaled(f, 19, 12, false); }
Canvas small(const Canvas& f) { return rescaled(f, 11, 11, true); }

// v bursting: shrunk, with drops of its juice and glints flying out from the corners of
// where it was.
Canvas popped(const Canvas& f, Rgb juice)
{
    Box b = inkBox(f);
    Canvas c = rescaled(f, 9, 9, true);
    const Rgb white = pal(C_WHITE), glint = pal(C_SUN_0);
    const int x0 = b.x, x1 = b.x + b.w - 1, y0 = b.y, y1 = b.y + b.h - 1, cx = b.x + b.w / 2;
    plot(c, x0, y0, white);
    plot(c, x0 + 1, y0, glint);
    plot(c, x0, y0 + 1, glint);
    plot(c, x1, y0 + 1, juice);
    plot(c, x1 - 1, y0, lighterOf(juice));
    plot(c, x0, y1 - 1, juice);
    plot(c, x1, y1, white);
    plot(c, x1 - 1, y1, glint);
    plot(c, cx, y0, juice);
    return c;
}

// ---- Sparkles ------------------------------------------------------------------------
// Phase 0 a point of light, 1 a small cross, 2 a four-pointed star, 3 fading specks.
void sparkle(Canvas& c, Point p, int phase)
{
    Rgb white = pal(C_WHITE), cream = pal(C_CREAM), sun = pal(C_SUN_0);
    switch (phase) {
    case 0:
        plot(c, p.x, p.y, white);
        plot(c, p.x + 1, p.y, cream);
        plot(c, p.x, p.y + 1, cream);
        break;
    case 1:
        for (int d = -2; d <= 2; d++) {
            plot(c, p.x + d, p.y, d == 0 ? white : cream);
            plot(c, p.x, p.y + d, d == 0 ? white : cream);
        }
        break;
    case 2:
        for (int d = -4; d <= 4; d++) {
            Rgb col = d == 0 ? white : (d >= -1 && d <= 1 ? white : (d >= -2 && d <= 2 ? cream : sun));
            plot(c, p.x + d, p.y, col);
            plot(c, p.x, p.y + d, col);
        }
        plot(c, p.x - 1, p.y - 1, cream);
        plot(c, p.x + 1, p.y + 1, cream);
        plot(c, p.x + 1, p.y - 1, cream);
        plot(c, p.x - 1, p.y + 1, cream);
        plot(c, p.x + 5, p.y + 4, sun);
        break;
    default:
        plot(c, p.x - 2, p.y - 2, cream);
        plot(c, p.x + 2, p.y + 2, sun);
        plot(c, p.x + 3, p.y - 2, cream);
        plot(c, p.x + 5, p.y + 4, white);
        break;
    }
}

// ---- The pick marker: Tambik's paw pressing on the fruit ----------------------------
// The paw comes up from the lower left with its pads towards the player, so it reads as a
// paw and never as a hand. The marker is drawn 4 pixels left of and 4 below the fruit's
// cell, so the fruit's centre is at (12, 4) of the marker, and the toes press on it.
const char* const paw[] = {
    ".....oo..oo.....",
    "....ofFoofFo....",
    "..oofbpffbpFoo..",
    ".offfppffppffFo.",
    "ofbpfFFFffFfbpFo",
    "oFppFofffFofppFo",
    ".oFFFofffffffFo.",
    "..oooffbpppfFo..",
    "...offppppppfFo.",
    "...offppppppfFo.",
    "...offfppppfFo..",
    "...offffffFFo...",
    "..offfffFFoo....",
    "..offffFoo......",
    ".offffFo........",
    ".offffFo........",
};
const GridInk pawInk[] = {
    {'o', pal(C_WOOD_0)}, {'f', pal(C_SAND)}, {'F', pal(C_WOOD_3)}, {'p', pal(C_PINK_1)},
    {'b', pal(C_PINK_0)},
};

// lift: pixels the paw stands back down its arm (0 pressing), straight down so its toes
// never leave the cell at the sides; rays: 0 none, 1 small, 2 the full press, when the
// fruit gives under the toes.
Canvas pawFrame(int lift, int rays)
{
    Canvas c = makeCanvas(STRIP_CELL, STRIP_CELL, KEY_MAGENTA);
    paintGrid(c, 0, 1 + lift, paw, pawInk);
    const Rgb lit = pal(C_WHITE), glow = pal(C_SUN_0);
    if (rays >= 1) {
        plot(c, 4, 0, glow);
        plot(c, 14, 2, glow);
    }
    if (rays >= 2) {
        plot(c, 8, 0, lit);
        plot(c, 9, 0, glow);
        plot(c, 2, 1, glow);
        plot(c, 15, 1, lit);
        plot(c, 15, 4, glow);
    }
    return c;
}

// ---- The cursor: corner brackets that breathe in and out ---------------------------
Canvas cursorFrame(int inset, bool lightSet)
{
    Canvas c = makeCanvas(STRIP_CELL, STRIP_CELL, KEY_MAGENTA);
    Rgb lit = pal(lightSet ? C_SUN_0 : C_WHITE), edge = pal(lightSet ? C_ORANGE_1 : C_SKY_0);
    const int lo = inset, hi = STRIP_CELL - 1 - inset, len = 4;
    for (int sx : {0, 1})
        for (int sy : {0, 1}) {
            int x = sx ? hi : lo, y = sy ? hi : lo, dx = sx ? -1 : 1, dy = sy ? -1 : 1;
            for (int i = 0; i < len; i++) {
                plot(c, x + dx * i, y, lit);
                plot(c, x, y + dy * i, lit);
            }
        }
    // A dark edge inside the brackets keeps them apart from any fruit colour.
    Canvas ring = c;
    for (int y = 0; y < STRIP_CELL; y++)
        for (int x = 0; x < STRIP_CELL; x++)
            if (!isInk(ring, x, y) && (isInk(ring, x - 1, y) || isInk(ring, x + 1, y) ||
                                       isInk(ring, x, y - 1) || isInk(ring, x, y + 1)))
                plot(c, x, y, edge);
    return c;
}

}  // namespace

Canvas fruitRestPicture(int set, int kind)
{
    return fruitSprite(set & 1, kind);
}

Canvas fruitStripPicture(int set)
{
    constexpr int COLUMNS = FRUIT_STRIP_COLUMNS;
    Canvas strip = makeStrip(COLUMNS, FRUIT_STRIP_ROWS, STRIP_CELL, STRIP_CELL);
    Canvas fruits[5];
    for (int k = 0; k < 5; k++)
        fruits[k] = fruitSprite(set, k);
    auto put = [&](int index, const Canvas& cell) { putCell(strip, COLUMNS, STRIP_CELL, STRIP_CELL, index, cell); };

    for (int k = 0; k < 5; k++) {
        put(k, fruits[k]);
        Point glint = findColour(fruits[k], pal(C_WHITE));
        if (glint.x < 0)
            glint = findColour(fruits[k], pal(C_CREAM));
        if (glint.x < 0)
            glint = findColour(fruits[k], pal(set ? C_PINK_0 : C_SUN_0));
        if (glint.x < 0)
            glint = {5, 7};
        for (int phase = 0; phase < 4; phase++) {
            Canvas s = fruits[k];
            sparkle(s, glint, phase);
            put(k + 8 + 8 * phase, s);
        }
    }

    // Morph frames, column 5 then column 6, as the morph table reads them.
    auto pop = [&](int k) { return popped(fruits[k], fruitSets[set][k].juice); };
    const Canvas morphs[2][9] = {
        {stretched(fruits[0]), small(fruits[0]), pop(1), squashed(fruits[1]), stretched(fruits[1]),
         small(fruits[1]), pop(2), squashed(fruits[2]), stretched(fruits[2])},
        {stretched(fruits[2]), small(fruits[2]), pop(3), squashed(fruits[3]), stretched(fruits[3]),
         small(fruits[3]), pop(4), squashed(fruits[4]), stretched(fruits[4])},
    };
    for (int col = 0; col < 2; col++)
        for (int row = 0; row < 9; row++)
            put(5 + col + 8 * row, morphs[col][row]);

    // The pick marker: the game shows 55 on the pick itself, then 56 to 59 and back to 56,
    // so the paw comes in, presses the fruit (59 is held) and lifts off again.
    const int lifts[] = {4, 2, 1, 0, 0}, rays[] = {0, 0, 0, 1, 2};
    for (int i = 0; i < 5; i++)
        put(55 + i, pawFrame(lifts[i], rays[i]));
    const int insets[] = {0, 1, 2, 1};
    for (int i = 0; i < 4; i++)
        put(64 + i, cursorFrame(insets[i], set == 1));
    return strip;
}
