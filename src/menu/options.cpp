#include "menu/options.h"

#include "app/startup.h"
#include "app/translation.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "game/gameloop.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "gfx/veil.h"
#include "input/keyhelper.h"
#include "menu/keyconfig.h"
#include "menu/menu.h"
#include "store/config.h"
#include "store/hiscores.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

int cfgIndex;
int cfgCount;
int cfgChanged;
int cfgStatus;
int cfgStep;
int cfgUsed;

namespace {

constexpr const char* VERSION_CAPTION = "ZESTREL V1.00.2";
constexpr int TITLE_Y = 40, VERSION_Y = 208;
constexpr int ROW_Y = 72, ROW_PITCH = 10, BACK_Y = 182;
constexpr int MARK_X = 14, TEXT_X = 24, VALUE_X = 192;
constexpr int CLICK_TOP = 63, CLICK_BACK = 142;   // clicks above hit nothing, below BACK TO MENU
constexpr int CLICK_MIDDLE = 160;   // a click on a value row left of it steps down, right of it up
constexpr int DEFAULT_MUS_VOLUME = 100, DEFAULT_SFX_VOLUME = 15;

struct OptionRow {
    int text;   // text id
    int y;
};
constexpr OptionRow optionRows[] = {
    // text                  y
    { TEXT_CONFIGURE_KEYS,    ROW_Y },
    { TEXT_CONFIGURE_PAD,     ROW_Y + ROW_PITCH },
    { TEXT_MUSIC_VOLUME,      ROW_Y + 2 * ROW_PITCH },
    { TEXT_SFX_VOLUME,        ROW_Y + 3 * ROW_PITCH },
    { TEXT_SOUNDCHECK,        ROW_Y + 4 * ROW_PITCH },
    { TEXT_RESET_TO_DEFAULT,  ROW_Y + 5 * ROW_PITCH },
    { TEXT_RESET_HISCORES,    ROW_Y + 6 * ROW_PITCH },
    { TEXT_BACK_TO_MENU,      BACK_Y },
};
static_assert(std::size(optionRows) == OPTION_ROWS);

int stepVolume(int percent, int up)
{
    if (up)
        return percent < 100 - VOLUME_STEP + 1 ? percent + VOLUME_STEP : 100;
    return percent > VOLUME_STEP - 1 ? percent - VOLUME_STEP : 0;
}

void setMusicVolume(int percent)
{
    _mus_volume_100_ = percent;
    _mus_volume_ = mixerVolume(percent);
    MP_VolumeMusic(_mus_volume_);
}

void setSfxVolume(int percent)
{
    _sfx_volume_100_ = percent;
    _sfx_volume_ = mixerVolume(percent);
    setEffectsVolume(_sfx_volume_);
}

void stepRow(int up)
{
    switch (cfgIndex) {
    case ROW_MUSIC:
        setMusicVolume(stepVolume(_mus_volume_100_, up));
        cfgChanged = 1;
        break;
    case ROW_SFX:
        setSfxVolume(stepVolume(_sfx_volume_100_, up));
        cfgChanged = 1;
        playSFX(SFX_SELECT_OPTION);   // the new level, heard at once
        break;
    case ROW_SOUNDCHECK:
        playMenuMusic((curMusic + (up ? 1 : SOUNDCHECK_TRACKS - 1)) % SOUNDCHECK_TRACKS, 0);
        break;
    default:
        return;
    }
    cfgCount = OPTION_DELAY;
}

void activateRow()
{
    switch (cfgIndex) {
    case ROW_KEYS:
        startKeyConfig();
        break;
    case ROW_PAD:
        cfgStep = 0;
        cfgCount = OPTION_DELAY;
        break;
    case ROW_RESET:
        resetDefaultControls();
        setMusicVolume(DEFAULT_MUS_VOLUME);
        setSfxVolume(DEFAULT_SFX_VOLUME);
        cfgChanged = 1;
        cfgCount = OPTION_DELAY;
        playSFX(SFX_SELECT_OPTION);
        break;
    case ROW_RESET_HISCORES:
        loadHiscores(1);
        playSFX(SFX_SELECT_OPTION);
        break;
    case ROW_BACK:
        workflow = 4;   // the list, with OPTIONS selected
        if (cfgChanged)
            dumpConfig();
        if (curMusic != MUSIC_TITLE)
            playMenuMusic(MUSIC_TITLE, 0);
        break;
    default:
        break;
    }
}

// Row hit by a click at y: -1 above the list, rows 0..6 by their 10-pixel bands (row 0
// reaching up to y 63), and BACK TO MENU for everything below.
int clickedRow(int y)
{
    if (y < CLICK_TOP)
        return -1;
    if (y >= CLICK_BACK)
        return ROW_BACK;
    return (y - ROW_Y) / ROW_PITCH;
}

// A click selects a row, or acts on the row already selected: BACK TO MENU is confirmed,
// the value rows step down on the screen's left half and up on its right half, as the
// left and right keys would (a tap has no other way down). False when the confirm step
// is to be skipped.
bool takeClick()
{
    int row = clickedRow(mouseY);
    if (row == cfgIndex && row == ROW_BACK)
        return true;
    if (row == cfgIndex)
        lastKeyTyped = mouseX < CLICK_MIDDLE ? INPUT_LEFT : INPUT_RIGHT;
    else {
        if (row >= 0)
            cfgIndex = row;
        lastKeyTyped = 0;
    }
    return false;
}

void moveOrStep()
{
    int typed = lastKeyTyped, held = lastKey;
    if (cfgCount > 0) {
        cfgCount--;
        return;
    }
    if (typed == INPUT_UP || (held & INPUT_UP)) {
        cfgIndex = cfgIndex == 0 ? OPTION_ROWS - 1 : cfgIndex - 1;
        cfgCount = OPTION_DELAY;
        playSFX(SFX_MENU_CONTROL);
    } else if (typed == INPUT_DOWN || (held & INPUT_DOWN)) {
        cfgIndex = cfgIndex == OPTION_ROWS - 1 ? 0 : cfgIndex + 1;
        cfgCount = OPTION_DELAY;
        playSFX(SFX_MENU_CONTROL);
    } else if (typed == INPUT_RIGHT || (held & INPUT_RIGHT)) {
        stepRow(1);
    } else if (typed == INPUT_LEFT || (held & INPUT_LEFT)) {
        stepRow(0);
    }
}

int textWidth(const char* text)
{
    return font && font[0] ? int(strlen(text)) * font[0]->w : 0;
}

// The page's small text stands on one veil from the marker to the widest value any row
// can show (every tune's title included), so it keeps its size while the values change.
void veilRows()
{
    int right = 0;
    for (const OptionRow& row : optionRows)
        right = std::max(right, TEXT_X + textWidth(getText(row.text)));
    const char* const values[] = {getText(TEXT_OPTIONS_PRESS_START), getText(TEXT_NOT_AVAILABLE), "100"};
    for (const char* v : values)
        right = std::max(right, VALUE_X + textWidth(v));
    for (int id = 0; id < SOUNDCHECK_TRACKS; id++)
        right = std::max(right, VALUE_X + textWidth(getMusicTitle(id)));
    const int glyphH = font && font[0] ? font[0]->h : 0;
    drawFramedVeil(screen, MARK_X, ROW_Y, right - MARK_X, BACK_Y + glyphH - ROW_Y);
}

}  // namespace

