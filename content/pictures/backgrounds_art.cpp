#include "content/pictures/backgrounds_art.h"

#include "content/pictures/sprites_scene.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

constexpr int W = 320, H = 240;
constexpr int TRUNK_L = 0, TRUNK_L_W = 12;        // left margin tree, x 0..11
constexpr int TRUNK_R = 308, TRUNK_R_W = 12;      // right margin tree, x 308..319
constexpr int FRAME = 3;                          // wooden frame around each board
constexpr int LEGEND_FRAME_X = 150, LEGEND_FRAME_Y = 57, LEGEND_FRAME_W = 20, LEGEND_FRAME_H = 124;
constexpr int HORIZON_Y = 44;                     // where the far scenery meets the canopy
constexpr int DUSK_SUN_X = 200;                   // clear of the move counter and the score

// The HUD's texts sit in two framed panels on the top band, made like the clearings: a
// wooden frame (dark rim, a lit top and left, a shaded bottom and right, grain along
// the rails) round the mood's dark ground with a soft vignette, dark enough for white
// and cream text (and the big font's orange) to stand out 4.5:1. Between the panels
// the morning sun has its gap of sky. The frame is HUD_FRAME pixels wide.
struct HudPanel {
    int x, y, w, h;   // outer edge of the frame
};
constexpr HudPanel hudPanels[] = {
    {3, 28, 187, 19},     // "MOVE" and the lives under the timer (y 32..39), the icon to y 44
    {212, 2, 105, 42},    // "AT STAGE", the score and "SCORE"
};
constexpr int HUD_FRAME = 3;

// One row per level group: morning, noon canopy, river at dusk, night.
struct Mood {
    PalColour sky[4];      // top of the screen down to the horizon
    PalColour far, farLit; // distant ridge and its lit crest
    PalColour wall[3];     // foliage behind the boards: dark, middle, light
    PalColour clearing[4]; // the board clearings from dark to light: ground at the rim,
                           // ground in the middle, lighter cells at the rim, in the middle
    PalColour panel[3];    // the HUD panels' ground: shade at the rim, ground, lit edge
    PalColour bark[3];     // dark, middle, light
    PalColour grass[2];    // blade tips, turf
    PalColour soil[2];     // dark, light
    uint32_t seed;
};

constexpr Mood moods[] = {
    // morning: clear sky, hazy hills, fresh greens
    {{C_SKY_1, C_SKY_2, C_SKY_3, C_CREAM}, C_MOSS_2, C_MINT,
     {C_LEAF_1, C_LEAF_2, C_LEAF_3}, {C_SAGE_0, C_SAGE_MID, C_SAGE_1, C_SAGE_TOP}, {C_INK, C_LEAF_0, C_LEAF_1},
     {C_WOOD_0, C_WOOD_1, C_WOOD_2}, {C_LEAF_4, C_LEAF_3}, {C_WOOD_0, C_WOOD_1}, 11},
    // noon: the sky hidden by a bright canopy
    {{C_SKY_0, C_SKY_1, C_SKY_2, C_SKY_3}, C_LEAF_3, C_LEAF_5,
     {C_LEAF_1, C_LEAF_2, C_LEAF_4}, {C_KHAKI_0, C_KHAKI_MID, C_KHAKI_1, C_KHAKI_TOP}, {C_INK, C_LEAF_0, C_MOSS_0},
     {C_WOOD_1, C_WOOD_2, C_WOOD_3}, {C_LEAF_5, C_LEAF_4}, {C_WOOD_1, C_WOOD_2}, 22},
    // dusk: a violet sky over a glowing river
    {{C_DUSK_0, C_DUSK_1, C_DUSK_2, C_DUSK_3}, C_DUSK_0, C_DUSK_1,
     {C_NIGHT_1, C_MOSS_0, C_MOSS_1}, {C_MAUVE_0, C_MAUVE_MID, C_MAUVE_1, C_MAUVE_TOP}, {C_NIGHT_0, C_NIGHT_1, C_NIGHT_2},
     {C_WOOD_0, C_WOOD_1, C_WOOD_2}, {C_MOSS_1, C_MOSS_0}, {C_INK, C_WOOD_1}, 33},
    // night: stars, moon and fireflies
    {{C_NIGHT_0, C_NIGHT_0, C_NIGHT_1, C_NIGHT_2}, C_NIGHT_1, C_NIGHT_2,
     {C_NIGHT_1, C_NIGHT_2, C_MOSS_0}, {C_SLATE_0, C_SLATE_MID, C_SLATE_1, C_SLATE_TOP}, {C_INK, C_NIGHT_0, C_NIGHT_1},
     {C_INK, C_SHADOW, C_GREY}, {C_MOSS_1, C_MOSS_0}, {C_INK, C_SHADOW}, 44},
};
static_assert(std::size(moods) == BACKGROUND_MOODS);

Rgb P(PalColour c) { return pal(c); }

void paintSky(Canvas& c, const Mood& m)
{
    const Rgb stops[] = {P(m.sky[0]), P(m.sky[1]), P(m.sky[2]), P(m.sky[3])};
    paintBandsV(c, 0, 0, W, HORIZON_Y + 4, stops, 6);
}

// Distant ridge: a noise silhouette with a one-pixel lit crest.
void paintRidge(Canvas& c, const Mood& m, int base, int amp)
{
    for (int x = 0; x < W; x++) {
        int top = base - (periodicNoise(m.seed, x, W, 64) * amp + periodicNoise(m.seed + 1, x, W, 16) * amp / 4) / 256;
        for (int y = top; y < H; y++)
            plot(c, x, y, y == top ? P(m.farLit) : P(m.far));
    }
}

