#include "content/pictures/maker_art.h"

#include "content/pictures/fonts_art.h"
#include "content/pictures/title_art.h"
#include "content/writers/bmp.h"
#include "content/members.h"

#include <cstdlib>

namespace {

constexpr int EMBLEM_SIZE = 64;

// The maker, Quincemoon: a crescent moon cradling a quince.
void paintQuince(Canvas& c, int cx, int cy)
{
    paintEllipse(c, cx, cy + 3, 9, 8, pal(C_ORANGE_0));
    paintEllipse(c, cx - 1, cy + 2, 8, 7, pal(C_SUN_1));
    paintEllipse(c, cx, cy - 5, 5, 5, pal(C_SUN_1));
    paintEllipse(c, cx - 3, cy, 3, 3, pal(C_SUN_0));
    plot(c, cx - 4, cy - 1, pal(C_WHITE));
    paintRect(c, cx, cy - 13, 2, 4, pal(C_WOOD_1));
    paintLeaf(c, cx + 1, cy - 11, 330, 11, 6, pal(C_LEAF_4), pal(C_LEAF_3));
}

}  // namespace

Canvas makerEmblemPicture()
{
    Canvas c = makeCanvas(EMBLEM_SIZE, EMBLEM_SIZE, KEY_MAGENTA);
    // The crescent: a disc with a smaller disc taken out of its right side.
    Canvas moon = makeCanvas(EMBLEM_SIZE, EMBLEM_SIZE, KEY_MAGENTA);
    paintDisc(moon, 30, 32, 27, pal(C_VIOLET_1));
    paintDisc(moon, 28, 30, 25, pal(C_SILVER));
    paintDisc(moon, 25, 26, 17, pal(C_WHITE));
    paintDisc(moon, 41, 26, 24, KEY_MAGENTA);
    pasteKeyed(c, moon, 0, 0);
    paintQuince(c, 38, 40);
    outlineDarker(c);
    // Two stars above the cup of the moon.
    const char* const star[] = {"..w..", ".wcw.", "wcccw", ".wcw.", "..w.."};
    const GridInk ink[] = {{'w', pal(C_SUN_0)}, {'c', pal(C_WHITE)}};
    paintGrid(c, 46, 6, star, ink);
    paintGrid(c, 54, 18, std::span(star).subspan(1, 3), ink);
    return c;
}

// The wordmark on a gold ribbon as wide as its letters, "GAMES" set into the ribbon in
// the name's violet: one lockup, read as one name, rather than a line of small print.
Canvas makerLogoPicture()
{
    TitleStyle style = {3, pal(C_WHITE), pal(C_SILVER), pal(C_VIOLET_1), pal(C_WHITE),
                        pal(C_VIOLET_0), pal(C_NIGHT_1)};
    Canvas word = paintTitleWord("QUINCEMOON", style);
    constexpr int RIBBON_H = 10, NOTCH = 3, LETTER = 9;
    Canvas c = makeCanvas(word.w + 4, word.h + RIBBON_H + 2, KEY_MAGENTA);
    // The ribbon, lit along its top and shaded along its foot, its ends cut in a notch.
    Canvas ribbon = makeCanvas(c.w, c.h, KEY_MAGENTA);
    const int rx0 = 4, rx1 = word.w - 2, ry = word.h + 1;
    for (int y = 0; y < RIBBON_H; y++) {
        int notch = NOTCH - std::abs(2 * y - (RIBBON_H - 1)) * NOTCH / (RIBBON_H - 1);
        PalColour tone = y == 0 ? C_SUN_0 : (y >= RIBBON_H - 2 ? C_ORANGE_0 : C_SUN_1);
        paintRect(ribbon, rx0 + notch, ry + y, rx1 - rx0 + 1 - 2 * notch, 1, pal(tone));
    }
    // "GAMES" in the small font's letters at their own pitch, centred, with a diamond
    // either side.
    const char* games = "GAMES";
    const int textW = 5 * LETTER - 2, tx = (rx0 + rx1 + 1 - textW) / 2;
    for (int i = 0; games[i]; i++)
        for (int gy = 0; gy < 8; gy++)
            for (int gx = 0; gx < 8; gx++)
                if (smallGlyphInk(games[i], gx, gy))
                    plot(ribbon, tx + i * LETTER + gx - 1, ry + 1 + gy, pal(C_VIOLET_0));
    for (int side = 0; side < 2; side++) {
        int dx = side ? tx + textW + 6 : tx - 8, dy = ry + RIBBON_H / 2 - 1;
        const Point diamond[] = {{dx, dy - 2}, {dx + 2, dy}, {dx, dy + 2}, {dx - 2, dy}};
        paintPolygon(ribbon, diamond, pal(C_ORANGE_1));
        plot(ribbon, dx, dy, pal(C_ORANGE_1));
    }
    outlineShape(ribbon, style.outline, false);
    pasteKeyed(c, ribbon, 0, 0);
    pasteKeyed(c, word, 2, 0);
    return c;
}

std::vector<QmaMember> makerMembers()
{
    return {
        {"qm-vaxo.bmp", encodeBmp(makerEmblemPicture())},
        {"qm-logo.bmp", encodeBmp(makerLogoPicture())},
    };
}
