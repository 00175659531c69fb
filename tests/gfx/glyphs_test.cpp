// The letters that look alike (D and O, B and 8, 0 and O, 1 and I, 5 and S; M, whose V
// fits only in a wide cell, and H or N; W and H; the digits 0 and 6 against 8, which a
// bar or slash through a 0 or a closed 6 turns into a row of eights in the score) must
// stay apart through every scaler (and G against 6, 8 and C: a G whose middle bar
// spans the glyph and closes its lower bowl reads as a 6, "STA6E"): Scale2X cuts every convex corner and fills every
// concave one, so a 1-pixel stroke that turns a square corner becomes a diagonal and a
// D reads as an O; the bilinear filter blurs thin counters shut. Each pair is drawn
// with the generated fonts into the back buffer over a dark and a pale ground,
// enlarged by flipScreen, and compared pixel by pixel.
#include "content/pictures/fonts_art.h"

#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "support/fontsheet.h"
#include "support/harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Pixels that differ between the squares of side `size` at (ax, y) and (bx, y), on every
// rowStep-th row.
int differing(SDL_Surface* s, int ax, int bx, int y, int size, int rowStep = 1)
{
    SDL_LockSurface(s);
    int n = 0;
    for (int dy = 0; dy < size; dy += rowStep)
        for (int dx = 0; dx < size; dx++)
            n += surfacePixel(s, ax + dx, y + dy) != surfacePixel(s, bx + dx, y + dy);
    SDL_UnlockSurface(s);
    return n;
}

struct Pair {
    char a, b;
};
constexpr Pair lookAlikes[] = {{'D', 'O'}, {'B', '8'}, {'0', 'O'}, {'1', 'I'}, {'5', 'S'},
                               {'M', 'H'}, {'M', 'N'}, {'W', 'H'}, {'0', '8'}, {'6', '8'},
                               {'G', '6'}, {'G', '8'}, {'G', 'C'}};

// The scanline filter keeps only the top bit of each channel on its dark rows, where
// many colours meet: its pairs are compared on the lit rows, two pixels for each one.
struct Scaler {
    const char* name;
    int method;    // ScalingMethod
    int rowStep;   // rows of the display compared: every one, or only the lit ones
};
constexpr Scaler scalers[] = {{"zoom2", 1, 1}, {"Scale2X", 2, 1}, {"scanline2x", 3, 2}, {"bilinear2", 4, 1}};

struct Ground {
    const char* name;
    uint8_t r, g, b;
};
constexpr Ground grounds[] = {{"dark", 12, 40, 32}, {"pale", 214, 238, 252}};

}  // namespace

TEST(Glyphs, LookAlikePairsStayApartThroughEveryScaler)
{
    for (const Scaler& sc : scalers) {
        openHeadlessVideo(16, sc.method);
        ASSERT_TRUE(screen && fscreen) << sc.name;
        struct FontCase {
            const char* name;
            Font f;
            int cell;
            int minApart;   // pixels at 1x
        };
        FontCase fonts[] = {{"font", cutFont(fontPicture(), FONT_SMALL), FONT_SMALL, 10},
                            {"fontbig", cutFont(fontBigPicture(), FONT_BIG), FONT_BIG, 20}};
        for (const FontCase& fc : fonts) {
            ASSERT_TRUE(fc.f) << fc.name;
            for (const Ground& g : grounds)
                for (const Pair& p : lookAlikes) {
                    SCOPED_TRACE(std::string(fc.name) + " through " + sc.name + " on " + g.name + " ground: " + p.a +
                                 " and " + p.b);
                    const int y = 40, ax = 40, bx = ax + 3 * fc.cell;
                    fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, SDL_MapRGB(screen->format, g.r, g.g, g.b));
                    const char a[] = {p.a, 0}, b[] = {p.b, 0};
                    drawTextAt(screen, a, ax, y, fc.f);
                    drawTextAt(screen, b, bx, y, fc.f);
                    flipScreen();
                    int plain = differing(screen, ax, bx, y, fc.cell);
                    int scaled = differing(fscreen, 2 * ax, 2 * bx, 2 * y, 2 * fc.cell, sc.rowStep);
                    const int perPixel = 4 / sc.rowStep;
                    printf("%-7s %-10s %-4s %c/%c: %3d pixels apart at 1x, %3d scaled\n", fc.name, sc.name, g.name,
                           p.a, p.b, plain, scaled);
                    // Plain doubling keeps four pixels for each one; a scaler may round a
                    // few away, but the difference must stay that of ten whole pixels of
                    // the small font (twenty of the big one, whose strokes are 3 wide): a
                    // D whose corners differ from O's by a pixel or two reads as O once
                    // scaled, and a slash through a 0 leaves it a few pixels from an 8.
                    EXPECT_GE(scaled, perPixel * fc.minApart) << "the pair is nearly one picture once scaled";
                    EXPECT_GE(scaled * 10, plain * perPixel * 7) << "the scaler erases most of what tells them apart";
                }
        }
        for (const FontCase& fc : fonts)
            freeFont(fc.f);
        closeHeadlessVideo();
    }
}

