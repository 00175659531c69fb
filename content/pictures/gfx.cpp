#include "content/pictures/art.h"
#include "content/writers/bmp.h"
#include "content/members.h"

#include <iterator>

namespace {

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
};
static_assert(std::size(pictures) == 15);

}  // namespace

std::vector<QmaMember> gfxMembers()
{
    std::vector<QmaMember> members;
    for (const PictureMaker& p : pictures)
        members.push_back({std::string(p.name) + ".bmp", encodeBmp(p.make())});
    return members;
}
