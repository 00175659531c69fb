// The scene's smaller strips: birds and flowers (two sets each), the butterfly of the
// ending, the totem between the boards, the turning sun and the pause menu's icons.
#include "content/pictures/sprites_scene.h"

#include "content/pictures/backgrounds_art.h"
#include "content/pictures/sprite_kit.h"

#include <cmath>
#include <iterator>

namespace {

constexpr int STRIP_CELL = 16;

// ---- Birds ------------------------------------------------------------------------
// A side view facing left made of a body and one of three wings; the flight to the
// right is its mirror image; up and down flights show the bird from the front.

const char* const birdBody[] = {
    "...kkkk.......",
    "..klllmk......",
    "bbkwIlmmkkkkk.",
    ".bkllmmmmmddkk",
    "..kccmmmmdddk.",
    "...kcccmddkk..",
    "....kkkkkk....",
};
const char* const birdCrest[] = {   // the second set's crest, over the head
    "..kk.",
    ".kmk.",
    "kmmk.",
};
const char* const wingUp[] = {
    "....kk.",
    "...kllk",
    "..kllmk",
    ".klmmk.",
    "kllmdk.",
    "kkkkk..",
};
const char* const wingMid[] = {
    "kkkkkkk",
    "klllmmk",
    ".kkkkk.",
};
const char* const wingDown[] = {
    "kkkkk..",
    "kllmdk.",
    ".klmdk.",
    "..kmdk.",
    "...kk..",
};
const char* const wingFolded[] = {
    ".kkkk.",
    "klllmk",
    ".kmmdk",
    "..kkk.",
};
const char* const birdFeet[] = {
    "f.f",
    "fff",
};
const char* const birdFront[] = {
    "..kkkk..",
    ".klllmk.",
    ".kIbbIk.",
    ".klbbmk.",
    "kllccmdk",
    "klcccmdk",
    "kmcccddk",
    ".kmmddk.",
    "..kkkk..",
};
const char* const wingFrontUp[] = {
    "k....",
    "kk...",
    "klk..",
    "kllk.",
    ".kmmk",
};
const char* const wingFrontDown[] = {
    ".kmmk",
    "kllk.",
    "klk..",
    "kk...",
};

struct BirdStyle {
    GridInk ink[10];
    bool crest;
};
const BirdStyle birdStyles[2] = {
    // a round blue songbird with a cream breast
    {{{'k', pal(C_WATER_0)}, {'d', pal(C_WATER_1)}, {'m', pal(C_SKY_0)}, {'l', pal(C_SKY_1)},
      {'c', pal(C_CREAM)}, {'b', pal(C_ORANGE_0)}, {'I', pal(C_INK)}, {'w', pal(C_WHITE)},
      {'f', pal(C_WOOD_1)}, {'x', pal(C_SKY_2)}}, false},
    // a red crested songbird with a golden beak
    {{{'k', pal(C_WINE)}, {'d', pal(C_RED_1)}, {'m', pal(C_RED_0)}, {'l', pal(C_CORAL)},
      {'c', pal(C_PINK_0)}, {'b', pal(C_SUN_1)}, {'I', pal(C_INK)}, {'w', pal(C_WHITE)},
      {'f', pal(C_WOOD_1)}, {'x', pal(C_PINK_0)}}, true},
};

enum Wing { W_UP, W_MID, W_DOWN, W_FOLDED };

Canvas birdSide(const BirdStyle& st, Wing wing, int bodyY, bool feet)
{
    Canvas c = makeCanvas(STRIP_CELL, STRIP_CELL, KEY_MAGENTA);
    std::span<const GridInk> ink(st.ink);
    if (wing == W_UP)
        paintGrid(c, 6, bodyY - 4, wingUp, ink);
    paintGrid(c, 1, bodyY, birdBody, ink);
    if (st.crest)
        paintGrid(c, 2, bodyY - 2, birdCrest, ink);
    if (wing == W_MID)
        paintGrid(c, 6, bodyY + 2, wingMid, ink);
    else if (wing == W_DOWN)
        paintGrid(c, 6, bodyY + 3, wingDown, ink);
    else if (wing == W_FOLDED)
        paintGrid(c, 6, bodyY + 2, wingFolded, ink);
    if (feet)
        paintGrid(c, 5, bodyY + 7, birdFeet, ink);
    return c;
}

Canvas birdFrontView(const BirdStyle& st, bool up)
{
    Canvas c = makeCanvas(STRIP_CELL, STRIP_CELL, KEY_MAGENTA);
    std::span<const GridInk> ink(st.ink);
    int wy = up ? 3 : 8;
    paintGrid(c, 0, wy, up ? std::span<const char* const>(wingFrontUp) : std::span<const char* const>(wingFrontDown), ink);
    paintGrid(c, 11, wy, up ? std::span<const char* const>(wingFrontUp) : std::span<const char* const>(wingFrontDown), ink, true);
    paintGrid(c, 4, 4, birdFront, ink);
    if (st.crest)
        paintGrid(c, 6, 2, birdCrest, ink);
    return c;
}

Canvas birdStrip(int set)
{
    const BirdStyle& st = birdStyles[set];
    Canvas strip = makeStrip(5, 3, STRIP_CELL, STRIP_CELL);
    auto put = [&](int i, const Canvas& c) { putCell(strip, 5, STRIP_CELL, STRIP_CELL, i, c); };
    const Wing flight[3] = {W_UP, W_MID, W_DOWN};
    for (int i = 0; i < 3; i++) {
        Canvas left = birdSide(st, flight[i], 6 + (i == 2 ? -1 : 0), false);
        put(i * 5, left);
        put(i * 5 + 1, mirrorSprite(left));
    }
    // Perched, feet on the bottom row: 2 looks left, 3 right; 7 and 8 lift their wings.
    Canvas sit = birdSide(st, W_FOLDED, 7, true);
    Canvas flap = birdSide(st, W_UP, 7, true);
    put(2, sit);
    put(3, mirrorSprite(sit));
    put(7, flap);
    put(8, mirrorSprite(flap));
    put(12, birdFrontView(st, true));
    put(13, birdFrontView(st, false));
    return strip;
}

// ---- Flowers ----------------------------------------------------------------------
// Frame 0 the bud (also shown while the stem grows), 1..4 opening, 5 and 6 stem pieces
// with a leaf on alternate sides. Every head frame ends in the stem at x 7..8.

const char* const budClosed[] = {
    "................",
    ".......oo.......",
    "......olmo......",
    "......kGLk......",
    ".....kgGGgk.....",
    "......kggk......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
};
const char* const budColour[] = {
    "................",
    "................",
    ".......oo.......",
    "......ollo......",
    ".....olmmdo.....",
    ".....olmmdo.....",
    ".....kGlmdk.....",
    "....kgGGGggk....",
    ".....kkggkk.....",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
};
const char* const budOpening[] = {
    "................",
    "....oo....oo....",
    "...ollo..olmo...",
    "...olmmooommo...",
    "....olmmlmmdo...",
    "....olmcCmddo...",
    ".....olmmmdo....",
    ".....kgGGggk....",
    "......kggk......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
};
const char* const hibiscusOpen[] = {
    "................",
    ".......ooo......",
    "....ooolllo.....",
    "...olllllmo.....",
    "..olllllmmoo....",
    "...ollccCmmdo...",
    "...olmcCCmddo...",
    "...ommCCCdddo...",
    "..ommmmmddoo....",
    "...ommddddo.....",
    "....ooodddo.....",
    "......kgsSk.....",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
};
const char* const hibiscusFull[] = {
    "......olllo.....",
    "..oooolllllo....",
    ".olllllllmmo....",
    ".ollllllmmmoo...",
    ".olllllcmmmmmo..",
    ".ollllccCmmmddo.",
    "..olmccCCCmdddo.",
    ".olmmmCCCmddddo.",
    ".ommmmmCmddddo..",
    ".ommmmmddddoo...",
    ".ommmmdddddo....",
    "..oooodddddo....",
    "......oddsSo....",
    ".......oosS.....",
    ".......sS.......",
    ".......sS.......",
};
const char* const daisyOpen[] = {
    ".......o........",
    "......olo.......",
    "....oollloo.....",
    "...olllllmmo....",
    "...olllcmmmo....",
    "..olllccCmmmo...",
    ".olllccCCCdddo..",
    "..olmmCCCdddo...",
    "...ommmCdddo....",
    "...ommmddddo....",
    "....oodddoo.....",
    "......odo.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
};
const char* const daisyFull[] = {
    "..oooollloooo...",
    ".ollllllllmmmo..",
    ".olllllllmmmmo..",
    ".ollllllmmmmmo..",
    ".ollllcccmmmmo..",
    "ollllcccCCmmmdo.",
    "ollllmccCCCmmdo.",
    "ollmmcCCCCddddo.",
    ".ommmmCCCddddo..",
    ".ommmmmmdddddo..",
    ".ommmmmddddddo..",
    ".ommmddddddddo..",
    "..oooodddoooo...",
    "......osSo......",
    ".......sS.......",
    ".......sS.......",
};
const char* const stemLeafLeft[] = {
    ".......sS.......",
    ".......sS.......",
    "...kkk.sS.......",
    "..kGLGksS.......",
    ".kgGGGGsS.......",
    "..kkggksS.......",
    "....kk.sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
};
const char* const stemLeafRight[] = {
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
    ".......sSkkk....",
    ".......sGLGLk...",
    ".......sGGGGgk..",
    ".......skggkk...",
    ".......sSkk.....",
    ".......sS.......",
    ".......sS.......",
    ".......sS.......",
};

struct FlowerStyle {
    GridInk ink[10];
    std::span<const char* const> open, full;
};
const FlowerStyle flowerStyles[2] = {
    {{{'o', pal(C_RED_1)}, {'d', pal(C_PINK_1)}, {'m', pal(C_PINK_0)}, {'l', pal(C_CREAM)},
      {'c', pal(C_SUN_0)}, {'C', pal(C_SUN_1)}, {'k', pal(C_LEAF_1)}, {'g', pal(C_LEAF_2)},
      {'G', pal(C_LEAF_3)}, {'L', pal(C_LEAF_4)}}, hibiscusOpen, hibiscusFull},
    {{{'o', pal(C_OCHRE)}, {'d', pal(C_ORANGE_0)}, {'m', pal(C_SUN_1)}, {'l', pal(C_SUN_0)},
      {'c', pal(C_WOOD_2)}, {'C', pal(C_WOOD_0)}, {'k', pal(C_LEAF_1)}, {'g', pal(C_LEAF_2)},
      {'G', pal(C_LEAF_3)}, {'L', pal(C_LEAF_4)}}, daisyOpen, daisyFull},
};

Canvas flowerStrip(int set)
{
    const FlowerStyle& st = flowerStyles[set];
    std::vector<GridInk> ink(std::begin(st.ink), std::end(st.ink));
    ink.push_back({'s', pal(C_LEAF_3)});
    ink.push_back({'S', pal(C_LEAF_2)});
    Canvas strip = makeStrip(FLOWER_FRAMES, 1, STRIP_CELL, STRIP_CELL);
    const std::span<const char* const> heads[5] = {budClosed, budColour, budOpening, st.open, st.full};
    for (int i = 0; i < 5; i++)
        putCell(strip, FLOWER_FRAMES, STRIP_CELL, STRIP_CELL, i, gridSprite(STRIP_CELL, STRIP_CELL, heads[i], ink));
    // The two leaves sit at different heights, so stacked pieces alternate like a stalk.
    putCell(strip, FLOWER_FRAMES, STRIP_CELL, STRIP_CELL, 5, gridSprite(STRIP_CELL, STRIP_CELL, stemLeafLeft, ink));
    putCell(strip, FLOWER_FRAMES, STRIP_CELL, STRIP_CELL, 6, gridSprite(STRIP_CELL, STRIP_CELL, stemLeafRight, ink));
    return strip;
}

// ---- Butterfly --------------------------------------------------------------------
const char* const butterflyOpen[] = {
    "................",
    ".kkk........kkk.",
    "kyyykk.kk.kkyyyk",
    "kyIyyyk..kyyyIyk",
    "kyyymmk..kmmyyyk",
    ".kymmmkkkkmmmyk.",
    "..kmmmkbbkmmmk..",
    "...kkkkbbkkkk...",
    "..kyymkbbkmyyk..",
    "..kymmkbbkmmyk..",
    "..kmmMk..kMmmk..",
    "...kkk....kkk...",
    "................",
    "................",
    "................",
    "................",
};
const char* const butterflyShut[] = {
    "................",
    "................",
    "......k..k......",
    ".......kk.......",
    "......kyyk......",
    "......kyyk......",
    ".....kymmyk.....",
    ".....kybbmk.....",
    ".....kmbbmk.....",
    "......kbbk......",
    "......kymk......",
    "......kmMk......",
    ".......kk.......",
    "................",
    "................",
    "................",
};
const GridInk butterflyInk[] = {
    {'k', pal(C_PLUM)}, {'y', pal(C_SUN_0)}, {'m', pal(C_ORANGE_0)}, {'M', pal(C_ORANGE_1)},
    {'I', pal(C_VIOLET_0)}, {'b', pal(C_SHADOW)},
};

// ---- Totem ------------------------------------------------------------------------
// A carved stone pole on a plinth sunk into the ground between the boards. Its cell is
// drawn without a key, so beside the pole it carries the board frames it covers: the
// backgrounds paint those posts alike in every mood (TOTEM_POST_W wide each side, above
// the plinth). The pole's top rows stand behind the lion; its face wakes in five ways.

enum TotemPart { EYES_LOOK, MOUTH_TALK, EYES_GLOW, TONGUE_WAG, BROWS_BLINK };
constexpr int POLE_X0 = TOTEM_POST_W, POLE_X1 = TOTEM_W - 1 - TOTEM_POST_W;   // its outline
constexpr int FACE_DY = -6;   // the face carved higher than the pole's middle, clear of the plinth

// The figure alone, on a keyed canvas.
void totemPillar(Canvas& c)
{
    // Stone with a lit left face and a shaded right face, a fine grain of speckles.
    for (int y = 0; y < TOTEM_PLINTH_Y; y++)
        for (int x = POLE_X0 + 1; x < POLE_X1; x++) {
            int i = x - POLE_X0;
            PalColour tone = i < 4 ? C_SILVER : (i < 21 ? C_GREY : C_SHADOW);
            Rgb p = pal(tone);
            if (tone == C_GREY && hashNoise(77, uint32_t(y * 32 + x)) % 11 == 0)
                p = pal(C_SILVER);
            if (tone == C_GREY && hashNoise(78, uint32_t(y * 32 + x)) % 13 == 0)
                p = pal(C_SHADOW);
            plot(c, x, y, p);
        }
    paintRect(c, POLE_X0, 0, 1, TOTEM_PLINTH_Y, pal(C_INK));
    paintRect(c, POLE_X1, 0, 1, TOTEM_PLINTH_Y, pal(C_INK));
    paintRect(c, POLE_X0, 0, POLE_X1 - POLE_X0 + 1, 1, pal(C_INK));
    paintRect(c, POLE_X0 + 1, 1, POLE_X1 - POLE_X0 - 1, 1, pal(C_SILVER));
    // A carved headband with a sun sign, behind the lion when he sits in front.
    const int band = 3;
    paintRect(c, POLE_X0 + 1, band - 1, POLE_X1 - POLE_X0 - 1, 1, pal(C_SHADOW));
    paintRect(c, POLE_X0 + 1, band, POLE_X1 - POLE_X0 - 1, 4, pal(C_WOOD_2));
    paintRect(c, POLE_X0 + 1, band, POLE_X1 - POLE_X0 - 1, 1, pal(C_WOOD_3));
    paintRect(c, POLE_X0 + 1, band + 3, POLE_X1 - POLE_X0 - 1, 1, pal(C_WOOD_1));
    for (int x = POLE_X0 + 2; x < POLE_X1 - 1; x += 4) {
        plot(c, x, band + 1, pal(C_RED_0));
        plot(c, x + 1, band + 2, pal(C_SUN_1));
    }
    paintRect(c, POLE_X0 + 1, band + 4, POLE_X1 - POLE_X0 - 1, 1, pal(C_SHADOW));
    // Below the pole, the stone footing every background has there, so the base meets
    // each mood's ground.
    paintTotemFooting(c, -TOTEM_X, -TOTEM_Y);
}

void totemFace(Canvas& c, TotemPart part, int frame)
{
    Rgb carve = pal(C_SHADOW), deep = pal(C_INK), lit = pal(C_SILVER);
    // Brows.
    int browDrop = part == BROWS_BLINK ? frame : 0;
    paintRect(c, 4, 16 + FACE_DY + browDrop, 10, 2, carve);
    paintRect(c, 18, 16 + FACE_DY + browDrop, 10, 2, carve);
    paintRect(c, 4, 18 + FACE_DY + browDrop, 10, 1, lit);
    paintRect(c, 18, 18 + FACE_DY + browDrop, 10, 1, lit);
    // Eye sockets and pupils.
    for (int side = 0; side < 2; side++) {
        int ex = side ? 19 : 5;
        paintRect(c, ex, 20 + FACE_DY, 8, 6, deep);
        Rgb white = pal(C_CREAM), pupil = pal(C_WOOD_0);
        if (part == EYES_GLOW) {
            const PalColour glow[3] = {C_SUN_1, C_SUN_0, C_WHITE};
            white = pal(glow[frame]);
            pupil = pal(frame == 2 ? C_SUN_1 : C_ORANGE_1);
        }
        int open = part == BROWS_BLINK ? 3 - frame : 3;   // rows of eye showing
        if (open > 0)
            paintRect(c, ex + 1, 21 + FACE_DY + (3 - open), 6, open + 1, white);
        int look = part == EYES_LOOK ? frame - 1 : 0;
        if (open > 1)
            paintRect(c, ex + 3 + look, 22 + FACE_DY, 2, 3, pupil);
    }
    // Nose ridge.
    paintRect(c, 15, 19 + FACE_DY, 2, 9, lit);
    paintRect(c, 17, 19 + FACE_DY, 1, 9, carve);
    paintRect(c, 13, 27 + FACE_DY, 6, 1, carve);
    // Mouth: a long carved grin with teeth.
    int open = part == MOUTH_TALK ? frame : (part == TONGUE_WAG ? 2 : 0);
    paintRect(c, 6, 31 + FACE_DY, 20, 2 + 2 * open, deep);
    for (int x = 8; x < 25; x += 3)
        paintRect(c, x, 31 + FACE_DY, 2, 1, pal(C_CREAM));
    if (open > 0)
        for (int x = 9; x < 24; x += 3)
            paintRect(c, x, 32 + FACE_DY + 2 * open, 2, 1, pal(C_CREAM));
    paintRect(c, 5, 30 + FACE_DY, 22, 1, carve);
    paintRect(c, 5, 33 + FACE_DY + 2 * open, 22, 1, lit);
    if (part == TONGUE_WAG) {
        int tx = 12 + (frame - 1) * 3;
        paintRect(c, tx, 33 + FACE_DY, 8, 3, pal(C_PINK_1));
        paintRect(c, tx + 1, 36 + FACE_DY, 6, 2, pal(C_PINK_1));
        paintRect(c, tx + 1, 33 + FACE_DY, 2, 1, pal(C_PINK_0));
        paintRect(c, tx + 2, 38 + FACE_DY, 4, 1, pal(C_RED_1));
    }
}

// ---- Sun --------------------------------------------------------------------------
// The morning sun rises over the far hills in the gap between the two panels of the
// HUD: its centre inside the 64x64 cell (at 192, 0 on screen), its disc and its rays.
// The score's panel frame begins 20 pixels into the cell: the whole disc, outline and
// all, stays left of it, and only rays pass behind the panel.
constexpr int SUN_DISC_X = 10, SUN_DISC_Y = 14, SUN_R = 7, SUN_RAY_SHORT = 11, SUN_RAY_LONG = 13;

// Sky of the morning background: the sun shows only over these, so hills, clouds, the
// bough and the score's panel stay in front of it.
bool isMorningSky(Rgb p)
{
    for (PalColour c : {C_SKY_0, C_SKY_1, C_SKY_2, C_SKY_3, C_CREAM})
        if (p == pal(c))
            return true;
    return false;
}

// How far a ray from the centre along (ca, sa) may reach and still end, outline and
// all, a pixel inside the cell's left and top edges, where the background takes over.
double rayRoom(double ca, double sa, double len)
{
    if (ca < 0)
        len = std::min(len, (SUN_DISC_X - 2) / -ca);
    if (sa < 0)
        len = std::min(len, (SUN_DISC_Y - 2) / -sa);
    return len;
}

Canvas sunSprite(int frame)
{
    Canvas s = makeCanvas(SUN_CELL, SUN_CELL, KEY_MAGENTA);
    // Eight rays, long and short in turn, turned by a third of their spacing a frame.
    constexpr double PI = 3.14159265358979323846;
    for (int i = 0; i < 8; i++) {
        double a = (i * 45.0 + frame * 15.0) * PI / 180.0;
        double ca = std::cos(a), sa = std::sin(a);
        double len = rayRoom(ca, sa, i % 2 ? SUN_RAY_SHORT : SUN_RAY_LONG);
        Point tri[3] = {
            {SUN_DISC_X + int(std::lround(ca * (SUN_R - 1) - sa * 3)), SUN_DISC_Y + int(std::lround(sa * (SUN_R - 1) + ca * 3))},
            {SUN_DISC_X + int(std::lround(ca * len)), SUN_DISC_Y + int(std::lround(sa * len))},
            {SUN_DISC_X + int(std::lround(ca * (SUN_R - 1) + sa * 3)), SUN_DISC_Y + int(std::lround(sa * (SUN_R - 1) - ca * 3))},
        };
        paintPolygon(s, tri, pal(i % 2 ? C_SUN_1 : C_ORANGE_0));
    }
    paintDisc(s, SUN_DISC_X, SUN_DISC_Y, SUN_R, pal(C_SUN_1));
    paintEllipse(s, SUN_DISC_X - 1, SUN_DISC_Y - 1, SUN_R - 2, SUN_R - 2, pal(C_SUN_0));
    paintEllipse(s, SUN_DISC_X - 4, SUN_DISC_Y - 5, 2, 1, pal(C_CREAM));
    // A sleepy, content face.
    const GridInk ink[] = {{'e', pal(C_ORANGE_1)}, {'c', pal(C_DUSK_3)}};
    const char* const face[] = {
        "e.e...e.e",
        ".e.....e.",
        ".........",
        "c..e.e..c",
        "....e....",
    };
    paintGrid(s, SUN_DISC_X - 4, SUN_DISC_Y - 2, face, ink);
    outlineDarker(s);
    return s;
}

// ---- Pause menu icons -------------------------------------------------------------
// Wooden plaques with a cream sign: play on, undo, restart, a wand, the door out.

void plaque(Canvas& c, PalColour face)
{
    paintRoundRect(c, 2, 2, 28, 28, 6, pal(darkerOf(pal(face)) == pal(face) ? face : face));
    paintRoundRect(c, 3, 3, 26, 26, 5, lighterOf(pal(face)));
    paintRoundRect(c, 4, 4, 25, 25, 5, pal(face));
    paintRoundRect(c, 5, 5, 23, 23, 4, pal(face));
}

void iconSign(Canvas& c, int item)
{
    Rgb sign = pal(C_CREAM), shade = pal(C_SAND);
    switch (item) {
    case 0: {   // play on: a triangle
        const Point tri[] = {{12, 9}, {23, 16}, {12, 23}};
        paintPolygon(c, tri, sign);
        paintLine(c, 12, 23, 22, 17, shade);
        break;
    }
    case 1: {   // undo: an arrow bending back to the left
        for (int a = -90; a <= 90; a += 3) {
            double r = a * 3.14159265358979323846 / 180.0;
            int x = 16 + int(std::lround(std::cos(r) * 6)), y = 16 + int(std::lround(std::sin(r) * 6));
            paintRect(c, x, y, 2, 2, sign);
        }
        paintRect(c, 11, 10, 6, 2, sign);
        paintRect(c, 11, 22, 6, 2, sign);
        const Point head[] = {{6, 11}, {12, 6}, {12, 16}};
        paintPolygon(c, head, sign);
        break;
    }
    case 2: {   // restart: a circle of arrow with its head on top
        for (int a = 20; a <= 330; a += 3) {
            double r = a * 3.14159265358979323846 / 180.0;
            int x = 15 + int(std::lround(std::sin(r) * 7)), y = 16 - int(std::lround(std::cos(r) * 7));
            paintRect(c, x, y, 2, 2, sign);
        }
        const Point head[] = {{17, 4}, {23, 9}, {16, 13}};
        paintPolygon(c, head, sign);
        break;
    }
    case 3: {   // auto resolve: a wand with a star
        paintLine(c, 8, 24, 18, 14, pal(C_WOOD_0));
        paintLine(c, 9, 24, 19, 14, pal(C_WOOD_0));
        paintLine(c, 8, 23, 18, 13, sign);
        const Point star[] = {{21, 5}, {23, 10}, {28, 11}, {24, 14}, {25, 19},
                              {21, 16}, {17, 19}, {18, 14}, {14, 11}, {19, 10}};
        paintPolygon(c, star, pal(C_SUN_1));
        plot(c, 20, 10, pal(C_SUN_0));
        plot(c, 21, 10, pal(C_SUN_0));
        plot(c, 10, 9, sign);
        plot(c, 12, 6, pal(C_SUN_0));
        break;
    }
    default: {  // exit: an open door and an arrow leaving through it
        paintRect(c, 9, 7, 11, 18, pal(C_WOOD_0));
        const Point door[] = {{9, 7}, {15, 9}, {15, 27}, {9, 25}};
        paintPolygon(c, door, pal(C_WOOD_3));
        plot(c, 13, 17, pal(C_SUN_1));
        paintRect(c, 17, 15, 7, 3, sign);
        const Point head[] = {{23, 11}, {28, 16}, {23, 21}};
        paintPolygon(c, head, sign);
        break;
    }
    }
}

const PalColour iconFaces[5] = {C_LEAF_3, C_WATER_1, C_ORANGE_1, C_VIOLET_0, C_RED_1};

}  // namespace

