// The pictures of the framing screens: the tutorial's nodding hippo and the ending's
// celebration under the evening sky.
#include "content/pictures/framing_art.h"

#include "content/pictures/sprites_fruits.h"
#include "content/pictures/sprites_lion.h"
#include "content/pictures/sprites_scene.h"
#include "content/pictures/sprite_kit.h"

#include <cmath>
#include <iterator>

namespace {

constexpr int HALF_W = HIPPO_W / 2;

// Tilda the hippo in her teacher's cap, holding a pointer; nod lowers her head and
// opens her mouth (the half shown with the hippo's call).
Canvas hippoHalf(bool nod)
{
    Canvas c = makeCanvas(HALF_W, HIPPO_H, KEY_MAGENTA);
    // One ramp of violet, as the lion is one ramp of orange: the edge, the body and the
    // light on her rim, so every line of her is edged in her own hue.
    Rgb dark = pal(C_NIGHT_2), body = pal(C_VIOLET_0), lit = pal(C_VIOLET_1);
    Rgb snout = pal(C_PINK_0), snoutDark = pal(C_PINK_1);
    int hy = nod ? 4 : 0;
    // Legs and feet.
    for (int lx : {15, 37}) {
        paintRoundRect(c, lx, 88, 12, 15, 3, dark);
        paintRect(c, lx + 1, 88, 4, 12, body);
        for (int t = 0; t < 3; t++)
            paintRect(c, lx + 1 + 4 * t, 101, 2, 2, pal(C_CREAM));
    }
    // Body and belly in three tones each, lit from the top left: the shade is what the
    // lit shape, moved up and left, leaves of the whole at the bottom right, and a lit
    // crescent runs round the top left.
    paintEllipse(c, 32, 70, 23, 24, dark);
    paintEllipse(c, 29, 66, 20, 21, lit);
    paintEllipse(c, 32, 70, 19, 20, body);
    paintEllipse(c, 34, 78, 13, 15, snoutDark);
    paintEllipse(c, 32, 75, 11, 13, pal(C_CREAM));
    paintEllipse(c, 33, 77, 11, 13, snout);
    paintEllipse(c, 37, 83, 6, 6, snoutDark);   // the belly rounding away below
    paintEllipse(c, 36, 82, 6, 6, snout);
    // The pointer, held up in her hand: the arm bends up from her side, the fingers
    // close round the stick and its two ends show above and below the fist.
    paintLine(c, 50, 66, 62, 22 + hy, pal(C_WOOD_1));
    paintLine(c, 51, 66, 63, 22 + hy, pal(C_WOOD_2));
    plot(c, 62, 21 + hy, pal(C_RED_0));
    plot(c, 63, 21 + hy, pal(C_RED_0));
    paintEllipse(c, 48, 64, 6, 5, dark);
    paintEllipse(c, 47, 63, 5, 4, body);
    paintEllipse(c, 51, 58, 4, 5, dark);
    paintEllipse(c, 50, 58, 3, 4, body);
    const int handX = 54, handY = 52;
    paintEllipse(c, handX, handY, 4, 4, dark);
    paintEllipse(c, handX - 1, handY - 1, 3, 3, body);
    plot(c, handX - 2, handY - 2, lit);
    for (int f = 0; f < 2; f++)   // the folds between the fingers, across the stick
        paintLine(c, handX - 1, handY - 1 + 2 * f, handX + 3, handY - 1 + 2 * f, dark);
    // Head: ears, a broad crown with the eye bumps, and the big snout.
    paintEllipse(c, 13, 20 + hy, 4, 4, dark);
    paintEllipse(c, 13, 20 + hy, 2, 2, snoutDark);
    paintEllipse(c, 51, 20 + hy, 4, 4, dark);
    paintEllipse(c, 51, 20 + hy, 2, 2, snoutDark);
    paintEllipse(c, 32, 32 + hy, 19, 13, dark);
    paintEllipse(c, 30, 30 + hy, 17, 11, lit);
    paintEllipse(c, 32, 32 + hy, 17, 11, body);
    for (int ex : {22, 42}) {
        paintEllipse(c, ex, 22 + hy, 7, 6, dark);
        paintEllipse(c, ex - 1, 21 + hy, 6, 5, body);
        if (nod) {
            // Eyes smiling shut as she nods.
            paintLine(c, ex - 3, 24 + hy, ex - 1, 22 + hy, pal(C_INK));
            paintLine(c, ex, 22 + hy, ex + 2, 24 + hy, pal(C_INK));
        } else {
            // Open: small dark eyes with a glint towards the light, as Tambik's.
            paintRect(c, ex - 1, 21 + hy, 3, 4, pal(C_INK));
            plot(c, ex - 1, 21 + hy, pal(C_WHITE));
        }
    }
    paintEllipse(c, 32, 45 + hy, 18, 10, snoutDark);
    paintEllipse(c, 31, 44 + hy, 17, 9, snout);
    paintEllipse(c, 27, 40 + hy, 6, 3, pal(C_CREAM));
    paintEllipse(c, 25, 43 + hy, 2, 2, snoutDark);
    paintEllipse(c, 39, 43 + hy, 2, 2, snoutDark);
    plot(c, 25, 43 + hy, pal(C_RED_1));
    plot(c, 39, 43 + hy, pal(C_RED_1));
    if (nod) {
        // Mouth open in the middle of a word, two square teeth showing.
        paintEllipse(c, 32, 52 + hy, 9, 4, pal(C_RED_1));
        paintEllipse(c, 32, 54 + hy, 5, 2, pal(C_PINK_1));
        paintRect(c, 27, 49 + hy, 3, 3, pal(C_CREAM));
        paintRect(c, 35, 49 + hy, 3, 3, pal(C_CREAM));
    } else {
        paintLine(c, 22, 50, 28, 52, snoutDark);
        paintLine(c, 28, 52, 36, 52, snoutDark);
        paintLine(c, 36, 52, 42, 50, snoutDark);
    }
    // The teacher's cap with its tassel swinging.
    const Point board[] = {{14, 9 + hy}, {32, 3 + hy}, {50, 9 + hy}, {32, 15 + hy}};
    paintPolygon(c, board, pal(C_NIGHT_1));
    paintRect(c, 26, 11 + hy, 13, 6, pal(C_NIGHT_0));
    paintLine(c, 32, 9 + hy, nod ? 44 : 46, 12 + hy, pal(C_SUN_1));
    paintRect(c, nod ? 43 : 46, 12 + hy, 2, 5, pal(C_SUN_1));
    plot(c, 32, 9 + hy, pal(C_SUN_0));
    outlineDarker(c);
    return c;
}

// ---- The ending -------------------------------------------------------------------

void eveningSky(Canvas& c)
{
    // Dark behind the texts (y 60..160), the glow kept low on the horizon.
    const Rgb stops[] = {pal(C_NIGHT_0), pal(C_NIGHT_1), pal(C_NIGHT_1), pal(C_DUSK_0), pal(C_DUSK_0),
                         pal(C_DUSK_1), pal(C_DUSK_2)};
    paintBandsV(c, 0, 0, 320, 176, stops, 8);
    Rng rng = makeRng(501);
    for (int i = 0; i < 60; i++) {
        int x = rngRange(rng, 0, 319), y = rngRange(rng, 0, 90);
        plot(c, x, y, pal(rngRange(rng, 0, 4) ? C_SILVER : C_WHITE));
    }
}

// A firework: rays of sparks around a bright heart, dimmer towards the tips.
void firework(Canvas& c, int cx, int cy, int r, PalColour hot, PalColour cool)
{
    constexpr double PI = 3.14159265358979323846;
    for (int i = 0; i < 12; i++) {
        double a = i * PI / 6 + 0.2;
        for (int d = 3; d <= r; d += 2) {
            int x = cx + int(std::lround(std::cos(a) * d)), y = cy + int(std::lround(std::sin(a) * d));
            plot(c, x, y, pal(d < r / 2 ? hot : cool));
            if (d == r)
                plot(c, x, y + 1, pal(cool));
        }
    }
    plot(c, cx, cy, pal(C_WHITE));
}

// The boxes of the ending's texts (as the game draws them, shadows included), grown by
// the room each needs around it: no leaf may reach into them.
struct Box {
    int x, y, w, h;
};
constexpr Box endingTextRoom[] = {
    // x    y    w    h
    {34,  58,  252, 28},   // the heading, big font, at y 64
    {2,   98,  316, 20},   // three lines of the small font at y 104, 116, 128
    {10,  110, 300, 20},
    {22,  122, 276, 20},
    {42,  146, 236, 20},   // the key line at y 152
};

bool leafClearsText(int x, int y, int reach)
{
    for (const Box& r : endingTextRoom)
        if (x + reach >= r.x && x - reach < r.x + r.w && y + reach >= r.y && y - reach < r.y + r.h)
            return false;
    return true;
}

// Where a side's clumps of leaves go: stalks in x0..x1, y0..y1 (for the left side; the
// right one mirrors it), lengths minLen..maxLen.
struct LeafSpread {
    int x0, x1, y0, y1, minLen, maxLen;
};

void scatterLeaves(Canvas& c, Rng& rng, const LeafSpread& at, int count, int side)
{
    for (int tries = 0; count > 0 && tries < 40 * count; tries++) {
        int x = rngRange(rng, at.x0, at.x1), y = rngRange(rng, at.y0, at.y1);
        int len = rngRange(rng, at.minLen, at.maxLen), angle = rngRange(rng, 0, 359);
        if (side)
            x = 319 - x;
        if (!leafClearsText(x, y, len + 2))   // the outline and the leaf's width
            continue;
        paintLeaf(c, x, y, angle, len, len / 2, pal(C_LEAF_3), pal(C_LEAF_1));
        count--;
    }
}

void hillsAndJungle(Canvas& c)
{
    // Far hills on the horizon, then the clearing's grass.
    for (int x = 0; x < 320; x++) {
        int top = 160 - periodicNoise(601, x, 320, 64) * 22 / 256;
        for (int y = top; y < 190; y++)
            plot(c, x, y, pal(y == top ? C_DUSK_1 : C_DUSK_0));
    }
    const Rgb grass[] = {pal(C_MOSS_1), pal(C_LEAF_2), pal(C_LEAF_1)};
    paintBandsV(c, 0, 186, 320, 54, grass, 4);   // flat bands, short dithered seams
    for (int x = 0; x < 320; x++) {
        int blade = int(hashNoise(602, uint32_t(x)) % 6);
        for (int k = 1; k <= blade && blade > 2; k++)
            plot(c, x, 186 - k, pal(k == blade ? C_MOSS_2 : C_MOSS_1));
    }
    // Jungle at both edges, framing the sky: the crowns of trees that stand just outside
    // the picture reach in over the top corners on a bough, and bushes fill the bottom
    // corners. No trunk crosses the middle: the ending's texts run almost from edge to
    // edge there, and each must stand on open sky.
    Canvas leaves = makeCanvas(320, 240, KEY_MAGENTA);
    for (int side = 0; side < 2; side++) {
        auto sx = [side](int x) { return side ? 319 - x : x; };
        for (int t = 0; t < 5; t++) {
            paintLine(leaves, sx(-4), 36 + t, sx(44), 20 + t / 2, pal(t < 2 ? C_WOOD_1 : C_WOOD_0));
            paintLine(leaves, sx(20), 28 + t / 2, sx(36), 8 + t / 2, pal(t < 1 ? C_WOOD_1 : C_WOOD_0));
        }
        Rng rng = makeRng(610 + uint32_t(side));
        const LeafSpread crowns = {-24, 38, -4, 62, 10, 20};
        const LeafSpread bushes = {-14, 30, 166, 208, 10, 16};
        scatterLeaves(leaves, rng, crowns, 70, side);
        scatterLeaves(leaves, rng, bushes, 44, side);
    }
    outlineDarker(leaves);
    pasteKeyed(c, leaves, 0, 0);
}


}  // namespace

