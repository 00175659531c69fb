// Tambik the lion: one column per animation, one row per frame, 32x32 cells. The
// frames are composed from a few grids (body, head, eyes, mouths, a paw, the "z") with
// a table of poses, so every frame keeps the same drawing.
#include "content/pictures/art.h"
#include "content/pictures/sprite_kit.h"

#include <iterator>

namespace {

constexpr int CELL = 32;

const GridInk lionInk[] = {
    {'k', pal(C_WOOD_1)}, {'M', pal(C_ORANGE_1)}, {'m', pal(C_ORANGE_0)}, {'y', pal(C_SUN_1)},
    {'E', pal(C_WOOD_3)}, {'e', pal(C_PINK_1)}, {'f', pal(C_SAND)}, {'F', pal(C_WOOD_3)},
    {'c', pal(C_CREAM)}, {'n', pal(C_WOOD_0)}, {'b', pal(C_PINK_0)}, {'I', pal(C_INK)},
    {'w', pal(C_WHITE)}, {'R', pal(C_RED_1)}, {'P', pal(C_PINK_1)}, {'p', pal(C_WOOD_2)},
};

// The head: a round mane, lit from the top left, around a sandy face and cream muzzle.
const char* const head[] = {
    "......kk.kkk.kk.......",
    "....kkyykyyykmmkk.....",
    "...kyymyyyyyymmMmk....",
    "..kyyyymyyyyymmmMmk...",
    ".kyymyyyyyyyyymmmMmk..",
    ".kyyymyFFFFFFFmmMmmk..",
    "kymyyFfffffffffFmmMMk.",
    "kyyyyFfffffffffFmmMMk.",
    "kyyyFfffffffffffFmMMMk",
    "kyymFfffffffffffFMMMMk",
    "kymmFffffffffffFFMMMMk",
    "kmmmFfbfccnncffbFMMMMk",
    "kmmmFffccccccccfFMMMk.",
    ".kmmMFfccccccccFFMMMk.",
    ".kmmMMFFccccccFFMMMk..",
    "..kMMMMFFFFFFFFMMMk...",
    "...kkMMmMMMMMmMMkk....",
    ".....kkkMMMMMkkk......",
    "........kkkkk.........",
};
constexpr int HEAD_X = 5, HEAD_Y = 5;

// Round ears poking out of the top of the mane; the right one is the mirror image.
const char* const ear[] = {
    ".kkk.",
    "kEeEk",
    "kEeek",
    "kEEEk",
};

// Sitting, seen from the front: cream belly, two front paws, the tail curling up on
// the right with its dark tuft.
const char* const body[] = {
    ".......kffffffffk.......",
    "......kffccccccfFk......",
    ".....kffccccccccFFk.....",
    ".....kfccccccccccFk..kk.",
    "....kffccccccccccFFk.kmk",
    "....kffccccccccccFFk.kMk",
    "...kfffFccccccccFFFFkkFk",
    "...kffFFFccccccFFFFFkFFk",
    "...kffkFFFFFFFFFFkFFFFk.",
    "..kfffkfffk..kfffkFFFk..",
    "..kfcfckfcfk.kcfcfkFk...",
    "...kkkkkkkk...kkkkkkk...",
};
const char* const tailUp[] = {   // the tuft flicked up: replaces the tail tip
    "..kk",
    ".kmk",
    ".kMk",
    "kkFk",
};
constexpr int BODY_X = 4, BODY_Y = 20;

// Eyes: 3x3 at the left eye; the right eye is the mirror image.
enum Eyes { OPEN, HALF, SHUT, HAPPY, DROWSY, LOOK };
const char* const eyeArt[][3] = {
    {".wI", ".II", ".II"},   // open, glint towards the light
    {".FF", ".wI", ".II"},   // half shut
    {"...", ".II", "..."},   // shut
    {".I.", "I.I", "..."},   // happy arcs
    {"...", "...", "III"},   // drowsy, lids down
    {"wI.", "II.", "II."},   // looking to the left, towards the board
};
constexpr int EYE_L_X = 6, EYE_R_X = 13, EYE_Y = 7;

enum Mouth { SMILE, OPEN_WIDE, SMALL_O, NO_MOUTH };
const char* const mouthArt[][3] = {
    {"n..n", ".nn.", "...."},
    {"nRRn", ".RP.", ".nn."},
    {".nn.", ".nn.", "...."},
    {"....", "....", "...."},
};
constexpr int MOUTH_X = 9, MOUTH_Y = 12;

enum Arm { NO_ARM, ARM_UP, ARM_OUT };
const char* const armUp[] = {
    ".kkk..",
    "kcfck.",
    "kfffk.",
    ".kffk.",
    ".kfFk.",
    "..kfFk",
    "..kFk.",
};
const char* const armOut[] = {
    ".kkk......",
    "kcfckkkkk.",
    "kfcffffffk",
    "kcffFFFFFk",
    ".kkkkkkkk.",
};

enum Zee { NO_Z, Z_SMALL, Z_BIG };
const char* const zSmall[] = {"zzzz", "..z.", ".z..", "zzzz"};
const char* const zBig[] = {"zzzzz", "...z.", "..z..", ".z...", "zzzzz"};

// One frame: where the parts sit and how the whole is squashed.
struct Pose {
    int rise;          // pixels lifted off the ground
    int headDrop;      // head lowered against the body
    Eyes eyes;
    Mouth mouth;
    int sx16, sy16;    // squash and stretch, 16 = none
    Arm arm;
    Zee z;
    bool tailFlick;
};

// Columns are animations, rows frames; anims shorter than 7 frames leave cells empty.
constexpr int LION_FRAMES[7] = {3, 4, 6, 7, 3, 6, 3};
const Pose poses[7][7] = {
    {   // 0: waking up, three blinks into the day
        {0, 1, DROWSY, SMALL_O, 16, 16, NO_ARM, NO_Z, false},
        {0, 0, HALF, SMILE, 16, 17, NO_ARM, NO_Z, false},
        {0, 0, OPEN, SMILE, 15, 17, NO_ARM, NO_Z, true},
    },
    {   // 1: a short blink
        {0, 0, HALF, SMILE, 16, 16, NO_ARM, NO_Z, false},
        {0, 0, SHUT, SMILE, 16, 16, NO_ARM, NO_Z, false},
        {0, 0, HALF, SMILE, 16, 16, NO_ARM, NO_Z, false},
        {0, 0, OPEN, SMILE, 16, 16, NO_ARM, NO_Z, false},
    },
    {   // 2: a long, slow blink with a nod
        {0, 0, HALF, SMILE, 16, 16, NO_ARM, NO_Z, false},
        {0, 0, SHUT, SMILE, 16, 16, NO_ARM, NO_Z, false},
        {0, 1, SHUT, SMILE, 16, 16, NO_ARM, NO_Z, false},
        {0, 1, SHUT, SMILE, 16, 16, NO_ARM, NO_Z, true},
        {0, 0, HALF, SMILE, 16, 16, NO_ARM, NO_Z, false},
        {0, 0, OPEN, SMILE, 16, 16, NO_ARM, NO_Z, false},
    },
    {   // 3: the happy jump, crouch - stretch - air - land
        {0, 1, HAPPY, SMILE, 19, 13, NO_ARM, NO_Z, false},
        {2, 0, HAPPY, OPEN_WIDE, 13, 19, NO_ARM, NO_Z, true},
        {6, 0, HAPPY, OPEN_WIDE, 15, 17, NO_ARM, NO_Z, true},
        {8, 0, HAPPY, OPEN_WIDE, 16, 16, NO_ARM, NO_Z, true},
        {6, 0, OPEN, OPEN_WIDE, 15, 17, NO_ARM, NO_Z, false},
        {1, 0, OPEN, SMILE, 14, 18, NO_ARM, NO_Z, false},
        {0, 1, HAPPY, SMILE, 19, 13, NO_ARM, NO_Z, false},
    },
    {   // 4: idle, breathing
        {0, 0, OPEN, SMILE, 16, 16, NO_ARM, NO_Z, false},
        {0, -1, OPEN, SMILE, 16, 17, NO_ARM, NO_Z, false},
        {0, 0, OPEN, SMILE, 16, 16, NO_ARM, NO_Z, true},
    },
    {   // 5: dozing off, then frames 4 and 5 breathe in a loop as a "z" drifts up
        {0, 0, HALF, SMILE, 16, 16, NO_ARM, NO_Z, false},
        {0, 1, DROWSY, SMILE, 16, 16, NO_ARM, NO_Z, false},
        {0, 2, DROWSY, SMALL_O, 16, 15, NO_ARM, NO_Z, false},
        {0, 2, DROWSY, SMALL_O, 16, 15, NO_ARM, Z_SMALL, false},
        {0, 2, DROWSY, SMALL_O, 16, 15, NO_ARM, Z_SMALL, false},
        {0, 1, DROWSY, NO_MOUTH, 16, 16, NO_ARM, Z_BIG, false},
    },
    {   // 6: reaching for the pick, towards the board on the left
        {0, 0, OPEN, SMALL_O, 16, 16, ARM_UP, NO_Z, false},
        {0, 0, LOOK, SMALL_O, 16, 16, ARM_OUT, NO_Z, false},
        {0, 0, OPEN, SMILE, 16, 16, ARM_UP, NO_Z, false},
    },
};
static_assert(std::size(poses) == 7);

void paintZ(Canvas& c, Zee z, int frame)
{
    if (z == NO_Z)
        return;
    Canvas zc = makeCanvas(CELL, CELL, KEY_MAGENTA);
    const GridInk ink[] = {{'z', pal(C_WHITE)}};
    // The small "z" hovers beside the head; the big one has drifted up and right.
    if (z == Z_SMALL)
        paintGrid(zc, 23 + frame % 2, 6 - frame % 2, zSmall, ink);
    else
        paintGrid(zc, 26, 1, zBig, ink);
    outlineShape(zc, pal(C_NIGHT_1), false);
    pasteKeyed(c, zc, 0, 0);
}

Canvas lionFrame(const Pose& p, int frame)
{
    Canvas c = makeCanvas(CELL, CELL, KEY_MAGENTA);
    paintGrid(c, BODY_X, BODY_Y, body, lionInk);
    if (p.tailFlick)
        paintGrid(c, BODY_X + 20, BODY_Y + 1, tailUp, lionInk);
    int hy = HEAD_Y + p.headDrop;
    paintGrid(c, HEAD_X + 1, hy - 2, ear, lionInk);
    paintGrid(c, HEAD_X + 16, hy - 2, ear, lionInk, true);
    paintGrid(c, HEAD_X, hy, head, lionInk);
    const char* const* eye = eyeArt[p.eyes];
    std::span<const char* const> eyeRows(eye, 3);
    paintGrid(c, HEAD_X + EYE_L_X, hy + EYE_Y, eyeRows, lionInk);
    paintGrid(c, HEAD_X + EYE_R_X, hy + EYE_Y, eyeRows, lionInk, true);
    paintGrid(c, HEAD_X + MOUTH_X, hy + MOUTH_Y, std::span<const char* const>(mouthArt[p.mouth], 3), lionInk);
    if (p.arm == ARM_UP)
        paintGrid(c, 3, 17, armUp, lionInk);
    else if (p.arm == ARM_OUT)
        paintGrid(c, 0, 21, armOut, lionInk);
    if (p.sx16 != 16 || p.sy16 != 16)
        c = squashSprite(c, p.sx16, p.sy16);
    if (p.rise)
        c = shiftSprite(c, 0, -p.rise);
    paintZ(c, p.z, frame);
    return c;
}

}  // namespace

Canvas lionStripPicture()
{
    Canvas strip = makeStrip(LION_ANIMS, LION_ROWS, CELL, CELL);
    for (int a = 0; a < LION_ANIMS; a++)
        for (int f = 0; f < LION_FRAMES[a]; f++)
            putCell(strip, LION_ANIMS, CELL, CELL, f * LION_ANIMS + a, lionFrame(poses[a][f], f));
    return strip;
}

Canvas lionPosePicture(int anim, int frame)
{
    return lionFrame(poses[anim % LION_ANIMS][frame % LION_FRAMES[anim % LION_ANIMS]], frame);
}