Canvas birdStripPicture(int set) { return birdStrip(set & 1); }
Canvas flowerStripPicture(int set) { return flowerStrip(set & 1); }

Canvas butterflyStripPicture()
{
    Canvas strip = makeStrip(2, 1, STRIP_CELL, STRIP_CELL);
    putCell(strip, 2, STRIP_CELL, STRIP_CELL, 0, gridSprite(STRIP_CELL, STRIP_CELL, butterflyOpen, butterflyInk));
    putCell(strip, 2, STRIP_CELL, STRIP_CELL, 1, gridSprite(STRIP_CELL, STRIP_CELL, butterflyShut, butterflyInk));
    return strip;
}

Canvas totemStripPicture()
{
    Canvas strip = makeCanvas(TOTEM_ANIMS * TOTEM_W, TOTEM_FRAMES * TOTEM_H, KEY_MAGENTA);
    // Every background is alike where the figure leaves its cell open.
    const Canvas backdrop = cropCanvas(backgroundPicture(0), TOTEM_X, TOTEM_Y, TOTEM_W, TOTEM_H);
    for (int a = 0; a < TOTEM_ANIMS; a++)
        for (int f = 0; f < TOTEM_FRAMES; f++) {
            Canvas figure = makeCanvas(TOTEM_W, TOTEM_H, KEY_MAGENTA);
            totemPillar(figure);
            totemFace(figure, TotemPart(a), f);
            Canvas cell = backdrop;
            pasteKeyed(cell, figure, 0, 0);
            putCell(strip, TOTEM_ANIMS, TOTEM_W, TOTEM_H, f * TOTEM_ANIMS + a, cell);
        }
    return strip;
}