// A clump of leaves around (x, y) of radius r: leaves of varied length fanning out from
// the middle, the upper ones lit, so no two clumps share a silhouette.
void paintClump(Canvas& c, int x, int y, int r, uint32_t seed, Rgb light, Rgb dark)
{
    Rng rng = makeRng(seed);
    int leaves = 4 + r / 2;
    for (int i = 0; i < leaves; i++) {
        int angle = 180 + i * 180 / (leaves - 1) + rngRange(rng, -15, 15);
        int len = r * rngRange(rng, 70, 120) / 100;
        int sx = x + rngRange(rng, -r / 3, r / 3), sy = y + rngRange(rng, 0, r / 3);
        paintLeaf(c, sx, sy, angle, len, len / 2 + 2, light, dark);
    }
    for (int i = 0; i < 2; i++)
        paintLeaf(c, x + rngRange(rng, -2, 2), y + 1, i ? 30 : 150, r * 3 / 4, r / 2 + 1, dark, dark);
}

// The jungle wall: a solid dark mass with overlapping leaves in the two lighter tones.
void paintWall(Canvas& c, const Mood& m, int top)
{
    for (int x = 0; x < W; x++) {
        int edge = top + periodicNoise(m.seed + 2, x, W, 24) * 10 / 256;
        for (int y = edge; y < GROUND_Y; y++)
            plot(c, x, y, P(m.wall[0]));
    }
    Rng rng = makeRng(m.seed + 3);
    for (int i = 0; i < 260; i++) {
        int x = rngRange(rng, -8, W + 8);
        int y = rngRange(rng, top + 4, GROUND_Y + 4);
        int angle = rngRange(rng, 0, 359);
        int len = rngRange(rng, 8, 16);
        bool lit = y < top + 24;
        paintLeaf(c, x, y, angle, len, len / 2 + 1, P(lit ? m.wall[2] : m.wall[1]), P(m.wall[1]));
    }
    // The crest of the canopy catches the light: clumps of leaves of varied size along
    // the top edge, each with its own outline so the crest reads as foliage.
    Canvas crest = makeCanvas(W, H, KEY_MAGENTA);
    for (int x = -6, k = 0; x < W + 8; k++) {
        int edge = top + periodicNoise(m.seed + 2, x, W, 24) * 10 / 256;
        int r = 5 + int(hashNoise(m.seed, uint32_t(k)) % 6);
        paintClump(crest, x, edge + r / 2, r, m.seed + 50 + uint32_t(k), P(m.wall[2]), P(m.wall[1]));
        x += r + 3 + int(hashNoise(m.seed + 1, uint32_t(k)) % 6);
    }
    outlineDarker(crest);
    pasteKeyed(c, crest, 0, 0);
}

// A margin tree: rounded by three tones across, then bark strokes of varied length
// running down it and a few knots with a lit rim, all from the tree's own seed.
void paintTrunk(Canvas& c, const Mood& m, int x0, int w, int seed)
{
    const int bottom = GROUND_Y + 4;
    for (int y = 0; y < bottom; y++)
        for (int i = 0; i < w; i++)
            plot(c, x0 + i, y, P(m.bark[2 - i * 3 / w]));
    Rng rng = makeRng(uint32_t(seed));
    for (int k = 0; k < 34; k++) {
        int i = rngRange(rng, 1, w - 2), y = rngRange(rng, -10, bottom);
        int len = rngRange(rng, 6, 22), bend = rngRange(rng, -1, 1);
        Rgb ink = P(i < w / 3 && k % 3 == 0 ? m.bark[1] : m.bark[0]);
        paintLine(c, x0 + i, y, x0 + std::clamp(i + bend, 1, w - 2), y + len, ink);
        if (i + 1 < w - 1 && k % 2 == 0)
            paintLine(c, x0 + i + 1, y + 2, x0 + i + 1, y + len / 2, P(m.bark[2]));
    }
    for (int k = 0; k < 3; k++) {
        int kx = x0 + w / 2 + rngRange(rng, -1, 1), ky = 70 + k * 55 + rngRange(rng, 0, 30);
        paintEllipse(c, kx, ky, 2, 3, P(m.bark[0]));
        plot(c, kx, ky - 3, P(m.bark[2]));
        plot(c, kx - 1, ky - 2, P(m.bark[2]));
        plot(c, kx, ky, P(C_INK));
    }
    for (int y = 0; y < bottom; y++) {
        plot(c, x0, y, P(m.bark[0]));
        plot(c, x0 + w - 1, y, P(m.bark[0]));
    }
}

