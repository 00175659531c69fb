#include "content/pictures/backgrounds_art.h"
#include "content/pictures/fonts_art.h"
#include "content/pictures/framing_art.h"
#include "content/pictures/hud_art.h"
#include "content/pictures/sprites_fruits.h"
#include "content/pictures/sprites_lion.h"
#include "content/pictures/sprites_scene.h"
#include "content/pictures/title_art.h"
#include "content/writers/bmp.h"
#include "content/members.h"

#include <iterator>

namespace {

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
    // The framing screens load their own pictures.
    {"hippo",      hippoPicture},
    {"creditsend", creditsEndPicture},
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
