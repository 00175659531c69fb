#include "content/pictures/title_art.h"

#include "content/pictures/sprites_lion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// Bold display letters: 7 rows, 2-pixel stems and 1-pixel bars, each as wide as its
// rows. Enlarged with smooth corners they make titles and logos.
struct Letter {
    char ch;
    const char* rows[7];
};

constexpr Letter letters[] = {
    {'A', {".####.", "##..##", "##..##", "######", "##..##", "##..##", "##..##"}},
    {'C', {".####.", "##..##", "##....", "##....", "##....", "##..##", ".####."}},
    {'E', {"#####", "##...", "##...", "####.", "##...", "##...", "#####"}},
    {'G', {".####.", "##..##", "##....", "##.###", "##..##", "##..##", ".#####"}},
    {'I', {"##", "##", "##", "##", "##", "##", "##"}},
    {'L', {"##...", "##...", "##...", "##...", "##...", "##...", "#####"}},
    {'M', {"##...##", "###.###", "##.#.##", "##.#.##", "##...##", "##...##", "##...##"}},
    {'N', {"##..##", "###.##", "######", "##.###", "##..##", "##..##", "##..##"}},
    {'O', {".####.", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."}},
    {'P', {"#####.", "##..##", "##..##", "#####.", "##....", "##....", "##...."}},
    // The tail leaves the bowl at the lower right, so Q never reads as O.
    {'Q', {".####..", "##..##.", "##..##.", "##..##.", "##.###.", "##..###", ".####.#"}},
    {'R', {"#####.", "##..##", "##..##", "#####.", "##.##.", "##..##", "##..##"}},
    {'S', {".#####", "##....", "##....", ".####.", "....##", "....##", "#####."}},
    {'T', {"######", "..##..", "..##..", "..##..", "..##..", "..##..", "..##.."}},
    {'U', {"##..##", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."}},
    {'V', {"##..##", "##..##", "##..##", "##..##", "##..##", ".####.", "..##.."}},
    {'Z', {"######", "....##", "...##.", "..##..", ".##...", "##....", "######"}},
};

constexpr int LETTER_ROWS = 7;
constexpr int LETTER_GAP = 1;     // units between letters
constexpr int SPACE_UNITS = 3;

const Letter& findLetter(char ch)
{
    for (const Letter& l : letters)
        if (l.ch == ch)
            return l;
    fprintf(stderr, "title_art: no display letter '%c'\n", ch);
    abort();
}

int letterWidth(const Letter& l)
{
    return int(strlen(l.rows[0]));
}

// The word's letters in units, one ink pixel per unit, on a keyed canvas.
Canvas wordMask(const char* word)
{
    int w = 0;
    for (const char* p = word; *p; p++) {
        if (p != word)
            w += LETTER_GAP;
        w += *p == ' ' ? SPACE_UNITS : letterWidth(findLetter(*p));
    }
    Canvas mask = makeCanvas(w, LETTER_ROWS, KEY_MAGENTA);
    int x = 0;
    for (const char* p = word; *p; p++) {
        if (p != word)
            x += LETTER_GAP;
        if (*p == ' ') {
            x += SPACE_UNITS;
            continue;
        }
        const Letter& l = findLetter(*p);
        const GridInk ink[] = {{'#', pal(C_WHITE)}};
        paintGrid(mask, x, 0, l.rows, ink);
        x += letterWidth(l);
    }
    return mask;
}

// A silhouette of everything inked in src, in one colour.
Canvas silhouette(const Canvas& src, Rgb colour)
{
    Canvas out = src;
    for (Rgb& p : out.px)
        if (!(p == KEY_MAGENTA))
            p = colour;
    return out;
}

// A leafy spray: a fan of leaves from one point, used on the logo and the layers.
void paintSpray(Canvas& c, int x, int y, int firstAngle, int step, int count, int length,
                int width, Rgb light, Rgb dark)
{
    for (int i = 0; i < count; i++)
        paintLeaf(c, x, y, firstAngle + i * step, length - (i % 2) * length / 5, width, light, dark);
}

// A clump of leaves around (x, y) of radius r: leaves of varied length fanning out and
// up from the middle, so no two clumps share a silhouette. Outlined afterwards by the
// caller, clump by clump layer, so overlapping clumps stay apart.
void paintClump(Canvas& c, int x, int y, int r, uint32_t seed, Rgb light, Rgb dark)
{
    Rng rng = makeRng(seed);
    int leaves = 5 + r / 2;
    for (int i = 0; i < leaves; i++) {
        int angle = 170 + i * 200 / (leaves - 1) + rngRange(rng, -12, 12);
        int len = r * rngRange(rng, 70, 125) / 100;
        int sx = x + rngRange(rng, -r / 3, r / 3), sy = y + rngRange(rng, 0, r / 3);
        paintLeaf(c, sx, sy, angle, len, len / 2 + 2, i % 3 ? light : dark, dark);
    }
    paintEllipse(c, x, y + r / 3, r * 2 / 3, r / 3 + 1, dark);
}

void paintClouds(Canvas& c, Rng& rng, int count)
{
    for (int i = 0; i < count; i++) {
        int x = rngRange(rng, 0, c.w - 1);
        int y = rngRange(rng, 18, 80);
        int len = rngRange(rng, 30, 60);
        paintEllipse(c, x, y + 4, len / 2, 5, pal(C_SKY_3));
        for (int k = 0; k < 4; k++) {
            int px = x - len / 3 + k * len / 5;
            int r = 4 + int(hashNoise(uint32_t(i), uint32_t(k)) % 5);
            paintDisc(c, px, y + 2 - r / 2, r, pal(C_WHITE));
        }
        paintEllipse(c, x, y + 7, len / 2 - 2, 2, pal(C_SKY_3));
    }
}

Canvas titleSky()
{
    Canvas c = makeCanvas(TITLE_LAYER_W, TITLE_LAYER_H, pal(C_SKY_0));
    c.wrapX = true;
    const Rgb sky[] = {pal(C_SKY_0), pal(C_SKY_1), pal(C_SKY_2), pal(C_SKY_3), pal(C_CREAM)};
    // Flat bands of sky with short dithered seams between them: an ordered-dither ramp
    // over the whole sky reads as a screen door.
    paintBandsV(c, 0, 0, c.w, 170, sky, 4);
    paintRect(c, 0, 170, c.w, c.h - 170, pal(C_CREAM));
    Rng rng = makeRng(101);
    paintClouds(c, rng, 5);
    // Two misty ranges of far hills, each a lit crest, a band of its light tone and then
    // its own tone below a short dithered seam; the noise repeats with the layer's width.
    auto hillTone = [](Rgb lit, Rgb body, int depth, int x, int y) {
        constexpr int LIT_ROWS = 7;
        if (depth < LIT_ROWS)
            return lit;
        if (depth < LIT_ROWS + 2)
            return ditherMix(lit, body, depth == LIT_ROWS ? 5 : 11, x, y);
        return body;
    };
    for (int x = 0; x < c.w; x++) {
        int far = 118 + (periodicNoise(7, x, c.w, 80) * 30 + periodicNoise(8, x, c.w, 20) * 8) / 256;
        int near = 150 + (periodicNoise(9, x, c.w, 64) * 28 + periodicNoise(10, x, c.w, 16) * 6) / 256;
        for (int y = far; y < c.h; y++)
            plot(c, x, y, y == far ? pal(C_SKY_3) : hillTone(pal(C_MINT), pal(C_MOSS_2), y - far, x, y));
        for (int y = near; y < c.h; y++)
            plot(c, x, y, y == near ? pal(C_MINT) : hillTone(pal(C_MOSS_2), pal(C_MOSS_1), y - near, x, y));
    }
    return c;
}

// A palm: a leaning trunk with irregular ring scars, and a crown of fronds that arch
// out and droop under their weight, each with leaflets hanging from its rib.
void paintPalm(Canvas& c, int x, int ground, int height, int lean, uint32_t seed)
{
    Rng rng = makeRng(seed);
    int topX = x + lean, topY = ground - height;
    int nextScar = rngRange(rng, 3, 6);
    for (int i = 0; i <= height; i++) {
        int px = x + lean * i / height;
        int py = ground - i;
        int half = i < height / 5 ? 3 : 2;   // the foot flares a little
        paintRect(c, px - half, py, 2 * half + 1, 1, pal(C_WOOD_1));
        plot(c, px - half + 1, py, pal(C_WOOD_2));
        plot(c, px + half, py, pal(C_WOOD_0));
        if (i == nextScar) {
            paintRect(c, px - half + 1, py, half + rngRange(rng, 0, half), 1, pal(C_WOOD_0));
            plot(c, px - half + 1, py - 1, pal(C_WOOD_3));
            nextScar += rngRange(rng, 3, 7);
        }
    }
    struct Frond { int dx, dy, len, droop; };
    const Frond fronds[] = {{-10, -4, 34, 26}, {-6, -9, 24, 20}, {1, -10, 14, 12}, {6, -9, 26, 22},
                            {10, -3, 34, 28}, {-9, 3, 18, 10}, {9, 4, 18, 10}};
    for (const Frond& f : fronds) {
        double lenD = f.len + rngRange(rng, -3, 3);
        double nx = f.dx / 10.0, ny = f.dy / 10.0;
        int px = topX, py = topY;
        for (int k = 1; k <= int(lenD); k++) {
            double t = k / lenD;
            int qx = topX + int(nx * k), qy = topY + int(ny * k + f.droop * t * t);
            paintLine(c, px, py, qx, qy, pal(C_LEAF_2));
            // Leaflets hang down on both sides, shorter towards the tip.
            int leaflet = int(7 * (1.0 - t)) + 2;
            if (k % 3 == 0 && k > 2) {
                int side = nx < 0 ? -1 : 1;
                paintLine(c, qx, qy + 1, qx + side * leaflet / 2, qy + leaflet, pal(C_LEAF_3));
                if (k % 6 == 0)
                    paintLine(c, qx, qy + 1, qx - side * leaflet / 4, qy + leaflet - 1, pal(C_LEAF_2));
            }
            plot(c, qx, qy - 1, pal(C_LEAF_4));
            px = qx;
            py = qy;
        }
    }
    paintDisc(c, topX, topY + 1, 3, pal(C_WOOD_1));
    plot(c, topX - 1, topY, pal(C_WOOD_2));
    plot(c, topX - 2, topY + 2, pal(C_OCHRE));   // coconuts
    plot(c, topX + 2, topY + 2, pal(C_OCHRE));
}

Canvas titleMiddle()
{
    Canvas c = makeCanvas(TITLE_LAYER_W, TITLE_LAYER_H, KEY_MAGENTA);
    c.wrapX = true;
    Rng rng = makeRng(202);
    Canvas palms = makeCanvas(TITLE_LAYER_W, TITLE_LAYER_H, KEY_MAGENTA);
    palms.wrapX = true;
    for (int i = 0; i < 4; i++) {
        int x = i * 80 + rngRange(rng, 0, 40);
        // Drawn one at a time, last argument first, as the palms were first made: the
        // order a call's arguments are worked out in differs between processors.
        int lean = rngRange(rng, -12, 12), height = rngRange(rng, 70, 100);
        paintPalm(palms, x, 200, height, lean, 210 + uint32_t(i));
    }
    outlineDarker(palms);
    pasteKeyed(c, palms, 0, 0);
    // A rolling wall of canopy, its top edge from noise that repeats every 320 pixels.
    for (int x = 0; x < c.w; x++) {
        int top = 174 + periodicNoise(21, x, c.w, 40) * 26 / 256;
        for (int y = top; y < c.h; y++)
            plot(c, x, y, pal(C_LEAF_1));
    }
    // Clumps of leaves of varied size along the crest, then darker ones in front.
    Canvas crest = makeCanvas(TITLE_LAYER_W, TITLE_LAYER_H, KEY_MAGENTA);
    crest.wrapX = true;
    for (int x = 0, k = 0; x < c.w - 6; k++) {
        int top = 174 + periodicNoise(21, x, c.w, 40) * 26 / 256;
        int r = rngRange(rng, 7, 15);
        paintClump(crest, x, top + 2, r, 230 + uint32_t(k), pal(C_LEAF_3), pal(C_LEAF_2));
        x += r + rngRange(rng, 2, 8);
    }
    outlineDarker(crest);
    pasteKeyed(c, crest, 0, 0);
    Canvas front = makeCanvas(TITLE_LAYER_W, TITLE_LAYER_H, KEY_MAGENTA);
    front.wrapX = true;
    for (int x = 0, k = 0; x < c.w - 6; k++) {
        int r = rngRange(rng, 6, 13);
        paintClump(front, x, rngRange(rng, 208, 228), r, 260 + uint32_t(k), pal(C_LEAF_2), pal(C_LEAF_1));
        x += r + rngRange(rng, 4, 12);
    }
    outlineDarker(front);
    pasteKeyed(c, front, 0, 0);
    return c;
}

Canvas titleNear()
{
    Canvas c = makeCanvas(TITLE_LAYER_W, TITLE_LAYER_H, KEY_MAGENTA);
    c.wrapX = true;
    Rng rng = makeRng(303);
    // Big dark leaves rising from the bottom edge, each its own size and tilt, with a
    // lit midrib so overlapping leaves stay apart.
    constexpr double PI = 3.14159265358979323846;
    for (int i = 0; i < 24; i++) {
        int x = i * 40 / 3 + rngRange(rng, 0, 8);
        int angle = 270 + rngRange(rng, -45, 45);
        int len = rngRange(rng, 26, 58);
        paintLeaf(c, x, 246, angle, len, len / 4 + 5, pal(C_LEAF_2), pal(C_LEAF_1));
        double a = angle * PI / 180.0;
        paintLine(c, x, 245, x + int(std::cos(a) * len * 0.75), 246 + int(std::sin(a) * len * 0.75),
                  pal(C_LEAF_3));
    }
    // Vines hanging from the top edge, leaves alternating along them, a tuft where
    // each one hangs from.
    for (int i = 0; i < 4; i++) {
        int x0 = i * 80 + rngRange(rng, 0, 40);
        int len = rngRange(rng, 34, 70);
        auto sway = [&](int y) { return x0 + (periodicNoise(40 + i, y, 256, 32) - 128) * y / 1800; };
        for (int y = 0; y < len; y++) {
            plot(c, sway(y), y, pal(C_LEAF_1));
            plot(c, sway(y) + 1, y, pal(C_LEAF_2));
        }
        for (int y = 8; y < len; y += 8)
            paintLeaf(c, sway(y), y, (y / 8) % 2 ? 25 : 155, 11, 6, pal(C_LEAF_3), pal(C_LEAF_2));
        paintLeaf(c, sway(len - 1), len - 1, 95, 10, 6, pal(C_LEAF_3), pal(C_LEAF_2));
        paintSpray(c, x0, -2, 20, 35, 5, 20, 10, pal(C_LEAF_2), pal(C_LEAF_1));
    }
    outlineDarker(c);
    return c;
}

}  // namespace

Canvas paintTitleWord(const char* word, const TitleStyle& style)
{
    Canvas mask = wordMask(word);
    Canvas big = scaleSmooth(mask, style.scale, style.scale / 2);
    const int border = 2, drop = 2;
    Canvas fill = makeCanvas(big.w + 2 * border + drop, big.h + 2 * border + drop, KEY_MAGENTA);
    pasteKeyed(fill, big, border, border);
    const Rgb stops[] = {style.top, style.middle, style.bottom};
    int h = big.h;
    for (int y = 0; y < fill.h; y++)
        for (int x = 0; x < fill.w; x++) {
            if (!isInk(fill, x, y))
                continue;
            // Three flat bands with a two-row dithered seam between them.
            int t = y - border;
            int band = std::clamp(t * 3 / h, 0, 2);
            Rgb colour = stops[band];
            for (int k = 1; k < 3; k++) {
                int edge = k * h / 3;
                if (t == edge - 1 || t == edge)
                    colour = ditherMix(stops[k - 1], stops[k], t == edge ? 12 : 4, x, y);
            }
            if (!isInk(fill, x, y - 1) || !isInk(fill, x - 1, y))
                colour = style.highlight;
            else if (!isInk(fill, x, y + 1) || !isInk(fill, x + 1, y))
                colour = darkerOf(style.bottom);
            plot(fill, x, y, colour);
        }
    outlineShape(fill, style.outline, true);
    outlineShape(fill, style.outline, false);
    Canvas out = makeCanvas(fill.w, fill.h, KEY_MAGENTA);
    pasteKeyed(out, silhouette(fill, style.shadow), drop, drop);
    pasteKeyed(out, fill, 0, 0);
    return out;
}

Canvas logoPicture()
{
    Canvas c = makeCanvas(240, 72, KEY_MAGENTA);
    TitleStyle style = {4, pal(C_SUN_0), pal(C_SUN_1), pal(C_ORANGE_0), pal(C_WHITE),
                        pal(C_WOOD_0), pal(C_LEAF_0)};
    Canvas word = paintTitleWord("ZESTREL", style);
    // The name on the left and Tambik on the right, sitting against its last letter and
    // waving: the mascot belongs to the name. He is the game's own sprite at its own
    // pixel size, in a dark edge like the letters', never enlarged: a doubled sprite
    // beside 1-pixel outlines reads as a patch of a coarser picture.
    const Canvas lion = lionPosePicture(6, 0);
    const int wordX = std::max(2, (c.w - (word.w - 6 + lion.w)) / 2), wordY = 28, mid = wordX + word.w / 2;
    const int lionX = std::min(c.w - lion.w - 2, wordX + word.w - 6), lionY = wordY + word.h - lion.h - 3;
    // Leaves behind the name, as if it hung in the canopy, and a frond behind Tambik.
    paintSpray(c, 20, 46, 185, 30, 4, 30, 12, pal(C_LEAF_3), pal(C_LEAF_2));
    paintSpray(c, lionX + 18, lionY + 8, 300, 22, 4, 22, 9, pal(C_LEAF_3), pal(C_LEAF_2));
    // A ripe orange over the middle of the name: the zest in it.
    paintSpray(c, mid, 11, 205, 40, 4, 14, 8, pal(C_LEAF_4), pal(C_LEAF_3));
    paintDisc(c, mid, 19, 9, pal(C_ORANGE_1));
    paintDisc(c, mid - 1, 18, 8, pal(C_ORANGE_0));
    paintDisc(c, mid - 3, 16, 4, pal(C_SUN_1));
    plot(c, mid - 4, 14, pal(C_SUN_0));
    plot(c, mid - 5, 15, pal(C_SUN_0));
    for (Point d : {Point{2, 21}, Point{4, 17}, Point{-1, 23}, Point{-6, 20}})
        plot(c, mid + d.x, d.y, pal(C_ORANGE_1));
    outlineDarker(c);
    pasteKeyed(c, word, wordX, wordY);
    Canvas edged = makeCanvas(lion.w + 2, lion.h + 2, KEY_MAGENTA);
    pasteKeyed(edged, lion, 1, 1);
    outlineShape(edged, style.outline, false);
    pasteKeyed(c, edged, lionX - 1, lionY - 1);
    return c;
}

Canvas gameOverPicture()
{
    TitleStyle style = {4, pal(C_SUN_1), pal(C_ORANGE_0), pal(C_RED_0), pal(C_SUN_0),
                        pal(C_RED_1), pal(C_INK)};
    Canvas word = paintTitleWord("GAME OVER", style);
    Canvas c = makeCanvas(word.w + 8, word.h + 8, KEY_MAGENTA);
    pasteKeyed(c, word, 4, 4);
    return c;
}

Canvas pausePicture()
{
    TitleStyle style = {4, pal(C_LEAF_5), pal(C_LEAF_4), pal(C_LEAF_3), pal(C_CREAM),
                        pal(C_LEAF_0), pal(C_INK)};
    Canvas word = paintTitleWord("PAUSE", style);
    Canvas c = makeCanvas(word.w + 40, word.h + 8, KEY_MAGENTA);
    // A blossom on two drooping leaves either side: round and symmetric, so nothing
    // here points like the menu's cursor.
    static const char* const blossom[] = {
        "..pp.pp..", ".pPPpPPp.", ".pPPPPPp.", "ppPPyPPpp", ".pPPPPPp.", ".pPPpPPp.", "..pp.pp..",
    };
    const GridInk petals[] = {{'p', pal(C_PINK_1)}, {'P', pal(C_PINK_0)}, {'y', pal(C_SUN_1)}};
    for (int cx : {10, c.w - 11}) {
        int cy = word.h / 2 + 2;
        paintLeaf(c, cx, cy + 1, 125, 11, 6, pal(C_LEAF_4), pal(C_LEAF_3));
        paintLeaf(c, cx, cy + 1, 55, 11, 6, pal(C_LEAF_4), pal(C_LEAF_3));
        paintGrid(c, cx - 4, cy - 4, blossom, petals);
    }
    outlineDarker(c);
    pasteKeyed(c, word, 20, 4);
    return c;
}

Canvas titleLayerPicture(int layer)
{
    Canvas c = layer == 0 ? titleSky() : layer == 1 ? titleMiddle() : titleNear();
    c.wrapX = false;
    return c;
}
