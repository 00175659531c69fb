#include "game/pausemenu.h"

#include "app/fpshelper.h"
#include "app/screens.h"
#include "app/sysclock.h"
#include "app/translation.h"
#include "audio/sound.h"
#include "app/startup.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levels.h"
#include "game/queues.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "scenes/gamescreen.h"
#include "scenes/sprites.h"

#include <cstring>

namespace {

constexpr int ITEM_HEIGHT = 32;
constexpr int TEXT_X = 56, ICON_X = 16;
// The items are the texts BACK TO GAME to EXIT, in order.
static_assert(TEXT_EXIT - TEXT_BACK_TO_GAME + 1 == PAUSE_ITEMS);

int enabled[PAUSE_ITEMS];
int selection;
int top;   // y of the first item

// The nearest enabled item at or above item (item 0 is always enabled).
int enabledAtOrAbove(int item)
{
    while (item > 0 && !enabled[item])
        item--;
    return item;
}

// Adding PAUSE_ITEMS keeps the remainder from going negative: up from item 0 gives (0 - 1 + 5) % 5
// = 4. The loop ends because item 0 is always enabled.
int step(int from, int direction)
{
    int item = from;
    do
        item = (item + direction + PAUSE_ITEMS) % PAUSE_ITEMS;
    while (!enabled[item]);
    return item;
}

void handleClick()
{
    // With top at 80, a click at 150 gives 70 / 32 = 2, and one at 60 gives -20 / 32 = 0, the
    // first item.
    int item = (mouseY - top) / ITEM_HEIGHT;   // truncates toward zero, as the click rule wants
    mouseY = item;
    // A click on the selected item leaves lastKeyTyped alone, so a confirming key stored there
    // still ends the loop.
    if (item < 0 || item >= PAUSE_ITEMS || item == selection)
        return;
    selection = enabledAtOrAbove(item);
    playSFX(SFX_MENU_CONTROL);
    lastKeyTyped = 0;   // this click only selects
}

void handleKeys()
{
    if (lastKeyTyped == INPUT_UP || lastKeyTyped == INPUT_LEFT) {
        selection = step(selection, -1);
        playSFX(SFX_MENU_CONTROL);
    } else if (lastKeyTyped == INPUT_DOWN || lastKeyTyped == INPUT_RIGHT) {
        selection = step(selection, 1);
        playSFX(SFX_MENU_CONTROL);
    }
}

void drawItem(int item, int withIcon)
{
    int y = top + ITEM_HEIGHT * item;
    drawTextAt(screen, getText(TEXT_BACK_TO_GAME + item), TEXT_X, y + 8, fontbig);
    if (withIcon)
        if (SDL_Surface* icon = stripFrame(optionsBlocks, item))
            blitImage(icon, ICON_X, y, screen);
}

void drawMenu(int level)
{
    drawScreen(level, 0, lives, movesUsed);
    for (int item = 0; item < PAUSE_ITEMS; item++)
        if (item != selection)
            drawItem(item, enabled[item]);
    darken();
    blitImage(pauseTitle, (screen->w - pauseTitle->w) / 2, 8, screen);
    drawTextAt(screen, ">", 0, top + 8 + ITEM_HEIGHT * selection, fontbig);
    drawItem(selection, 1);
    flipScreen();
}

void undoLastPick()
{
    if (movesUsed <= 0 || !canUndo)
        return;
    memcpy(currentLevel, currentUndo, sizeof currentUndo);
    // Cells may have been emptied since the copy was taken, so the count is rebuilt from the
    // restored board.
    currentCount = 0;
    for (auto& row : currentLevel)
        for (int cell : row)
            currentCount += cell != 0;
    movesUsed--;
    canUndo = 0;
}

void act(int item)
{
    switch (item) {
    case PAUSE_UNDO: undoLastPick(); break;
    case PAUSE_RESTART:
        lives--;
        restartRequested = 1;
        break;
    case PAUSE_AUTO_RESOLVE:
        canSolve = lameMode;
        autoStep = -1;
        autoResolving = 1;
        break;
    case PAUSE_EXIT: escape = 1; break;
    default: break;
    }
}

// The time left as the last game tick saw it: what the time bar shows, without the time
// away that opened the menu (it lies between that tick and the poll that saw it). Once
// the time has run out (a morph still running) this wraps, and endTime below comes out
// before the clock again: the time stays run out.
uint32_t timeLeftAtLastTick()
{
    return endTime - currentTime;
}

}  // namespace

void pauseEnabledItems(int items[PAUSE_ITEMS])
{
    // A morph or fall still queued would later write its fruit into the restored board; shines
    // never change a cell, so curShine is not tested.
    int still = curTrans == 0 && curMove == 0 && curAction == 0 && curEject == 0;
    items[PAUSE_BACK] = 1;
    items[PAUSE_UNDO] = canUndo && still;
    items[PAUSE_RESTART] = movesUsed > 0;
    // The test level has no stored solution to replay.
    items[PAUSE_AUTO_RESOLVE] = canSolve && currentSol != nullptr;
    items[PAUSE_EXIT] = 1;
}

void pauseMenu(int level)
{
    ScreenName name("pause");
    pauseEnabledItems(enabled);
    top = pauseTitle->h + 16;
    selection = PAUSE_BACK;
    lastKeyTyped = 0;
    uint32_t timeLeft = timeLeftAtLastTick();
    initFPS();
    for (;;) {
        checkInput();
        if (done) {
            selection = PAUSE_EXIT;   // closing the window leaves the game
            break;
        }
        if (mouseY != -1)
            handleClick();
        else
            handleKeys();
        if (controlFPS())
            drawMenu(level);
        if (lastKeyTyped == INPUT_JUMP || lastKeyTyped == INPUT_START)
            break;
    }
    playSFX(SFX_SELECT_OPTION);
    act(selection);
    paused = 0;
    lastKeyTyped = 0;
    currentTime = sysTicks();
    endTime = currentTime + timeLeft;
}
