// The ending's picture under its texts: the heading and the lines run almost from edge
// to edge, so the trees that frame the sky must keep out of every line and the room
// around it, leaving the text on open evening sky.
#include "app/translation.h"
#include "content/pictures/framing_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace {

constexpr int ROOM = 4;   // open sky kept on every side of a line

struct EndingLine {
    int text, y, cell;   // text id, top, font cell (as the ending screen draws them)
};
constexpr EndingLine endingLines[] = {
    {TEXT_ENDING_TITLE, 64,  16},
    {TEXT_ENDING_1,     104, 8},
    {TEXT_ENDING_2,     116, 8},
    {TEXT_ENDING_3,     128, 8},
    {TEXT_HIT_KEY,      152, 8},
};

uint32_t key(Rgb p)
{
    return uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
}

}  // namespace

// Every pixel around each centred line is of the evening sky (its bands, their dither
// and the far hills) or a star.
TEST(EndingPicture, EveryTextLineStandsOnOpenSky)
{
    Canvas c = creditsEndPicture();
    std::set<uint32_t> sky;
    for (PalColour p : {C_NIGHT_0, C_NIGHT_1, C_DUSK_0, C_DUSK_1, C_DUSK_2, C_SILVER, C_WHITE})
        sky.insert(key(pal(p)));
    for (const EndingLine& l : endingLines) {
        int width = int(strlen(getText(l.text))) * l.cell;
        int x0 = c.w / 2 - width / 2 - ROOM, x1 = c.w / 2 + width / 2 + ROOM;
        int foreign = 0;
        for (int y = l.y - ROOM; y < l.y + l.cell + ROOM; y++)
            for (int x = std::max(x0, 0); x < std::min(x1, c.w); x++)
                foreign += !sky.count(key(pixelAt(c, x, y)));
        EXPECT_EQ(foreign, 0) << "leaves or wood around \"" << getText(l.text) << "\"";
    }
}