namespace {

// What the eye takes for ground around a letter. On a dark ground the letter is its
// light strokes, its dark outline and shadow sink into the ground; on a pale one its
// outline and shadow are part of it.
bool groundIsDark = true;
const Uint8 PALE[3] = {214, 238, 252};

bool darkAt(SDL_Surface* s, int x, int y)
{
    Uint8 r, g, b;
    SDL_GetRGB(surfacePixel(s, x, y), s->format, &r, &g, &b);
    if (groundIsDark)
        return r + g + b < 3 * 128;
    return std::abs(r - PALE[0]) < 24 && std::abs(g - PALE[1]) < 24 && std::abs(b - PALE[2]) < 24;
}

// The ground pixels of the box x0..x1, y0..y1 that a flood from the seeds reaches,
// four neighbours at a time.
std::vector<char> floodDark(SDL_Surface* s, int x0, int y0, int x1, int y1, std::vector<int> todo)
{
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    std::vector<char> seen(w * h, 0);
    for (int at : todo)
        seen[at] = 1;
    while (!todo.empty()) {
        int at = todo.back();
        todo.pop_back();
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : steps) {
            int nx = at % w + d[0], ny = at / w + d[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[ny * w + nx] || !darkAt(s, x0 + nx, y0 + ny))
                continue;
            seen[ny * w + nx] = 1;
            todo.push_back(ny * w + nx);
        }
    }
    return seen;
}

struct LetterShape {
    int closedCounters;   // dark regions the light strokes close all round
    int openRight;        // 1 when the counter under the top stroke runs out to the right
};

// The shape of a letter drawn in the square of side `size` at (x, y) on the ground.
LetterShape letterShape(SDL_Surface* s, int x, int y, int size)
{
    LetterShape shape = {0, 0};
    SDL_LockSurface(s);
    // Counters: dark regions of the square that do not reach its border.
    std::vector<int> border;
    for (int i = 0; i < size * size; i++) {
        int bx = i % size, by = i / size;
        if ((bx == 0 || by == 0 || bx == size - 1 || by == size - 1) && darkAt(s, x + bx, y + by))
            border.push_back(i);
    }
    std::vector<char> outside = floodDark(s, x, y, x + size - 1, y + size - 1, border);
    for (int i = 0; i < size * size; i++) {
        if (outside[i] || !darkAt(s, x + i % size, y + i / size))
            continue;
        shape.closedCounters++;
        std::vector<char> counter = floodDark(s, x, y, x + size - 1, y + size - 1, {i});
        for (int k = 0; k < size * size; k++)
            outside[k] = outside[k] || counter[k];
    }
    // Openness: within the letter's own box, flood from its right edge and see whether
    // the first dark pixel under the top stroke, in the middle column, is reached.
    int bx0 = size, by0 = size, bx1 = -1, by1 = -1;
    for (int i = 0; i < size * size; i++)
        if (!darkAt(s, x + i % size, y + i / size)) {
            bx0 = std::min(bx0, i % size), bx1 = std::max(bx1, i % size);
            by0 = std::min(by0, i / size), by1 = std::max(by1, i / size);
        }
    if (bx1 >= 0) {
        const int w = bx1 - bx0 + 1, mid = (bx0 + bx1) / 2;
        std::vector<int> rightEdge;
        for (int by = by0; by <= by1; by++)
            if (darkAt(s, x + bx1, y + by))
                rightEdge.push_back((by - by0) * w + (bx1 - bx0));
        std::vector<char> reached = floodDark(s, x + bx0, y + by0, x + bx1, y + by1, rightEdge);
        int by = by0;
        while (by <= by1 && !darkAt(s, x + mid, y + by))
            by++;
        shape.openRight = by <= by1 && reached[(by - by0) * w + (mid - bx0)];
    }
    SDL_UnlockSurface(s);
    return shape;
}

}  // namespace

// What tells G from 6, 8 and C is where its counter is closed: C and G are open to the
// right, 6 closes its lower bowl, 8 both bowls and its right side. A G whose bar spans
// the glyph closes a lower bowl and reads as a 6; one that is closed on the right reads
// as an 8. Counters are counted on the light strokes over a dark ground, openness seen
// over a pale one (where the outline shows), at 1x and through every scaler but the
// scanlines, whose dark rows would cut every stroke.
TEST(Glyphs, GStaysOpenWhere6And8Close)
{
    struct Letter {
        char ch;
        LetterShape shape;
    };
        // (-1: a 6's middle column meets its lower bowl first, so its openness is not asked.)
    constexpr Letter letters[] = {{'G', {0, 1}}, {'C', {0, 1}}, {'6', {1, -1}}, {'8', {2, 0}}};
    for (const Scaler& sc : {scalers[0], scalers[1], scalers[3]}) {
        openHeadlessVideo(16, sc.method);
        ASSERT_TRUE(screen && fscreen) << sc.name;
        const Font fonts[] = {cutFont(fontPicture(), FONT_SMALL), cutFont(fontBigPicture(), FONT_BIG)};
        const int cells[] = {FONT_SMALL, FONT_BIG};
        for (int f = 0; f < 2; f++)
            for (const Letter& l : letters) {
                SCOPED_TRACE(std::string(f ? "fontbig" : "font") + " through " + sc.name + ": " + l.ch);
                const int x = 40, y = 40, side = cells[f] + 2;
                for (bool dark : {true, false}) {
                    groundIsDark = dark;
                    const Uint32 ground = dark ? SDL_MapRGB(screen->format, 12, 40, 32)
                                               : SDL_MapRGB(screen->format, PALE[0], PALE[1], PALE[2]);
                    fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, ground);
                    const char text[] = {l.ch, 0};
                    drawTextAt(screen, text, x, y, fonts[f]);
                    flipScreen();
                    for (int scale : {1, 2}) {
                        LetterShape seen = letterShape(scale == 1 ? screen : fscreen, scale * (x - 1),
                                                       scale * (y - 1), scale * side);
                        if (dark) {
                            EXPECT_EQ(seen.closedCounters, l.shape.closedCounters) << "at " << scale << "x";
                        } else if (l.shape.openRight >= 0) {
                            EXPECT_EQ(seen.openRight, l.shape.openRight) << "at " << scale << "x";
                        }
                    }
                }
            }
        for (Font f : fonts)
            freeFont(f);
        closeHeadlessVideo();
    }
}
