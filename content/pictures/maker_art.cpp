#include "content/pictures/art.h"
#include "content/writers/bmp.h"
#include "content/members.h"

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

Canvas makerLogoPicture()
{
    TitleStyle style = {3, pal(C_WHITE), pal(C_SILVER), pal(C_VIOLET_1), pal(C_WHITE),
                        pal(C_VIOLET_0), pal(C_NIGHT_1)};
    Canvas word = paintTitleWord("QUINCEMOON", style);
    Canvas c = makeCanvas(word.w + 4, word.h + 9, KEY_MAGENTA);
    pasteKeyed(c, word, 2, 0);
    // "GAMES" in the small font's ink, spaced out under the name.
    const char* games = "G A M E S";
    int x = (c.w - 9 * 7) / 2;
    for (const char* p = games; *p; p++, x += 7)
        for (int gy = 0; gy < 8; gy++)
            for (int gx = 0; gx < 8; gx++)
                if (smallGlyphInk(*p, gx, gy))
                    plot(c, x + gx, word.h + 1 + gy, pal(C_SUN_1));
    return c;
}

std::vector<QmaMember> makerMembers()
{
    return {
        {"qm-vaxo.bmp", encodeBmp(makerEmblemPicture())},
        {"qm-logo.bmp", encodeBmp(makerLogoPicture())},
    };
}
