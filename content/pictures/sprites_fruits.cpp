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
    "....ooooooooo...",
};
const GridInk bananaInk[] = {
    {'o', pal(C_WOOD_0)}, {'d', pal(C_SUN_1)}, {'m', pal(C_SUN_0)}, {'l', pal(C_CREAM)},
    {'w', pal(C_WHITE)}, {'t', pal(C_WOOD_0)}, {'s', pal(C_WOOD_2)},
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
    {'o', pal(C_PLUM)}, {'d', pal(C_NIGHT_0)}, {'m', pal(C_DUSK_0)}, {'l', pal(C_VIOLET_0)},
    {'w', pal(C_VIOLET_1)}, {'t', pal(C_WOOD_0)}, {'k', pal(C_LEAF_0)}, {'g', pal(C_LEAF_1)},
    {'G', pal(C_LEAF_2)}, {'L', pal(C_LEAF_3)},
};

const char* const pear[] = {
    ".......t........",
    ".......t........",
    ".....oooo.......",
    "....olmmdo......",
    "....olmmdo......",
    "....olmmmdo.....",
    "...olwmmmmddo...",
    "..olwlmmmmmddo..",
    "..ollmmmmmmmdo..",
    "..ollmmmmmmmdo..",
    "..ollmmmmmmmdo..",
    "..olmmmmmmmddo..",
    "..odmmmmmmmddo..",
    "..oddmmmmmdddo..",
    "...oodddddddo...",
    ".....ooooooo....",
};
const GridInk pearInk[] = {
    {'o', pal(C_LEAF_0)}, {'d', pal(C_LEAF_5)}, {'m', pal(C_GLOW)}, {'l', pal(C_CREAM)},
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
    {'o', pal(C_WINE)}, {'d', pal(C_RED_1)}, {'m', pal(C_RED_0)}, {'l', pal(C_RED_0)},
    {'w', pal(C_CORAL)}, {'s', pal(C_SUN_1)}, {'k', pal(C_LEAF_0)}, {'G', pal(C_LEAF_3)},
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
    {'o', pal(C_WOOD_0)}, {'d', pal(C_WOOD_1)}, {'m', pal(C_SUN_1)}, {'l', pal(C_SUN_0)},
    {'w', pal(C_CREAM)}, {'k', pal(C_LEAF_0)}, {'G', pal(C_LEAF_3)}, {'L', pal(C_LEAF_4)},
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
    {'o', pal(C_PLUM)}, {'d', pal(C_NIGHT_1)}, {'m', pal(C_DUSK_0)}, {'l', pal(C_VIOLET_0)},
    {'w', pal(C_VIOLET_1)}, {'t', pal(C_WOOD_0)}, {'k', pal(C_LEAF_0)}, {'G', pal(C_LEAF_3)},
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
    {'o', pal(C_LEAF_0)}, {'d', pal(C_LEAF_5)}, {'m', pal(C_GLOW)}, {'l', pal(C_CREAM)},
    {'w', pal(C_WHITE)}, {'t', pal(C_WOOD_1)}, {'k', pal(C_LEAF_0)}, {'G', pal(C_LEAF_4)},
    {'L', pal(C_LEAF_5)},
};