// The perch of the birds: a bough from the right-hand tree, level with its top on
// PERCH_TOP_Y under the birds, rising and thickening towards the trunk.
void paintBranch(Canvas& c, const Mood& m)
{
    Canvas b = makeCanvas(W, H, KEY_MAGENTA);
    const int tip = PERCH_X - 10, bend = PERCH_X + PERCH_W;
    for (int x = tip; x <= TRUNK_R + 2; x++) {
        int top = PERCH_TOP_Y, thick = 6;
        if (x > bend) {
            top -= (x - bend) / 5;
            thick += (x - bend) / 4;
        }
        if (x < tip + 4) {
            top += 1;
            thick = 4;
        }
        for (int y = top; y < top + thick; y++) {
            Rgb bark = P(m.bark[1]);
            if (y == top)
                bark = P(m.bark[2]);
            else if (y >= top + thick - 2)
                bark = P(m.bark[0]);
            else if (thick > 8 && (periodicNoise(m.seed + 30, x * 2 + y * 7, 512, 8) > 190))
                bark = P(m.bark[0]);
            plot(b, x, y, bark);
        }
    }
    // Knots along the level part.
    for (int x = tip + 9; x < bend; x += 17) {
        plot(b, x, PERCH_TOP_Y + 2, P(m.bark[0]));
        plot(b, x + 1, PERCH_TOP_Y + 2, P(m.bark[0]));
        plot(b, x + 1, PERCH_TOP_Y + 3, P(m.bark[0]));
    }
    // A sprig of leaves at the tip and a twig near the trunk.
    paintLeaf(b, tip, PERCH_TOP_Y + 2, 175, 15, 7, P(m.wall[2]), P(m.wall[1]));
    paintLeaf(b, tip + 1, PERCH_TOP_Y + 2, 215, 12, 6, P(m.wall[2]), P(m.wall[1]));
    paintLeaf(b, tip + 2, PERCH_TOP_Y + 4, 140, 11, 6, P(m.wall[2]), P(m.wall[1]));
    paintLine(b, bend + 12, PERCH_TOP_Y - 1, bend + 4, PERCH_TOP_Y - 8, P(m.bark[1]));
    paintLeaf(b, bend + 4, PERCH_TOP_Y - 8, 240, 10, 5, P(m.wall[2]), P(m.wall[1]));
    paintLeaf(b, bend + 6, PERCH_TOP_Y - 6, 300, 9, 5, P(m.wall[2]), P(m.wall[1]));
    outlineDarker(b);
    pasteKeyed(c, b, 0, 0);
}

// The frame around a board's clearing, in each mood's own make, so the moods differ in
// more than their tint: planed wood with its grain in the morning, bamboo jointed at
// every cell at noon, a wood frame wound with a flowering vine by the river at dusk,
// and moonlit stone blocks at night.
void paintPanel(Canvas& c, const Mood& m, int mood, int x, int y, int w, int h)
{
    paintRoundRect(c, x - FRAME, y - FRAME, w + 2 * FRAME, h + 2 * FRAME + 4, 3, P(m.bark[0]));
    paintRect(c, x - 2, y - 2, w + 4, h + 6, P(m.bark[2]));
    paintRect(c, x - 1, y - 1, w + 2, h + 5, P(m.bark[1]));
    Rng rng = makeRng(m.seed + uint32_t(x));
    switch (mood) {
    case 1:   // bamboo: a node across the rails at every cell's edge, dark under a lit ring
        for (int k = 0; k <= w / 16; k++) {
            paintRect(c, x + 16 * k - 1, y - 2, 1, 2, P(m.bark[0]));
            paintRect(c, x + 16 * k, y - 2, 1, 2, lighterOf(P(m.bark[2])));
            paintRect(c, x + 16 * k - 1, y + h, 1, 3, P(m.bark[0]));
        }
        for (int k = 0; k <= h / 16; k++)
            for (int rail : {x - 2, x + w})
                paintRect(c, rail, y + 16 * k - 1, 2, 1, P(m.bark[0]));
        break;
    case 2: {   // a vine wound round the rails, a bud where it crosses
        auto wind = [&](int px, int py, int t) {
            if (t % 5 < 2)
                plot(c, px, py, pal(t % 5 ? C_MOSS_1 : C_MOSS_2));
            if (t % 35 == 17)
                plot(c, px, py, pal(C_DUSK_3));
        };
        for (int i = -2; i < w + 2; i++) {
            wind(x + i, y - 2 + (i & 1), i + 3);
            wind(x + i, y + h + 1 - (i & 1), i);
        }
        for (int j = -2; j < h + 2; j++) {
            wind(x - 2 + (j & 1), y + j, j + 1);
            wind(x + w + (j & 1), y + j, j + 4);
        }
        break;
    }
    case 3:   // stone: grey blocks, lit by the moon along the top and left, dark joints
        paintRect(c, x - 2, y - 2, w + 4, h + 6, pal(C_SILVER));
        paintRect(c, x - 1, y - 1, w + 2, h + 5, pal(C_GREY));
        for (int k = 0; k * 12 < w + 4; k++) {
            paintRect(c, x - 2 + 12 * k + 5, y - 2, 1, 2, pal(C_SHADOW));
            paintRect(c, x - 2 + 12 * k, y + h, 1, 3, pal(C_SHADOW));
        }
        for (int k = 0; k * 12 < h + 4; k++)
            for (int rail : {x - 2, x + w})
                paintRect(c, rail, y - 2 + 12 * k + 7, 2, 1, pal(C_SHADOW));
        break;
    default:   // planed wood: grain along the rails
        for (int k = 0; k < 14; k++) {
            int gx = x + rngRange(rng, 0, w - 12), len = rngRange(rng, 4, 12);
            paintRect(c, gx, k % 2 ? y - 1 : y + h + 3, len, 1, P(m.bark[0]));
            int gy = y + rngRange(rng, 0, h - 12);
            paintRect(c, k % 2 ? x - 1 : x + w, gy, 1, len, P(m.bark[0]));
        }
        break;
    }
}