void enterOptions()
{
    workflow = -4;
    cfgIndex = 0;
    cfgStatus = 0;
    cfgCount = 0;
    cfgUsed = 0;
    cfgChanged = 0;
}

void optionsTick()
{
    if (cfgStatus) {
        keyConfigTick();
        return;
    }
    bool confirmable = true;
    if (mouseY != -1)
        confirmable = takeClick();
    if (confirmable && (lastKeyTyped == INPUT_START || lastKeyTyped == INPUT_JUMP)) {
        waitKeyUp();
        activateRow();
        return;
    }
    moveOrStep();
}

void drawOptions()
{
    drawTextCenterAt(screen, getText(TEXT_OPTIONS), TITLE_Y, fontbig);
    drawTextCenterAt(screen, VERSION_CAPTION, VERSION_Y, fontbig);
    if (cfgStatus) {
        drawKeyConfig();
        return;
    }
    veilRows();
    drawTextAt(screen, ">", MARK_X, optionRows[cfgIndex].y, font);
    for (const OptionRow& row : optionRows)
        drawTextAt(screen, getText(row.text), TEXT_X, row.y, font);
    char value[16];
    drawTextAt(screen, getText(TEXT_OPTIONS_PRESS_START), VALUE_X, optionRows[ROW_KEYS].y, font);
    drawTextAt(screen, getText(TEXT_NOT_AVAILABLE), VALUE_X, optionRows[ROW_PAD].y, font);
    snprintf(value, sizeof value, "%d", _mus_volume_100_);
    drawTextAt(screen, value, VALUE_X, optionRows[ROW_MUSIC].y, font);
    snprintf(value, sizeof value, "%d", _sfx_volume_100_);
    drawTextAt(screen, value, VALUE_X, optionRows[ROW_SFX].y, font);
    drawTextAt(screen, getMusicTitle(curMusic), VALUE_X, optionRows[ROW_SOUNDCHECK].y, font);
}