Canvas hippoPicture()
{
    Canvas c = makeCanvas(HIPPO_W, HIPPO_H, KEY_MAGENTA);
    pasteKeyed(c, hippoHalf(true), 0, 0);
    pasteKeyed(c, hippoHalf(false), HALF_W, 0);
    return c;
}

Canvas creditsEndPicture()
{
    Canvas c = makeCanvas(320, 240, pal(C_NIGHT_0));
    eveningSky(c);
    firework(c, 52, 30, 17, C_SUN_0, C_ORANGE_0);
    firework(c, 268, 24, 15, C_PINK_0, C_DUSK_2);
    firework(c, 224, 44, 9, C_MINT, C_MOSS_2);
    hillsAndJungle(c);
    // Tambik mid-jump beside a heap of the fruits he helped sort, the hippo applauding
    // on the right, and flowers in the middle where the butterfly will come to rest.
    // Everyone stands below y 162, under the last line of text (y 152..159), and every
    // sprite is pasted at its own pixel size, as the hippo and the flowers are.
    paintEllipse(c, 60, 213, 9, 2, pal(C_LEAF_0));   // his shadow on the grass, under the jump
    pasteKeyed(c, lionPosePicture(3, 3), 44, 174);
    // The heap: four fruits at its foot, then three, two and one on top, each row
    // half a fruit in: every kind of both sets once.
    constexpr int HEAP_X = 84, HEAP_FOOT_Y = 214, FRUIT = 16;
    for (int row = 0, n = 0; row < 4; row++)
        for (int i = 0; i < 4 - row; i++, n++) {
            const int set = n % 2, kind = (n / 2 + row) % FRUIT_KINDS;
            pasteKeyed(c, fruitRestPicture(set, kind), HEAP_X + row * FRUIT / 2 + i * (FRUIT - 1),
                       HEAP_FOOT_Y - row * (FRUIT - 4));
        }
    Canvas hippo = hippoPicture();
    pasteKeyed(c, cropCanvas(hippo, HIPPO_W / 2, 0, HIPPO_W / 2, HIPPO_H), 244, 164);
    Canvas flowers = flowerStripPicture(0), daisies = flowerStripPicture(1);
    const int spots[][3] = {{0, 160, 200}, {1, 180, 192}, {0, 200, 204}, {1, 216, 198}};
    for (const auto& s : spots) {
        const Canvas& strip = s[0] ? daisies : flowers;
        pasteKeyed(c, cropCanvas(strip, 4 * 16, 0, 16, 16), s[1], s[2]);
        pasteKeyed(c, cropCanvas(strip, 5 * 16, 0, 16, 16), s[1], s[2] + 16);
        pasteKeyed(c, cropCanvas(strip, 6 * 16, 0, 16, 16), s[1], s[2] + 32);
    }
    return c;
}