// The grain of each mood's ground, as a step of -1, 0 or +1 on the clearing's ramp at
// (x, y): tufts of moss in the morning, dry earth's short grain at noon, the ripples the
// river left in the mud at dusk, and moonlit grit on stone at night. Sparse, and one step
// only, so the ground stays calm behind the fruits.
int groundGrain(int mood, uint32_t seed, int x, int y)
{
    uint32_t h = hashNoise(seed, uint32_t(y * 331 + x));
    switch (mood) {
    case 0: {   // moss: tufts of two pixels, a lit one over a shaded one
        uint32_t tuft = hashNoise(seed + 1, uint32_t((y / 2) * 149 + x / 2));
        if (tuft % 100 < 14)
            return y % 2 ? -1 : 1;
        return 0;
    }
    case 1: {   // dry earth: short dashes of grain along the rows, a few bright grains
        uint32_t dash = hashNoise(seed + 2, uint32_t(((x + y * 2) / 4) * 131 + y));
        if (dash % 100 < 11)
            return -1;
        return h % 100 < 7 ? 1 : 0;
    }
    case 2: {   // mud: wavy ripples, lit on their crest, broken where the noise dips
        int wave = (y + periodicNoise(seed + 3, x, 128, 16) * 4 / 256) % 6;
        if (wave == 0 && periodicNoise(seed + 4, x + y * 5, 256, 8) > 130)
            return 1;
        if (wave == 1 && periodicNoise(seed + 4, x + y * 5 - 5, 256, 8) > 150)
            return -1;
        return 0;
    }
    default: {   // stone: grit, each grain lit on its top left and shaded below right
        if (h % 100 < 4)
            return 1;
        uint32_t above = hashNoise(seed, uint32_t((y - 1) * 331 + x - 1));
        return above % 100 < 4 ? -1 : 0;
    }
    }
}

// A clearing behind a board, a glade on the jungle floor, laid cell by cell like a board
// (every other cell lighter) so the rows and columns read at a glance. Each cell is
// shaded on the clearing's ramp of four tones: the middle of the clearing a tone lighter
// than its rim, so it darkens softly toward the frame over a short dithered seam; the
// top and left inner edge lit, as the light comes from the top left (the far rim a
// tone up, as the frame's rails are); and the mood's grain over it. Nothing goes below the ground's darkest tone, which the fruits' dark
// outlines stand 3:1 off. It is painted over the turf, so no blade or reed stands
// behind a fruit.
void paintClearing(Canvas& c, const Mood& m, int mood, int x, int y, int w, int h)
{
    constexpr int RIM = 8, SEAM = 4;   // darker rim, then a dithered seam into the middle
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            const int cellBase = (i / 16 + j / 16) % 2 == 1 ? 2 : 0;
            const int edge = std::min({i, j, w - 1 - i, h - 1 - j});
            const int level = std::clamp((edge - RIM + 1) * 16 / (SEAM + 1), 0, 16);
            const Rgb seam = ditherMix(P(m.clearing[cellBase]), P(m.clearing[cellBase + 1]), level, x + i, y + j);
            int tone = cellBase + (seam == P(m.clearing[cellBase]) ? 0 : 1);
            if (i <= 1 || j <= 1) {
                tone = i == 0 || j == 0 ? 3 : std::max(tone, 2);   // the lit inner edge
            } else if (i == w - 1 || j == h - 1) {
                tone = std::min(cellBase + 2, 3);   // the far rim catches the light too
            } else {
                // The grain steps up and down the ramp; on the lit middle, the ramp's top,
                // its light grains are shade one step down and its shade two.
                int grain = groundGrain(mood, m.seed + 90, x + i, y + j);
                if (tone == 3 && grain)
                    grain = grain > 0 ? -1 : -2;
                tone = std::clamp(tone + grain, 0, 3);
            }
            plot(c, x + i, y + j, P(m.clearing[tone]));
        }
}

void paintGround(Canvas& c, const Mood& m)
{
    Rng rng = makeRng(m.seed + 5);
    const Rgb soil[] = {P(m.soil[1]), P(m.soil[0])};
    paintBandsV(c, 0, GROUND_Y, W, H - GROUND_Y, soil, 2);   // two bands, a short seam
    for (int i = 0; i < 40; i++) {
        int x = rngRange(rng, 0, W - 1), y = rngRange(rng, GROUND_Y + 4, H - 2);
        plot(c, x, y, P(m.soil[1]));
        plot(c, x + 1, y, lighterOf(P(m.soil[1])));
    }
    // Turf along the ground line with blades poking up into the clearings.
    paintRect(c, 0, GROUND_Y, W, 3, P(m.grass[1]));
    paintRect(c, 0, GROUND_Y, W, 1, P(m.grass[0]));
    for (int x = 0; x < W; x++) {
        int blade = int(hashNoise(m.seed + 6, uint32_t(x)) % 7);
        if (blade < 3)
            for (int k = 1; k <= blade; k++)
                plot(c, x, GROUND_Y - k, P(k == blade ? m.grass[0] : m.grass[1]));
    }
}

// The totem's cell (and the stump in it) between the boards: ground details keep clear.
bool nearStump(int x) { return x > 138 && x < 182; }

void paintPebble(Canvas& c, int x, int y, int r)
{
    paintEllipse(c, x, y, r + 1, r, pal(C_GREY));
    paintEllipse(c, x - 1, y - 1, r, r - 1 > 0 ? r - 1 : 1, pal(C_SILVER));
    plot(c, x - 1, y - 1, pal(C_WHITE));
    paintRect(c, x - r, y + r, 2 * r + 2, 1, pal(C_SHADOW));
}

