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

// The tutorial's hippo is shaded like everything else, light from the top left: in each
// of her frames the violet of her body and head has its shade, its middle and a lit
// crescent of a fair share, and the pink of her snout and belly its shade and its light.
TEST(HippoPicture, BodyAndBellyInThreeTonesEach)
{
    constexpr double LEAST_LIT = 0.06, LEAST_BELLY_LIGHT = 0.10;
    Canvas c = hippoPicture();
    ASSERT_EQ(c.w, HIPPO_W);
    for (int half = 0; half < 2; half++) {
        SCOPED_TRACE(half ? "listening" : "nodding");
        int shade = 0, body = 0, lit = 0, pinkShade = 0, pink = 0, pinkLight = 0;
        for (int y = 0; y < c.h; y++)
            for (int x = half * HIPPO_W / 2; x < (half + 1) * HIPPO_W / 2; x++) {
                Rgb p = pixelAt(c, x, y);
                shade += p == pal(C_NIGHT_2);
                body += p == pal(C_VIOLET_0);
                lit += p == pal(C_VIOLET_1);
                pinkShade += p == pal(C_PINK_1);
                pink += p == pal(C_PINK_0);
                pinkLight += p == pal(C_CREAM);
            }
        const int violet = shade + body + lit, pinks = pinkShade + pink + pinkLight;
        ASSERT_GT(violet, 0);
        ASSERT_GT(pinks, 0);
        EXPECT_GE(double(lit) / violet, LEAST_LIT) << "no lit side on her body";
        EXPECT_GE(double(shade) / violet, LEAST_LIT) << "no shaded side on her body";
        EXPECT_GE(double(pinkLight) / pinks, LEAST_BELLY_LIGHT) << "her belly is flat pink";
        EXPECT_GE(double(pinkShade) / pinks, LEAST_BELLY_LIGHT) << "her belly has no shade";
    }
}
