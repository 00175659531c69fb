#include "content/pictures/icon_art.h"

#include "content/pictures/hud_art.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// How each size is laid out. The face is the lives icon's own pixel grid, so it is only
// ever enlarged by a whole factor: any other scale would blur or unevenly double pixels.
struct IconLayout {
    int size;
    int factor;    // pixels per pixel of the face
    int radius;    // of the frame's rounded corners
    int border;    // frame thickness
    int leaves;    // 1 = leaves in the corners (only where there is room for them)
};
constexpr IconLayout iconLayouts[] = {
    // size factor radius border leaves
    {  16,  1,     3,     1,     0 },
    {  32,  2,     5,     1,     0 },
    {  48,  3,     7,     1,     0 },
    {  64,  3,    10,     2,     1 },
    { 128,  7,    18,     3,     1 },
    { 256, 14,    36,     5,     1 },
};
static_assert(std::size(iconLayouts) == std::size(ICON_SIZES));

const IconLayout& layoutFor(int size)
{
    for (const IconLayout& l : iconLayouts)
        if (l.size == size)
            return l;
    fprintf(stderr, "icon: no layout for size %d\n", size);
    abort();
}

// The face without the empty margin of its picture, so it centres on its ink.
Canvas faceCropped()
{
    Canvas face = kittyPicture();
    int x0 = face.w, y0 = face.h, x1 = -1, y1 = -1;
    for (int y = 0; y < face.h; y++)
        for (int x = 0; x < face.w; x++)
            if (isInk(face, x, y)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return cropCanvas(face, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

Canvas enlarged(const Canvas& src, int factor)
{
    Canvas out = makeCanvas(src.w * factor, src.h * factor, KEY_MAGENTA);
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++)
            plot(out, x, y, pixelAt(src, x / factor, y / factor));
    return out;
}

// A framed clearing: a dark leaf edge, a green that lightens towards the sunlit centre
// behind the face, a lit top-left rim and a shaded bottom-right one.
void paintBackdrop(Canvas& c, const IconLayout& l)
{
    const int s = l.size, b = l.border;
    paintRoundRect(c, 0, 0, s, s, l.radius, pal(C_LEAF_0));
    Canvas inner = makeCanvas(s, s, KEY_MAGENTA);
    paintRoundRect(inner, b, b, s - 2 * b, s - 2 * b, std::max(1, l.radius - b), pal(C_LEAF_2));
    const Rgb stops[] = {pal(C_LEAF_1), pal(C_LEAF_2), pal(C_LEAF_3), pal(C_LEAF_4)};
    const int centre2 = (s / 2) * (s / 2);
    for (int y = 0; y < s; y++)
        for (int x = 0; x < s; x++) {
            if (!isInk(inner, x, y))
                continue;
            // Light falls off with the distance from the middle, dithered between tones.
            int dx = x - s / 2, dy = y - s / 2 + s / 16;
            int light = 48 - 48 * (dx * dx + dy * dy) / (centre2 + 1);
            light = std::clamp(light, 0, 47);
            int band = light / 16;
            plot(c, x, y, ditherMix(stops[band], stops[band + 1], light % 16, x, y));
        }
    for (int y = 0; y < s; y++)
        for (int x = 0; x < s; x++) {
            if (!isInk(inner, x, y))
                continue;
            bool top = !isInk(inner, x, y - 1) || !isInk(inner, x - 1, y);
            bool bottom = !isInk(inner, x, y + 1) || !isInk(inner, x + 1, y);
            if (top && x + y < s)
                plot(c, x, y, pal(C_LEAF_4));
            else if (bottom && x + y >= s)
                plot(c, x, y, pal(C_LEAF_1));
        }
}

// Big leaves reaching in from the corners, as the clearing's edge.
void paintCornerLeaves(Canvas& c, const IconLayout& l)
{
    const int s = l.size, b = l.border;
    const int len = s * 5 / 16, wide = s / 8;
    struct CornerLeaf { int x, y, angle; };
    const CornerLeaf leaves[] = {
        {b, b + s / 10, 20},          {b + s / 10, b, 70},
        {s - 1 - b, b + s / 10, 160}, {s - 1 - b - s / 10, b, 110},
        {b, s - 1 - b - s / 10, 340}, {s - 1 - b, s - 1 - b - s / 10, 200},
    };
    for (const CornerLeaf& leaf : leaves)
        paintLeaf(c, leaf.x, leaf.y, leaf.angle, len, wide, pal(C_LEAF_3), pal(C_LEAF_2));
}

// The face's silhouette, a little down and to the right, grounds it on the backdrop.
void pasteFace(Canvas& c, const Canvas& face, int x, int y, int shadowOffset)
{
    if (shadowOffset > 0)
        for (int fy = 0; fy < face.h; fy++)
            for (int fx = 0; fx < face.w; fx++)
                if (isInk(face, fx, fy))
                    plot(c, x + fx + shadowOffset, y + fy + shadowOffset, pal(C_LEAF_0));
    pasteKeyed(c, face, x, y);
}

}  // namespace

Canvas iconPicture(int size)
{
    const IconLayout& l = layoutFor(size);
    Canvas c = makeCanvas(size, size, KEY_MAGENTA);
    paintBackdrop(c, l);
    if (l.leaves) {
        paintCornerLeaves(c, l);
        // Leaves painted over the frame are clipped back to it, so the corners stay clear.
        Canvas frame = makeCanvas(size, size, KEY_MAGENTA);
        paintRoundRect(frame, 0, 0, size, size, l.radius, pal(C_LEAF_0));
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++)
                if (!isInk(frame, x, y))
                    plot(c, x, y, KEY_MAGENTA);
                else if (x < l.border || y < l.border || x >= size - l.border || y >= size - l.border)
                    plot(c, x, y, pal(C_LEAF_0));
    }
    Canvas face = enlarged(faceCropped(), l.factor);
    int x = (size - face.w) / 2, y = (size - face.h) / 2;
    pasteFace(c, face, x, y, l.factor / 2);
    return c;
}