void paintMushroom(Canvas& c, int x, int y, Rgb cap, Rgb spot)
{
    paintRect(c, x - 1, y - 3, 2, 4, pal(C_CREAM));
    paintEllipse(c, x, y - 4, 4, 2, cap);
    paintRect(c, x - 3, y - 3, 7, 1, darkerOf(cap));
    plot(c, x - 2, y - 5, spot);
    plot(c, x + 1, y - 4, spot);
}

// Each mood's own ground: dew and pebbles in the morning, fallen leaves and red caps at
// noon, reeds and a puddle of sky on the river bank at dusk, glowing caps at night.
void paintGroundDetail(Canvas& c, const Mood& m, int mood)
{
    Rng rng = makeRng(m.seed + 60);
    auto spot = [&](int lo, int hi) {
        int x;
        do
            x = rngRange(rng, lo, hi);
        while (nearStump(x));
        return x;
    };
    switch (mood) {
    case 0:
        // Each draw in a statement of its own: the order a call's arguments are worked
        // out in differs between compilers and processors. These keep the order the
        // pictures were first made in, last argument first.
        for (int i = 0; i < 7; i++) {
            int r = rngRange(rng, 1, 2), y = rngRange(rng, GROUND_Y + 6, H - 4), x = spot(4, 315);
            paintPebble(c, x, y, r);
        }
        for (int i = 0; i < 26; i++) {
            int x = spot(0, 319);
            plot(c, x, GROUND_Y - 1, pal(C_SKY_3));   // dew on the blade tips
        }
        break;
    case 1:
        for (int i = 0; i < 12; i++) {
            int x = spot(4, 315), y = rngRange(rng, GROUND_Y + 5, H - 3);
            PalColour tone = i % 3 == 0 ? C_OCHRE : i % 3 == 1 ? C_ORANGE_1 : C_LEAF_4;
            paintLeaf(c, x, y, rngRange(rng, 0, 359), 6, 3, pal(tone), darkerOf(pal(tone)));
        }
        for (int x : {40, 112, 214, 290})
            paintMushroom(c, x + rngRange(rng, -6, 6), GROUND_Y + 1, pal(C_RED_0), pal(C_CREAM));
        break;
    case 2:
        // Puddles left by the river: a ragged rim from noise, the sky's glow in them.
        for (int x0 : {24, 232}) {
            int len = 44 + int(hashNoise(m.seed + 61, uint32_t(x0)) % 16);
            for (int i = 0; i < len; i++) {
                int x = x0 + i, end = std::min(i, len - 1 - i);
                int depth = std::min({end / 3, 1 + periodicNoise(m.seed + 62, x, W, 8) * 3 / 256, 3});
                for (int y = GROUND_Y + 9 - depth; y <= GROUND_Y + 9 + depth / 2; y++)
                    plot(c, x, y, y == GROUND_Y + 9 - depth ? pal(C_INK) : pal(C_DUSK_0));
                if (depth > 1 && i % 9 < 5)
                    plot(c, x, GROUND_Y + 9, pal(i < len / 2 ? C_DUSK_2 : C_DUSK_1));
            }
        }
        for (int i = 0; i < 10; i++) {
            int x = spot(2, 317), h = rngRange(rng, 8, 16);
            paintLine(c, x, GROUND_Y + 1, x + (i % 2), GROUND_Y - h, pal(C_MOSS_0));
            if (i % 2 == 0)
                paintRect(c, x, GROUND_Y - h - 1, 2, 4, pal(C_WOOD_1));   // a cattail
        }
        break;
    default:
        for (int x : {30, 98, 200, 268, 300}) {
            int gx = x + rngRange(rng, -5, 5);
            paintMushroom(c, gx, GROUND_Y + 1, pal(C_MOSS_2), pal(C_GLOW));
            plot(c, gx - 4, GROUND_Y - 5, pal(C_MOSS_1));
            plot(c, gx + 4, GROUND_Y - 4, pal(C_MOSS_1));
        }
        for (int i = 0; i < 12; i++) {
            int y = rngRange(rng, GROUND_Y + 5, H - 2), x = spot(0, 319);
            plot(c, x, y, pal(C_MOSS_1));
        }
        break;
    }
}

// Vines climb the narrow gaps either side of the legend, with the mood's leaves and a
// bud here and there: blossoms by day, glowing buds at night.
void paintGapVines(Canvas& c, const Mood& m, int mood)
{
    const PalColour buds[] = {C_PINK_0, C_SUN_1, C_DUSK_3, C_GLOW};
    Canvas v = makeCanvas(W, H, KEY_MAGENTA);
    for (int side = 0; side < 2; side++) {
        int x0 = side ? 171 : 147;
        for (int y = LEGEND_FRAME_Y - 6; y < GROUND_Y - 34; y++) {
            int x = x0 + (periodicNoise(m.seed + 70 + uint32_t(side), y, 256, 16) > 128 ? 1 : 0);
            plot(v, x, y, P(m.wall[1]));
            if (y % 11 == (side ? 4 : 9)) {
                int angle = side ? 20 : 160;
                paintLeaf(v, x, y, angle + (y % 3) * 10, 4, 3, P(m.wall[2]), P(m.wall[1]));
            }
            if (y % 37 == (side ? 20 : 2)) {
                plot(v, x + (side ? -1 : 1), y, pal(buds[mood]));
                plot(v, x + (side ? -1 : 1), y + 1, darkerOf(pal(buds[mood])));
            }
        }
    }
    // Leaves that lean over a clearing's edge are trimmed: the ground behind the fruits
    // stays calm.
    for (int left : {BOARD_X, TARGET_X})
        paintRect(v, left, BOARD_Y, BOARD_W, BOARD_H, KEY_MAGENTA);
    pasteKeyed(c, v, 0, 0);
}

