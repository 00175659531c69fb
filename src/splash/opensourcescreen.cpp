/*
 * Draws a static page of centred text from a table of rows, font sizes and text ids, and reports
 * through opensourceUpdate that it is finished once any input has been typed. It loads nothing, so
 * the init and shutdown calls only return 0.
 */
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
    // y    big    text id
    {  40, true,  65 },   // CREDITS
    {  80, false, 66 },
    {  90, false, 67 },
    { 100, false, 68 },
    { 120, false, 69 },   // the libraries
    { 130, false, 70 },
    { 150, false, 71 },
    { 160, false, 72 },
    { 170, false, 73 },
    { 180, false, 74 },
    { 210, false, 88 },   // HIT ACTION BUTTON OR ANY KEY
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