// The seeds lie in two staggered rows across the flesh, unevenly spaced: two seeds side
// by side over a third in the middle read as a smiling face.
const char* const melonSlice[] = {
    "................",
    "................",
    ".xxxxxxxxxxxxxx.",
    "xwwllllllllmmmdx",
    "oglllllllllmmdgo",
    "oglslllsllsmmdgo",
    "ogrlllllmmmmmrgo",
    "ogrllslllmsmmrgo",
    "oggrllmmmmmdrggo",
    ".ogrlmmmmmmdrgo.",
    ".oggrmmmmddrggo.",
    "..oggrrrrrrggo..",
    "...oGGggggggo...",
    "....ooggggoo....",
    "......oooo......",
    "................",
};
const GridInk melonInk[] = {
    {'o', pal(C_LEAF_0)}, {'g', pal(C_LEAF_2)}, {'G', pal(C_LEAF_3)}, {'r', pal(C_SAND)},
    {'d', pal(C_RED_1)}, {'m', pal(C_CORAL)}, {'l', pal(C_PINK_0)}, {'w', pal(C_CREAM)},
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
    // Back row to front row: two, three, two, one berries; a bunch smaller than the
    // pear and the pineapple above it, bigger than the banana below.
    const Point berries[] = {{3, 3}, {7, 3}, {0, 6}, {4, 6}, {8, 6},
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
// and small.
//
// Each pose is drawn from the fruit's own grid by taking rows and columns out of it, or
// doubling them, where the fruit repeats itself: a pair of neighbouring rows (or
// columns) at a time, chosen where the fruit changes least across them, never its first
// or last two. So the outline keeps its 1-pixel weight, the crown, stem and foot keep
// their drawing, and a texture whose pattern repeats every two pixels (the pineapple's
// diamonds, the strawberry's seeds) keeps its pattern instead of turning to stripes, as
// nearest-pixel rescaling made it do. A squashed pear stays a pear with a shorter body.

// The colour most of the fruit's outermost pixels (ink beside a transparent one) have.
Rgb outlineColour(const Canvas& f)
{
    std::vector<std::pair<Rgb, int>> seen;
    for (int y = 0; y < f.h; y++)
        for (int x = 0; x < f.w; x++) {
            if (!isInk(f, x, y) ||
                (isInk(f, x - 1, y) && isInk(f, x + 1, y) && isInk(f, x, y - 1) && isInk(f, x, y + 1)))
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

// The sprite as rows of pixels; across = false works on its columns instead.
using Lines = std::vector<std::vector<Rgb>>;

Lines linesOf(const Canvas& c, bool across)
{
    Lines lines(size_t(across ? c.h : c.w));
    for (size_t i = 0; i < lines.size(); i++)
        for (int k = 0; k < (across ? c.w : c.h); k++)
            lines[i].push_back(across ? pixelAt(c, k, int(i)) : pixelAt(c, int(i), k));
    return lines;
}

int linesApart(const std::vector<Rgb>& a, const std::vector<Rgb>& b)
{
    int n = 0;
    for (size_t k = 0; k < a.size(); k++)
        n += !(a[k] == b[k]);
    return n;
}

bool blank(const std::vector<Rgb>& line)
{
    return std::all_of(line.begin(), line.end(), [](Rgb p) { return p == KEY_MAGENTA; });
}

// The pair of neighbouring lines i, i + 1 in the fruit's middle whose removal (or
// doubling) changes the fruit least; ties go to the pair nearest the middle. Either way
// line i + 2 comes to stand where a line i stands (after i - 1, or after the copy of
// i + 1), so the pair is quiet where line i + 2 repeats line i.
size_t quietPair(const Lines& lines, bool doubling, Rgb line)
{
    size_t first = 0, last = lines.size() - 1;
    while (first < last && blank(lines[first]))
        first++;
    while (last > first && blank(lines[last]))
        last--;
    size_t best = (first + last) / 2, mid2 = first + last;
    int bestCost = 1 << 30;
    for (size_t i = first + 2; i + 3 <= last; i++) {
        int cost = linesApart(lines[i], lines[i + 2]);
        // Lines that come to stand side by side must not join two outlines into one
        // two pixels wide (the two cherries, the apple's lobes).
        const std::vector<Rgb>& a = doubling ? lines[i + 1] : lines[i - 1];
        const std::vector<Rgb>& b = doubling ? lines[i] : lines[i + 2];
        for (size_t k = 0; k + 1 < a.size(); k++)
            if (a[k] == line && b[k] == line && a[k + 1] == line && b[k + 1] == line)
                cost += 1000;
        int distance = int(2 * i + 1 > mid2 ? 2 * i + 1 - mid2 : mid2 - 2 * i - 1);
        cost = cost * 64 + distance;
        if (cost < bestCost) {
            bestCost = cost;
            best = i;
        }
    }
    return best;
}

// pairs > 0 doubles that many pairs of lines, pairs < 0 takes them out; `line` is the
// outline's colour.
Lines carve(Lines lines, int pairs, Rgb line)
{
    for (int n = 0; n < std::abs(pairs); n++) {
        size_t i = quietPair(lines, pairs > 0, line);
        if (pairs > 0)
            lines.insert(lines.begin() + long(i) + 2, {lines[i], lines[i + 1]});
        else
            lines.erase(lines.begin() + long(i), lines.begin() + long(i) + 2);
    }
    return lines;
}

// The fruit with `rows` pairs of rows and `columns` pairs of columns doubled (or taken
// out, when negative), standing on the foot of its ink (or about its middle, centred),
// centred across as before.
Canvas reposed(const Canvas& f, int rows, int columns, bool centred)
{
    const Box from = inkBox(f);
    const Rgb line = outlineColour(f);
    Lines byRow = carve(linesOf(f, true), rows, line);
    Canvas tall = makeCanvas(f.w, int(byRow.size()), KEY_MAGENTA);
    for (size_t y = 0; y < byRow.size(); y++)
        for (int x = 0; x < f.w; x++)
            plot(tall, x, int(y), byRow[y][size_t(x)]);
    Lines byColumn = carve(linesOf(tall, false), columns, line);
    Canvas posed = makeCanvas(int(byColumn.size()), tall.h, KEY_MAGENTA);
    for (size_t x = 0; x < byColumn.size(); x++)
        for (int y = 0; y < tall.h; y++)
            plot(posed, int(x), y, byColumn[x][size_t(y)]);
    const Box to = inkBox(posed);
    const int dx = (2 * from.x + from.w - (2 * to.x + to.w)) / 2;
    const int dy = centred ? (2 * from.y + from.h - (2 * to.y + to.h)) / 2 : (from.y + from.h) - (to.y + to.h);
    Canvas out = makeCanvas(f.w, f.h, KEY_MAGENTA);
    pasteKeyed(out, posed, dx, dy);
    return out;
}

// How many pairs a pose may add across or down and stay a pixel inside the cell.
int roomFor(int extent, int wanted)
{
    return std::max(0, std::min(wanted, (STRIP_CELL - 2 - extent) / 2));
}

Canvas stretched(const Canvas& f)
{
    Box b = inkBox(f);
    return reposed(f, roomFor(b.h, 1), -1, false);
}
Canvas squashed(const Canvas& f)
{
    Box b = inkBox(f);
    return reposed(f, -1, roomFor(b.w, 1), false);
}
Canvas small(const Canvas& f) { return reposed(f, -1, -1, true); }

// v bursting: shrunk, with drops of its juice and glints flying out from the corners of
// where it was.
Canvas popped(const Canvas& f, Rgb juice)
{
    Box b = inkBox(f);
    Canvas c = reposed(f, -2, -2, true);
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