// The fruit legend sits in a slot of the clearings' ground between the boards.
void paintLegendPost(Canvas& c, const Mood& m, int mood)
{
    paintRoundRect(c, LEGEND_FRAME_X - 1, LEGEND_FRAME_Y - 1, LEGEND_FRAME_W + 2, LEGEND_FRAME_H + 2, 6, P(m.bark[0]));
    paintRoundRect(c, LEGEND_FRAME_X, LEGEND_FRAME_Y, LEGEND_FRAME_W, LEGEND_FRAME_H, 5, P(m.clearing[0]));
    // The same ground as the clearings, with the same grain (stepping up only: the slot
    // is their darkest tone).
    for (int y = LEGEND_FRAME_Y; y < LEGEND_FRAME_Y + LEGEND_FRAME_H; y++)
        for (int x = LEGEND_FRAME_X; x < LEGEND_FRAME_X + LEGEND_FRAME_W; x++)
            if (pixelAt(c, x, y) == P(m.clearing[0]) && groundGrain(mood, m.seed + 90, x, y) > 0)
                plot(c, x, y, P(m.clearing[1]));
    paintRect(c, LEGEND_FRAME_X + 3, LEGEND_FRAME_Y, LEGEND_FRAME_W - 6, 1, darkerOf(P(m.clearing[0])));
    paintRect(c, LEGEND_FRAME_X, LEGEND_FRAME_Y + 5, 1, LEGEND_FRAME_H - 10, darkerOf(P(m.clearing[0])));
    // Lit like the clearings: the far edge catches the light.
    paintRect(c, LEGEND_FRAME_X + LEGEND_FRAME_W - 1, LEGEND_FRAME_Y + 5, 1, LEGEND_FRAME_H - 10, P(m.clearing[2]));
    paintRect(c, LEGEND_FRAME_X + 4, LEGEND_FRAME_Y + LEGEND_FRAME_H - 1, LEGEND_FRAME_W - 8, 1, P(m.clearing[2]));
}

void paintHudPanel(Canvas& c, const Mood& m, const HudPanel& p)
{
    paintRoundRect(c, p.x, p.y, p.w, p.h, 2, P(m.bark[0]));
    paintRect(c, p.x + 1, p.y + 1, p.w - 2, p.h - 2, P(m.bark[1]));
    paintRect(c, p.x + 1, p.y + 1, p.w - 2, 1, P(m.bark[2]));   // the lit top and left
    paintRect(c, p.x + 1, p.y + 1, 1, p.h - 2, P(m.bark[2]));
    // Grain along the rails, from the panel's own seed.
    for (int k = 0; k < p.w / 12; k++) {
        int gx = p.x + 3 + int(hashNoise(m.seed + 60, uint32_t(p.x + k)) % uint32_t(p.w - 12));
        int len = 3 + int(hashNoise(m.seed + 61, uint32_t(p.x + k)) % 6);
        paintRect(c, gx, k % 2 ? p.y + 2 : p.y + p.h - 2, len, 1, P(m.bark[0]));
    }
    // The ground: the panel's shade at the rim, dithered into its ground over
    // VIGNETTE pixels; a shadow under the top and left rails, and the far edge one tone
    // lighter where the mood's ramp has that tone next (below the texts' rows).
    constexpr int VIGNETTE = 4;
    const int x0 = p.x + HUD_FRAME, y0 = p.y + HUD_FRAME, w = p.w - 2 * HUD_FRAME, h = p.h - 2 * HUD_FRAME;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            int edge = std::min({i, j, w - 1 - i, h - 1 - j});
            int level = std::min(16, (edge + 1) * 16 / (VIGNETTE + 1));
            Rgb g = ditherMix(P(m.panel[0]), P(m.panel[1]), level, x0 + i, y0 + j);
            if (i == 0 || j == 0)
                g = P(m.panel[0]);
            else if (i == w - 1 || j == h - 1)
                g = darkerOf(P(m.panel[2])) == P(m.panel[1]) ? P(m.panel[2]) : P(m.panel[1]);
            plot(c, x0 + i, y0 + j, g);
        }
}

void paintHudPanels(Canvas& c, const Mood& m)
{
    for (const HudPanel& p : hudPanels)
        paintHudPanel(c, m, p);
}

// A tree stump between the boards, where the totem stands: when the totem hides, the
// lion (feet at y 206) sits on its cut top instead of floating.
void paintStump(Canvas& c, const Mood& m)
{
    Canvas s = makeCanvas(W, H, KEY_MAGENTA);
    const int cx = 160, top = 205, bottom = GROUND_Y + 3;
    // Roots spreading over the footing, inside the totem's cell (which hides them), then
    // the trunk with bark strokes.
    paintEllipse(s, cx, bottom - 1, 14, 3, P(m.bark[0]));
    paintRect(s, cx - 12, top, 25, bottom - top, P(m.bark[1]));
    paintRect(s, cx - 12, top, 6, bottom - top, P(m.bark[2]));
    paintRect(s, cx + 7, top, 6, bottom - top, P(m.bark[0]));
    for (int k = 0; k < 6; k++) {
        int x = cx - 9 + k * 4, y = top + 5 + int(hashNoise(m.seed + 40, uint32_t(k)) % 6);
        paintLine(s, x, y, x + (k % 2), y + 6 + k % 3, P(m.bark[0]));
    }
    // The cut top: pale wood with a ring, lit from the top left.
    paintEllipse(s, cx, top, 12, 4, P(C_WOOD_3));
    paintEllipse(s, cx, top, 8, 2, P(C_SAND));
    paintEllipse(s, cx + 1, top, 4, 1, P(C_WOOD_3));
    plot(s, cx, top, P(C_WOOD_2));
    outlineDarker(s);
    pasteKeyed(c, s, 0, 0);
}

