#include "menu/keyconfig.h"

#include "app/translation.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "gfx/veil.h"
#include "input/keyhelper.h"
#include "menu/options.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int PROMPT_Y = 124, REFUSAL_Y = 140;
constexpr int NO_KEY = -1;   // no key symbol equals it

struct KeyStep {
    int* key;
    int prompt;   // text id
};
const KeyStep keySteps[] = {
    // key         prompt
    { &START_KEY,  TEXT_PRESS_START_KEY },
    { &LEFT_KEY,   TEXT_PRESS_LEFT_KEY },
    { &RIGHT_KEY,  TEXT_PRESS_RIGHT_KEY },
    { &UP_KEY,     TEXT_PRESS_UP_KEY },
    { &DOWN_KEY,   TEXT_PRESS_DOWN_KEY },
    { &JUMP_KEY,   TEXT_PRESS_ACTION_KEY },
};
static_assert(std::size(keySteps) == KEY_STEPS);

// What the dialog started from, given back when it is cancelled.
int keptKeys[KEY_STEPS];
int keptChanged;

bool keyTaken(int sym)
{
    for (const KeyStep& s : keySteps)
        if (*s.key == sym)
            return true;
    return false;
}

// The dialog's lines stand on a veil over the title's layers, as the options rows do:
// around the prompt, and around the refusal too while it shows.
void veilPrompt(const char* prompt)
{
    if (!font || !font[0])
        return;
    const int advance = font[0]->w;
    int chars = int(strlen(prompt));
    int bottom = PROMPT_Y + font[0]->h;
    if (cfgUsed) {
        chars = std::max(chars, int(strlen(getText(TEXT_ALREADY_USED))));
        bottom = REFUSAL_Y + font[0]->h;
    }
    // Where drawTextCenterAt puts the widest line.
    const int left = SCREEN_W / 2 - chars * (advance / 2);
    drawFramedVeil(screen, left, PROMPT_Y, chars * advance, bottom - PROMPT_Y);
}

}  // namespace

void startKeyConfig()
{
    for (int k = 0; k < KEY_STEPS; k++) {
        keptKeys[k] = *keySteps[k].key;
        *keySteps[k].key = NO_KEY;
    }
    keptChanged = cfgChanged;
    cfgStatus = 1;
    cfgChanged = 1;
    cfgUsed = 0;
    cfgStep = 0;
    cfgCount = OPTION_DELAY;
}

int configKey(int* key)
{
    int taken = 0;
    // A pad button (lastKeySym 0) gives nothing: pad buttons are set in the file only.
    if (lastKeySym > 0) {
        if (keyTaken(lastKeySym)) {
            cfgUsed = 1;
        } else {
            *key = lastKeySym;
            cfgUsed = 0;
            taken = 1;
        }
    }
    waitKeyUp();   // each press is considered once
    return taken;
}

void keyConfigTick()
{
    if (mouseY != -1) {
        cancelKeyConfig();
        lastKeyTyped = 0;
        return;
    }
    if (cfgCount > 0) {
        cfgCount--;
        return;
    }
    if (lastJButton == -1 && lastKeySym == 0)
        return;
    int step = cfgStep;
    if (configKey(keySteps[step].key)) {
        cfgStep++;
        if (cfgStep == KEY_STEPS)
            cfgStatus = 0;
    }
    // The new action key's release must not act on the page, where row 0 is selected.
    if (step == KEY_STEPS - 1)
        waitForRelease = 1;
}

void cancelKeyConfig()
{
    for (int k = 0; k < KEY_STEPS; k++)
        *keySteps[k].key = keptKeys[k];
    cfgChanged = keptChanged;
    cfgStatus = 0;
    cfgStep = 0;
    cfgUsed = 0;
    cfgCount = OPTION_DELAY;
}

void drawKeyConfig()
{
    int step = cfgStep < KEY_STEPS ? cfgStep : KEY_STEPS - 1;
    veilPrompt(getText(keySteps[step].prompt));
    drawTextCenterAt(screen, getText(keySteps[step].prompt), PROMPT_Y, font);
    if (cfgUsed)
        drawTextCenterAt(screen, getText(TEXT_ALREADY_USED), REFUSAL_Y, font);
}
