#include "splash/opensourcescreen.h"

#include "app/translation.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"

#include <iterator>

namespace {

struct NoticeLine {
    int y;
    bool big;
    int text;
};
constexpr NoticeLine noticeLines[] = {
    // y    big    text
    {  40, true,  TEXT_CREDITS },
    {  80, false, TEXT_NOTICE_1 },
    {  90, false, TEXT_NOTICE_2 },
    { 100, false, TEXT_NOTICE_3 },
    { 120, false, TEXT_NOTICE_4 },   // the libraries
    { 130, false, TEXT_NOTICE_5 },
    { 150, false, TEXT_NOTICE_6 },
    { 160, false, TEXT_NOTICE_7 },
    { 170, false, TEXT_NOTICE_8 },
    { 180, false, TEXT_NOTICE_9 },
    { 210, false, TEXT_HIT_KEY },
};
static_assert(std::size(noticeLines) == 11);

}  // namespace

int opensourceInit()
{
    return 0;
}

int opensourceShutdown()
{
    return 0;
}

int opensourceUpdate()
{
    return lastKeyTyped != 0 ? 1 : 0;
}

int opensourceRender(SDL_Surface* target)
{
    // The text covers only part of the target, so the fill removes whatever was drawn there
    // before.
    fillRect(target, 0, 0, target->w, target->h, BLACK);
    for (const NoticeLine& line : noticeLines)
        drawTextCenterAt(target, getText(line.text), line.y, line.big ? fontbig : font);
    return 0;
}