// The board frames' posts beside the totem's pole, down to its plinth on the ground
// line: the totem is drawn without a key and carries these posts in its cells, so they
// are painted alike in every mood, in the morning's wood, under a rope lashing where
// they meet each mood's own frame.
void paintTotemPosts(Canvas& c)
{
    const PalColour left[TOTEM_POST_W] = {C_WOOD_1, C_WOOD_2, C_WOOD_0};   // x 144..146
    constexpr int LASHING = 4;   // rows of twisted rope under a dark cord, then a cord
    for (int side = 0; side < 2; side++) {
        int x0 = side ? TOTEM_X + TOTEM_W - TOTEM_POST_W : TOTEM_X;
        for (int y = TOTEM_Y; y < TOTEM_Y + TOTEM_PLINTH_Y; y++)
            for (int i = 0; i < TOTEM_POST_W; i++) {
                PalColour tone = left[side ? TOTEM_POST_W - 1 - i : i];
                int r = y - TOTEM_Y;
                if (r == 0 || r == LASHING)
                    tone = C_WOOD_0;
                else if (r < LASHING)
                    tone = (x0 + i + r) % 2 ? C_SAND : C_WOOD_3;
                plot(c, x0 + i, y, pal(tone));
            }
    }
}

void paintStars(Canvas& c, uint32_t seed, int count, int bottom)
{
    Rng rng = makeRng(seed);
    for (int i = 0; i < count; i++) {
        int x = rngRange(rng, 0, W - 1), y = rngRange(rng, 0, bottom);
        bool big = rngRange(rng, 0, 6) == 0;
        plot(c, x, y, pal(big ? C_WHITE : C_SILVER));
        if (big) {
            plot(c, x - 1, y, pal(C_GREY));
            plot(c, x + 1, y, pal(C_GREY));
            plot(c, x, y - 1, pal(C_GREY));
            plot(c, x, y + 1, pal(C_GREY));
        }
    }
}

void paintFirefly(Canvas& c, int x, int y)
{
    // A soft halo in ordered dither, then the bright body.
    for (int dy = -3; dy <= 3; dy++)
        for (int dx = -3; dx <= 3; dx++) {
            int d2 = dx * dx + dy * dy;
            if (d2 <= 9 && ((x + dx + y + dy) & 1) == 0)
                plot(c, x + dx, y + dy, d2 <= 2 ? pal(C_LEAF_5) : pal(C_MOSS_1));
        }
    plot(c, x, y, pal(C_GLOW));
    plot(c, x + 1, y, pal(C_WHITE));
}

void paintMorning(Canvas& c, const Mood& m)
{
    paintSky(c, m);
    Rng rng = makeRng(m.seed + 8);
    for (int i = 0; i < 3; i++) {
        int x = 30 + i * 60 + rngRange(rng, 0, 20), y = rngRange(rng, 8, 22);
        paintEllipse(c, x, y + 3, 12, 3, pal(C_SKY_3));
        paintDisc(c, x - 4, y + 1, 4, pal(C_WHITE));
        paintDisc(c, x + 3, y, 5, pal(C_WHITE));
        paintEllipse(c, x, y + 4, 10, 1, pal(C_SKY_3));
    }
    paintRidge(c, m, HORIZON_Y - 2, 18);
}

void paintNoon(Canvas& c, const Mood& m)
{
    paintSky(c, m);
    paintRidge(c, m, HORIZON_Y + 4, 10);
    // The canopy overhead: a thick band of leaves with gaps of sky, and shafts of light.
    Rng rng = makeRng(m.seed + 9);
    for (int i = 0; i < 170; i++) {
        int x = rngRange(rng, -10, W + 10);
        int y = rngRange(rng, -6, 20);
        int angle = rngRange(rng, 20, 160);
        int len = rngRange(rng, 12, 22);
        PalColour light = i % 3 ? C_LEAF_4 : C_LEAF_5;
        paintLeaf(c, x, y, angle, len, len / 2, pal(light), pal(C_LEAF_3));
    }
    // Between the HUD's panels the canopy hangs low, so no square of sky shows there.
    paintClump(c, 198, 30, 12, m.seed + 11, pal(C_LEAF_4), pal(C_LEAF_3));
    paintClump(c, 206, 40, 9, m.seed + 12, pal(C_LEAF_5), pal(C_LEAF_3));
    for (int x = 0; x < W; x++) {
        int depth = 2 + periodicNoise(m.seed + 10, x, W, 20) * 8 / 256;
        for (int y = 0; y < depth; y++)
            plot(c, x, y, pal(C_LEAF_2));
    }
}

