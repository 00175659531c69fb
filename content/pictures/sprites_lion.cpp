// Tambik the lion: one column per animation, one row per frame, 32x32 cells. The
// frames are composed from a few grids (bodies, head, eyes, mouths, paws, the "z") with
// a table of poses, so every frame keeps the same drawing. Squash and stretch are
// bodies of their own, never a rescaled frame, and every frame keeps a pixel clear of
// the cell's edges so nothing is cut where the game draws it.
#include "content/pictures/sprites_lion.h"

#include "content/pictures/sprite_kit.h"

#include <iterator>

namespace {

constexpr int STRIP_CELL = 32;

const GridInk lionInk[] = {
    {'k', pal(C_WOOD_1)}, {'M', pal(C_ORANGE_1)}, {'m', pal(C_ORANGE_0)}, {'y', pal(C_SUN_1)},
    {'E', pal(C_WOOD_3)}, {'e', pal(C_PINK_1)}, {'f', pal(C_SAND)}, {'F', pal(C_WOOD_3)},
    {'c', pal(C_CREAM)}, {'n', pal(C_WOOD_0)}, {'b', pal(C_PINK_0)}, {'I', pal(C_INK)},
    {'w', pal(C_WHITE)}, {'R', pal(C_RED_1)}, {'P', pal(C_PINK_1)}, {'p', pal(C_WOOD_2)},
};

// The head: a round mane lit from the top left, the ears set into it above a sandy
// face, a cream muzzle with cheeks of blush; the nose and mouth are painted over it.
const char* const head[] = {
    "......kkk.kk.kkk......",
    "....kkyyykyykmmmkk....",
    "...kyyymyyymmmMmmmk...",
    "..kyykkkyyymmmkkkmmk..",
    ".kyykEEEkyymmkEEEkmmk.",
    ".kyykEeeEkmMkEeeEkmmk.",
    "kyymkEeeFMMMMFeeEkMmmk",
    ".kymkFFfffFFfffFFkMmk.",
    "kymyMFffffffffffFMmMmk",
    "kyymFffffffffffffFMmmk",
    "kymMFffffffffffffFMMmk",
    "kymMFbffccccccffbFMMmk",
    ".kmMFfccccccccccfFMMk.",
    ".kmmMFcFccccccFcFMMMk.",
    ".kmmMFFccccccccFFMMMk.",
    "..kmMMFFFccccFFFMMMk..",
    "..kMmMMFFFFFFFFMMMMk..",
    "...kMMMmMMMMMMMMMMk...",
    "....kkMMMMMMMMMMkk....",
    "......kkkkkkkkkk......",
};
constexpr int HEAD_X = 5;   // the head's left column in the cell, in every pose

// The nose, at the top of the muzzle, with a glint.
const char* const nose[] = {"nbnn", ".nn."};
constexpr int NOSE_X = 9, NOSE_Y = 11;

// Bodies, each drawn for its pose rather than rescaled, so the outline stays one pixel
// and nothing leaves the cell: the pose's head sits at headY above it.
enum BodyKind { SIT, CROUCH, STRETCH, TUCK };

// Sitting, seen from the front: cream belly, two front paws, the tail curling up on
// the right with its dark tuft.
const char* const bodySit[] = {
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
// Crouching to leap: the belly low and wide, the hind paws splayed either side of the
// front ones, the tail down.
const char* const bodyCrouch[] = {
    "........kffffffffk........",
    "......kkffccccccfFkk......",
    "....kkffccccccccccFFkk....",
    "...kffFccccccccccccFFFk.kk",
    "..kffFFkccccccccccFkFFFkMk",
    ".kfffFkfffkcccckfffkFFFFk.",
    ".kfcfckfcfckkkkfcfckFcfck.",
    "..kkkk.kkkk....kkkk.kkkk..",
};
// Springing up on the hind legs: a long belly, the tail flung out behind.
const char* const bodyStretch[] = {
    ".......kffffffffk.......",
    "......kffccccccfFk......",
    "......kfccccccccFk......",
    "......kfccccccccFk...kk.",
    "......kfccccccccFk..kmk.",
    "......kffccccccFFk..kMk.",
    ".......kfccccccFk..kFk..",
    ".......kffccccFFk.kFk...",
    "........kfFFFFFkkkFk....",
    "........kffk.kFFkkk.....",
    "........kffk..kFFk......",
    "........kffk..kFFk......",
    "........kcfck.kcfck.....",
    ".........kkk...kkk......",
};
// In the air: the legs tucked up under the belly.
const char* const bodyTuck[] = {
    "......kffffffffk......",
    ".....kffccccccfFk.....",
    "....kffccccccccFFk....",
    "....kfccccccccccFk.kk.",
    "....kffccccccccFFkkmk.",
    ".....kfFFccccFFFkkFMk.",
    "....kcffkFFFFkffckFk..",
    "....kcfck....kcfck....",
    ".....kkk......kkk.....",
};

struct BodyArt {
    std::span<const char* const> rows;
    int x, y;      // the body's top left in the cell
    int headY;     // the head's top row
    int tailX;     // where the flicked tuft goes, -1 for no tail to flick
};
const BodyArt bodies[] = {
    // rows         x  y   headY tailX
    {bodySit,       4, 19, 4,    24},
    {bodyCrouch,    3, 23, 7,    -1},
    {bodyStretch,   4, 17, 1,    -1},
    {bodyTuck,      5, 16, 1,    -1},
};
static_assert(std::size(bodies) == TUCK + 1);

const char* const tailUp[] = {   // the tuft flicked up: replaces the tail tip
    "..kk",
    ".kmk",
    ".kMk",
    "kkFk",
};

// Eyes, each in a 4x3 box (the left one at EYE_L_X, the right at EYE_R_X), with the
// glint on the side of the light in both.
enum Eyes { OPEN, HALF, SHUT, HAPPY, DROWSY, LOOK };
struct EyePair {
    const char* left[3];
    const char* right[3];
};
const EyePair eyeArt[] = {
    {{".wI.", ".II.", ".II."}, {".wI.", ".II.", ".II."}},   // open
    {{"....", ".kk.", ".wI."}, {"....", ".kk.", ".wI."}},   // half shut
    {{"....", "....", "kkk."}, {"....", "....", ".kkk"}},   // shut
    {{".kk.", "k..k", "...."}, {".kk.", "k..k", "...."}},   // happy arcs
    {{"....", "kkk.", "...."}, {"....", ".kkk", "...."}},   // drowsy, lids down
    {{"wI..", "II..", "II.."}, {"wI..", "II..", "II.."}},   // looking left, at the board
};
static_assert(std::size(eyeArt) == LOOK + 1);
constexpr int EYE_L_X = 5, EYE_R_X = 13, EYE_Y = 8;

// Under the nose: the mouth, 6 wide.
enum Mouth { SMILE, OPEN_WIDE, SMALL_O, NO_MOUTH };
const char* const mouthArt[][3] = {
    {"n.nn.n", ".n..n.", "......"},
    {"nRRRRn", ".nRPn.", "..nn.."},
    {"..nn..", ".nRRn.", "..nn.."},
    {"..nn..", "......", "......"},
};
constexpr int MOUTH_X = 8, MOUTH_Y = 13;

enum Arm { NO_ARM, ARM_UP, ARM_OUT, ARMS_HIGH };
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

// One frame: which body, where the head sits on it, the face, the arms.
struct Pose {
    BodyKind body;
    int dy;            // the whole figure moved down (in the air, off its lowest place)
    int headDrop;      // head lowered against the body
    Eyes eyes;
    Mouth mouth;
    Arm arm;
    Zee z;
    bool tailFlick;
};

// Columns are animations, rows frames; anims shorter than 7 frames leave cells empty.
constexpr int LION_FRAMES[7] = {3, 4, 6, 7, 3, 6, 3};
const Pose poses[7][7] = {
    {   // 0: waking up, three blinks into the day
        {SIT, 0, 1, DROWSY, SMALL_O, NO_ARM, NO_Z, false},
        {SIT, 0, 0, HALF, SMILE, NO_ARM, NO_Z, false},
        {SIT, 0, 0, OPEN, SMILE, NO_ARM, NO_Z, true},
    },
    {   // 1: a short blink
        {SIT, 0, 0, HALF, SMILE, NO_ARM, NO_Z, false},
        {SIT, 0, 0, SHUT, SMILE, NO_ARM, NO_Z, false},
        {SIT, 0, 0, HALF, SMILE, NO_ARM, NO_Z, false},
        {SIT, 0, 0, OPEN, SMILE, NO_ARM, NO_Z, false},
    },
    {   // 2: a long, slow blink with a nod
        {SIT, 0, 0, HALF, SMILE, NO_ARM, NO_Z, false},
        {SIT, 0, 0, SHUT, SMILE, NO_ARM, NO_Z, false},
        {SIT, 0, 1, SHUT, SMILE, NO_ARM, NO_Z, false},
        {SIT, 0, 1, SHUT, SMILE, NO_ARM, NO_Z, true},
        {SIT, 0, 0, HALF, SMILE, NO_ARM, NO_Z, false},
        {SIT, 0, 0, OPEN, SMILE, NO_ARM, NO_Z, false},
    },
    {   // 3: the happy jump, crouch - spring - air - peak - fall - land - crouch
        {CROUCH, 0, 0, HAPPY, SMILE, NO_ARM, NO_Z, false},
        {STRETCH, 0, 0, HAPPY, OPEN_WIDE, ARMS_HIGH, NO_Z, false},
        {TUCK, 2, 0, HAPPY, OPEN_WIDE, ARMS_HIGH, NO_Z, false},
        {TUCK, 0, 0, HAPPY, OPEN_WIDE, ARMS_HIGH, NO_Z, false},
        {TUCK, 3, 0, OPEN, OPEN_WIDE, NO_ARM, NO_Z, false},
        {STRETCH, 0, 1, OPEN, SMILE, NO_ARM, NO_Z, false},
        {CROUCH, 0, 0, HAPPY, SMILE, NO_ARM, NO_Z, false},
    },
    {   // 4: idle, breathing
        {SIT, 0, 0, OPEN, SMILE, NO_ARM, NO_Z, false},
        {SIT, 0, -1, OPEN, SMILE, NO_ARM, NO_Z, false},
        {SIT, 0, 0, OPEN, SMILE, NO_ARM, NO_Z, true},
    },
    {   // 5: dozing off, then frames 4 and 5 breathe in a loop as a "z" drifts up
        {SIT, 0, 0, HALF, SMILE, NO_ARM, NO_Z, false},
        {SIT, 0, 1, DROWSY, SMILE, NO_ARM, NO_Z, false},
        {SIT, 0, 2, DROWSY, SMALL_O, NO_ARM, NO_Z, false},
        {SIT, 0, 2, DROWSY, SMALL_O, NO_ARM, Z_SMALL, false},
        {SIT, 0, 2, DROWSY, SMALL_O, NO_ARM, Z_SMALL, false},
        {SIT, 0, 1, DROWSY, NO_MOUTH, NO_ARM, Z_BIG, false},
    },
    {   // 6: reaching for the pick, towards the board on the left
        {SIT, 0, 0, OPEN, SMALL_O, ARM_UP, NO_Z, false},
        {SIT, 0, 0, LOOK, SMALL_O, ARM_OUT, NO_Z, false},
        {SIT, 0, 0, OPEN, SMILE, ARM_UP, NO_Z, false},
    },
};
static_assert(std::size(poses) == 7);

void paintZ(Canvas& c, Zee z, int frame)
{
    if (z == NO_Z)
        return;
    Canvas zc = makeCanvas(STRIP_CELL, STRIP_CELL, KEY_MAGENTA);
    const GridInk ink[] = {{'z', pal(C_VIOLET_0)}};
    // A pale thought bubble with a dark "z" in it and a dot trailing back to the head:
    // a light shape in a dark rim shows on the night's sky as on the morning's leaves.
    // The small one hovers beside the head; the big one has drifted up and right.
    const bool big = z == Z_BIG;
    const int size = big ? 5 : 4, x = big ? 24 : 23 + frame % 2, y = big ? 3 : 7 - frame % 2;
    paintRoundRect(zc, x - 1, y - 1, size + 2, size + 2, 2, pal(C_CREAM));
    paintRect(zc, x, y - 1, size, 1, pal(C_WHITE));   // its lit top
    paintRect(zc, x - 2, y + size + 1, 2, 1, pal(C_CREAM));
    paintGrid(zc, x, y, big ? std::span<const char* const>(zBig) : std::span<const char* const>(zSmall), ink);
    outlineShape(zc, pal(C_SHADOW), false);
    pasteKeyed(c, zc, 0, 0);
}

Canvas lionFrame(const Pose& p, int frame)
{
    Canvas c = makeCanvas(STRIP_CELL, STRIP_CELL, KEY_MAGENTA);
    const BodyArt& b = bodies[p.body];
    paintGrid(c, b.x, b.y + p.dy, b.rows, lionInk);
    if (p.tailFlick && b.tailX >= 0)
        paintGrid(c, b.x + b.tailX - 4, b.y + p.dy + 1, tailUp, lionInk);
    int hx = HEAD_X, hy = b.headY + p.dy + p.headDrop;
    paintGrid(c, hx, hy, head, lionInk);
    const EyePair& e = eyeArt[p.eyes];
    paintGrid(c, hx + EYE_L_X, hy + EYE_Y, std::span<const char* const>(e.left, 3), lionInk);
    paintGrid(c, hx + EYE_R_X, hy + EYE_Y, std::span<const char* const>(e.right, 3), lionInk);
    paintGrid(c, hx + NOSE_X, hy + NOSE_Y, nose, lionInk);
    paintGrid(c, hx + MOUTH_X, hy + MOUTH_Y, std::span<const char* const>(mouthArt[p.mouth], 3), lionInk);
    if (p.arm == ARM_UP)
        paintGrid(c, 3, 17, armUp, lionInk);
    else if (p.arm == ARM_OUT)
        paintGrid(c, 1, 21, armOut, lionInk);
    else if (p.arm == ARMS_HIGH) {
        // Both paws thrown up beside the mane.
        paintGrid(c, 2, hy + 4, armUp, lionInk);
        paintGrid(c, STRIP_CELL - 2 - 6, hy + 4, armUp, lionInk, true);
    }
    paintZ(c, p.z, frame);
    return c;
}

}  // namespace

Canvas lionStripPicture()
{
    Canvas strip = makeStrip(LION_ANIMS, LION_ROWS, STRIP_CELL, STRIP_CELL);
    for (int a = 0; a < LION_ANIMS; a++)
        for (int f = 0; f < LION_FRAMES[a]; f++)
            putCell(strip, LION_ANIMS, STRIP_CELL, STRIP_CELL, f * LION_ANIMS + a, lionFrame(poses[a][f], f));
    return strip;
}

Canvas lionPosePicture(int anim, int frame)
{
    return lionFrame(poses[anim % LION_ANIMS][frame % LION_FRAMES[anim % LION_ANIMS]], frame);
}