Canvas sunStripPicture()
{
    Canvas sky = cropCanvas(backgroundPicture(0), SUN_X, 0, SUN_CELL, SUN_CELL);
    Canvas strip = makeCanvas(SUN_FRAMES * SUN_CELL, SUN_CELL, KEY_MAGENTA);
    for (int f = 0; f < SUN_FRAMES; f++) {
        Canvas cell = sky;
        Canvas sun = sunSprite(f);
        for (int y = 0; y < SUN_CELL; y++)
            for (int x = 0; x < SUN_CELL; x++)
                if (isInk(sun, x, y) && isMorningSky(pixelAt(sky, x, y)))
                    plot(cell, x, y, pixelAt(sun, x, y));
        pasteKeyed(strip, cell, f * SUN_CELL, 0);
    }
    return strip;
}

Canvas optionsStripPicture()
{
    Canvas strip = makeCanvas(32, 32 * OPTION_ICONS, KEY_MAGENTA);
    for (int i = 0; i < OPTION_ICONS; i++) {
        Canvas c = makeCanvas(32, 32, KEY_MAGENTA);
        plaque(c, iconFaces[i]);
        iconSign(c, i);
        outlineDarker(c);
        pasteKeyed(strip, c, 0, 32 * i);
    }
    return strip;
}