void paintDusk(Canvas& c, const Mood& m)
{
    paintSky(c, m);
    // A low sun, half sunk behind the far bank, between the two halves of the HUD.
    paintDisc(c, DUSK_SUN_X, HORIZON_Y - 4, 12, pal(C_DUSK_3));
    paintDisc(c, DUSK_SUN_X, HORIZON_Y - 4, 10, pal(C_SUN_0));
    paintRidge(c, m, HORIZON_Y - 6, 12);
    // The river: sky colours mirrored in the water with streaks of light.
    const Rgb water[] = {pal(C_DUSK_2), pal(C_DUSK_1), pal(C_DUSK_0)};
    paintBandsV(c, 0, HORIZON_Y, W, 14, water, 2);
    Rng rng = makeRng(m.seed + 12);
    for (int i = 0; i < 28; i++) {
        int y = rngRange(rng, HORIZON_Y + 1, HORIZON_Y + 12);
        int x = rngRange(rng, 0, W - 1);
        int len = rngRange(rng, 4, 14) - (y - HORIZON_Y) / 3;
        paintRect(c, x, y, len, 1, pal(y < HORIZON_Y + 6 ? C_DUSK_3 : C_DUSK_2));
    }
    paintRect(c, DUSK_SUN_X - 10, HORIZON_Y + 2, 21, 1, pal(C_SUN_0));
    paintRect(c, DUSK_SUN_X - 6, HORIZON_Y + 5, 13, 1, pal(C_DUSK_3));
    paintRect(c, DUSK_SUN_X - 3, HORIZON_Y + 8, 7, 1, pal(C_DUSK_3));
}

void paintNight(Canvas& c, const Mood& m)
{
    paintSky(c, m);
    paintStars(c, m.seed + 14, 70, HORIZON_Y);
    // The moon between the timer and the stage display.
    paintDisc(c, 200, 18, 9, pal(C_SILVER));
    paintDisc(c, 199, 17, 8, pal(C_CREAM));
    paintDisc(c, 203, 21, 2, pal(C_SILVER));
    plot(c, 196, 14, pal(C_SILVER));
    paintRidge(c, m, HORIZON_Y - 2, 14);
}

void paintFireflies(Canvas& c)
{
    // Only over the margins and the top band, never over the clearings.
    const Point spots[] = {{5, 80}, {8, 150}, {3, 200}, {158, 190}, {163, 44}, {312, 90},
                           {309, 170}, {60, 50}, {120, 54}, {250, 60}, {290, 36}, {30, 58},
                           {151, 30}};
    for (Point p : spots)
        paintFirefly(c, p.x, p.y);
}

}  // namespace

void paintTotemFooting(Canvas& c, int dx, int dy)
{
    // Two courses of grey stone, lit from the top left: a lit lip on the ground line,
    // the upper course's blocks, a shaded joint, and the lower course sinking into the
    // dark of the earth, its joints offset from the upper ones.
    const int x0 = FOOTING_X + dx, x1 = FOOTING_X + FOOTING_W - 1 + dx, top = GROUND_Y + dy;
    const int bottom = 239 + dy;
    for (int y = top; y <= bottom; y++)
        for (int x = x0; x <= x1; x++) {
            const int r = y - top, i = x - x0;
            PalColour tone = r < 7 ? C_GREY : (r < 12 ? C_GREY : C_SHADOW);
            if (r == 1)
                tone = C_SILVER;
            else if (r == 6)
                tone = C_SHADOW;
            else if (r >= 12 && (hashNoise(95, uint32_t(r * 64 + i)) % 5 == 0))
                tone = C_INK;   // grit of the earth over the lower course
            // The joints, the upper course's every 11 pixels, the lower course's between.
            const int joint = r < 6 ? (i + 3) % 11 : (i + 8) % 11;
            if (r > 1 && r != 6 && joint == 0)
                tone = C_SHADOW;
            else if (r > 1 && r != 6 && joint == 1 && r < 12)
                tone = C_SILVER;   // the lit left edge of each block
            if (i == 1 && r > 0 && r < 12)
                tone = C_SILVER;
            if (r == 0 || i == 0 || x == x1)
                tone = C_INK;
            else if (i == FOOTING_W - 2 && r < 12)
                tone = C_SHADOW;
            plot(c, x, y, pal(tone));
        }
}

Canvas backgroundPicture(int mood)
{
    const Mood& m = moods[mood & 3];
    Canvas c = makeCanvas(W, H, P(m.sky[0]));
    switch (mood & 3) {
    case 0: paintMorning(c, m); break;
    case 1: paintNoon(c, m); break;
    case 2: paintDusk(c, m); break;
    default: paintNight(c, m); break;
    }
    paintWall(c, m, HORIZON_Y + (mood == 2 ? 14 : 4));
    paintTrunk(c, m, TRUNK_L, TRUNK_L_W, int(m.seed) + 20);
    paintTrunk(c, m, TRUNK_R, TRUNK_R_W, int(m.seed) + 21);
    paintBranch(c, m);
    paintPanel(c, m, mood & 3, BOARD_X, BOARD_Y, BOARD_W, BOARD_H);
    paintPanel(c, m, mood & 3, TARGET_X, BOARD_Y, BOARD_W, BOARD_H);
    paintLegendPost(c, m, mood & 3);
    paintGapVines(c, m, mood & 3);
    paintGround(c, m);
    paintGroundDetail(c, m, mood & 3);
    paintClearing(c, m, mood & 3, BOARD_X, BOARD_Y, BOARD_W, BOARD_H);
    paintClearing(c, m, mood & 3, TARGET_X, BOARD_Y, BOARD_W, BOARD_H);
    paintTotemFooting(c, 0, 0);
    paintStump(c, m);
    paintTotemPosts(c);
    if ((mood & 3) == 3)
        paintFireflies(c);
    paintHudPanels(c, m);
    return c;
}
