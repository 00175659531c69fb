#include "content/pictures/art.h"
#include "content/writers/bmp.h"
#include "content/members.h"

#include <iterator>

namespace {

// TEMPORARY: plain cells until the sprite strips are drawn.
Canvas placeholder(int w, int h, int cw, int ch)
{
    Canvas c = makeCanvas(w, h, KEY_MAGENTA);
    int n = 0;
    for (int y = 0; y + ch <= h; y += ch)
        for (int x = 0; x + cw <= w; x += cw, n++)
            paintRect(c, x + 2, y + 2, cw - 4, ch - 4, pal(PalColour(6 + n % 30)));
    return c;
}

struct PictureMaker {
    const char* name;
    Canvas (*make)();
};

// Every picture of the game: first those start-up loads, in its load order after the
// two fonts, then the sprite strips and the pictures of the framing screens.
constexpr PictureMaker pictures[] = {
    {"font",       fontPicture},
    {"fontbig",    fontBigPicture},
    {"logo",       logoPicture},
    {"timebar",    timebarPicture},
    {"timebar2",   timebarFillPicture},
    {"gameover",   gameOverPicture},
    {"kitty",      kittyPicture},
    {"pause",      pausePicture},
    {"ingamebkg1", [] { return backgroundPicture(0); }},
    {"ingamebkg2", [] { return backgroundPicture(1); }},
    {"ingamebkg3", [] { return backgroundPicture(2); }},
    {"ingamebkg4", [] { return backgroundPicture(3); }},
    {"titbkgl0",   [] { return titleLayerPicture(0); }},
    {"titbkgl1",   [] { return titleLayerPicture(1); }},
    {"titbkgl2",   [] { return titleLayerPicture(2); }},
    // Sprite strips, cut by the game when the title menu first starts.
    {"fruitanim",  [] { return fruitStripPicture(0); }},
    {"fruitanim2", [] { return fruitStripPicture(1); }},
    {"lionanim",   lionStripPicture},
    {"totem",      totemStripPicture},
    {"sunanim",    sunStripPicture},
    {"options_vert", optionsStripPicture},
    {"birds",      [] { return birdStripPicture(0); }},
    {"birds2",     [] { return birdStripPicture(1); }},
    {"flowers",    [] { return flowerStripPicture(0); }},
    {"flowers2",   [] { return flowerStripPicture(1); }},
    {"butterfly",  butterflyStripPicture},
    {"hippo",      [] { return placeholder(128, 96, 64, 96); }},
    {"creditsend", [] { return placeholder(320, 240, 320, 240); }},
};
static_assert(std::size(pictures) == 28);

}  // namespace

std::vector<QmaMember> gfxMembers()
{
    std::vector<QmaMember> members;
    for (const PictureMaker& p : pictures)
        members.push_back({std::string(p.name) + ".bmp", encodeBmp(p.make())});
    return members;
}
