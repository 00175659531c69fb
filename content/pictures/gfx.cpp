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

// Every picture start-up loads, in its load order after the two fonts.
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
    {"fruitanim",  [] { return placeholder(128, 144, 16, 16); }},
    {"fruitanim2", [] { return placeholder(128, 144, 16, 16); }},
    {"lionanim",   [] { return placeholder(224, 224, 32, 32); }},
    {"totem",      [] { return placeholder(160, 144, 32, 48); }},
    {"sunanim",    [] { return placeholder(192, 64, 64, 64); }},
    {"options_vert", [] { return placeholder(32, 160, 32, 32); }},
    {"birds",      [] { return placeholder(80, 48, 16, 16); }},
    {"birds2",     [] { return placeholder(80, 48, 16, 16); }},
    {"flowers",    [] { return placeholder(112, 16, 16, 16); }},
    {"flowers2",   [] { return placeholder(112, 16, 16, 16); }},
    {"butterfly",  [] { return placeholder(32, 16, 16, 16); }},
    {"hippo",      [] { return placeholder(128, 96, 64, 96); }},
    {"creditsend", [] { return placeholder(320, 240, 320, 240); }},
};

}  // namespace

std::vector<QmaMember> gfxMembers()
{
    std::vector<QmaMember> members;
    for (const PictureMaker& p : pictures)
        members.push_back({std::string(p.name) + ".bmp", encodeBmp(p.make())});
    return members;
}
