#include "menu/menu.h"

#include "app/fpshelper.h"
#include "app/random.h"
#include "app/screens.h"
#include "app/startup.h"
#include "app/sysclock.h"
#include "app/translation.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "game/gameloop.h"
#include "game/savegame.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "gfx/veil.h"
#include "input/keyhelper.h"
#include "menu/keyconfig.h"
#include "menu/options.h"
#include "scenes/gamescreen.h"
#include "scenes/sprites.h"
#include "store/hiscores.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

const char* scroller;
int scrollmax;
// The first character shown; scrolldx is the shift within it, in half pixels.
int scrollidx;
int scrolldx;
SDL_Surface* scrollBack;
// Layer offsets in half pixels, halved when drawn.
int layerCounter[3];
int menuTicks;

namespace {

constexpr const char* VERSION_CAPTION = "ZESTREL V1.00.2";
constexpr int RELEASE_POLL_MS = 100;
constexpr int LIST_Y = 104, LIST_STEP = 18;   // first item's y, and the pitch of the list
constexpr int VERSION_Y = 208, PRESS_START_Y = 128;
constexpr int STRIP_Y = 195, STRIP_H = 10, CREDITS_Y = 196;
constexpr int HISCORE_TITLE_Y = 16, HISCORE_Y = 48, HISCORE_NAME_X = 48, HISCORE_SCORE_X = 192;
constexpr int LOGO_RISE = 56;

struct MenuItem {
    int text;   // text id
    int y;
};
constexpr MenuItem menuItems[] = {
    // text           y
    { TEXT_NEW_GAME,  LIST_Y },
    { TEXT_CONTINUE,  LIST_Y + LIST_STEP },
    { TEXT_HISCORES,  LIST_Y + 2 * LIST_STEP },
    { TEXT_OPTIONS,   LIST_Y + 3 * LIST_STEP },
    { TEXT_EXIT,      LIST_Y + 4 * LIST_STEP },
};
static_assert(std::size(menuItems) == MENU_ITEMS);

// Half pixels per tick: the layers move 0.5, 1 and 1.5 pixels, later ones faster.
constexpr int layerSpeed[] = { 1, 2, 3 };
static_assert(std::size(layerSpeed) == MENU_LAYER_COUNT);
static_assert(std::size(layerCounter) == MENU_LAYER_COUNT);

ModPlugFile* menuMusic;

bool typedConfirm()
{
    return lastKeyTyped == INPUT_START || lastKeyTyped == INPUT_JUMP;
}

bool typedNext()
{
    return lastKeyTyped == INPUT_RIGHT || lastKeyTyped == INPUT_DOWN;
}

bool typedPrevious()
{
    return lastKeyTyped == INPUT_LEFT || lastKeyTyped == INPUT_UP;
}

// Turns a close request into escape, which ends the menu loop.
void pollMenuInput()
{
    checkInput();
    if (done)
        escape = 1;
}

// The page name tests and debugging read in activeScreen.
const char* pageName()
{
    if (workflow == -MENU_HISCORES)
        return "hiscores";
    if (workflow == -MENU_OPTIONS)
        return cfgStatus ? "keys" : "options";
    return "menu";
}

// A click on the list's rows (y 87..193, the division truncating toward zero) selects
// that item; a click on the item already selected stays a typed action and confirms it.
void clickList()
{
    if (mouseY == -1)
        return;
    int q = (mouseY - LIST_Y) / LIST_STEP;
    // Clearing the typed action keeps the click that selects an item from also starting it. On the
    // title no item is selected yet, so a click on a row goes straight to the list.
    if (q >= 0 && q < MENU_ITEMS && q + 1 != workflow) {
        workflow = q + 1;
        lastKeyTyped = 0;
        playSFX(SFX_MENU_CONTROL);
    }
}

void playGame(int item)
{
    // The key that chose the item must not act on the game's first screen.
    pollMenuInput();
    // Waits on held bits, not typed ones, since a control typed by its release may have been
    // followed by another that is still down.
    while (lastKey != 0 && !done) {
        pollMenuInput();
        sysDelay(RELEASE_POLL_MS);
    }
    stopMusic(menuMusic);
    // Forgotten here so that playMenuMusic does not stop the same music a second time after the
    // game.
    menuMusic = nullptr;
    if (!done)
        run(item == MENU_CONTINUE ? saved : 0, layerCounter[0], layerCounter[1]);
    if (done) {
        escape = 1;   // the window was closed: the program ends, however the game ended
        return;
    }
    // The table stays open only if the game left workflow on it and a new rank exists; that row
    // then blinks.
    if (hsRank < 0 || workflow != -MENU_HISCORES)
        workflow = MENU_TITLE;
    resetScroller();
    // The game may end with escape set, which would otherwise end the menu as well.
    escape = 0;
    playMenuMusic(MUSIC_TITLE, 1);
    initFPS();
    menuTicks = 0;
}

void titleLogic()
{
    if (typedConfirm()) {
        // Polls until no confirm is typed, so that a second one close behind does not start the
        // preselected item.
        while (typedConfirm() && !done)
            pollMenuInput();
        workflow = saved > 0 ? MENU_CONTINUE : MENU_NEW_GAME;
    } else if (typedNext()) {
        workflow = MENU_NEW_GAME;
        playSFX(SFX_MENU_CONTROL);
    } else if (typedPrevious()) {
        workflow = MENU_EXIT;
        playSFX(SFX_MENU_CONTROL);
    }
}

void listLogic()
{
    if (typedNext()) {
        // Wraps within 1..MENU_ITEMS: 3 % 5 + 1 = 4, and 5 % 5 + 1 = 1.
        workflow = workflow % MENU_ITEMS + 1;
        playSFX(SFX_MENU_CONTROL);
        return;
    }
    if (typedPrevious()) {
        workflow = workflow == 1 ? MENU_ITEMS : workflow - 1;
        playSFX(SFX_MENU_CONTROL);
        return;
    }
    if (!typedConfirm())
        return;
    int item = workflow;
    if (item == MENU_NEW_GAME || item == MENU_CONTINUE || item == MENU_EXIT)
        playSFX(SFX_SELECT_OPTION);
    switch (item) {
    // The negated number opens the page; leaving it restores the positive one, so the list returns
    // to the same item.
    case MENU_HISCORES: workflow = -MENU_HISCORES; break;
    case MENU_OPTIONS: enterOptions(); break;
    case MENU_EXIT: escape = 1; break;
    default: playGame(item); break;
    }
}

void menuLogic()
{
    if (workflow >= MENU_TITLE) {
        // Runs before the logic because it may change workflow, which picks the branch below. A
        // click off the rows remains a typed action and confirms the current item.
        clickList();
        if (workflow == MENU_TITLE)
            titleLogic();
        else
            listLogic();
    } else if (workflow == -MENU_HISCORES) {
        if (typedConfirm()) {
            workflow = MENU_HISCORES;
            // The new entry has been seen, so it no longer blinks when the table is opened again.
            hsRank = -1;
        }
    } else if (workflow == -MENU_OPTIONS) {
        optionsTick();
    }
}

// Drawn in index order, so the faster layers cover the slower ones.
void drawLayers()
{
    for (int k = 0; k < MENU_LAYER_COUNT; k++)
        drawLoop(menubkg[k], layerCounter[k] / 2);
}

void drawTitle()
{
    if (logo)
        blitImage(logo, (screen->w - logo->w) / 2, (screen->h - logo->h) / 2 - LOGO_RISE, screen);
    drawTextCenterAt(screen, VERSION_CAPTION, VERSION_Y, fontbig);
    fillRect(screen, 0, STRIP_Y - 1, SCREEN_W, 1, BLACK);
    if (scrollBack)
        blitImage(scrollBack, 0, STRIP_Y, screen);
    fillRect(screen, 0, STRIP_Y + STRIP_H, SCREEN_W, 1, BLACK);
    if (scroller) {
        // The last 40 positions show fewer characters: the text's trailing spaces end it.
        int left = scrollmax - scrollidx;
        drawTextNAt(screen, scroller + scrollidx, left < SCROLL_CHARS ? left : SCROLL_CHARS,
                    -(scrolldx / 2), CREDITS_Y, font);
    }
    if (workflow == MENU_TITLE) {
        if (!blinkHidden())
            drawTextCenterAt(screen, getText(TEXT_PRESS_START), PRESS_START_Y, fontbig);
        return;
    }
    for (int k = 0; k < MENU_ITEMS; k++) {
        // Only the selected item blinks; the others are drawn on every frame.
        if (k + 1 != workflow || !blinkHidden())
            drawTextCenterAt(screen, getText(menuItems[k].text), menuItems[k].y, fontbig);
    }
}

// The list stands on a framed panel over the title's layers, as the options page does;
// the panel keeps its size whoever is on the list.
void drawHiscores()
{
    const int glyph = fontbig && fontbig[0] ? fontbig[0]->w : 16;
    drawFramedVeil(screen, HISCORE_NAME_X, HISCORE_Y, HISCORE_SCORE_X + 5 * glyph - HISCORE_NAME_X,
                   LIST_STEP * (HISCORE_COUNT - 1) + glyph);
    drawTextCenterAt(screen, getText(TEXT_HISCORES), HISCORE_TITLE_Y, fontbig);
    char number[16];
    for (int i = 0; i < HISCORE_COUNT; i++) {
        if (i == hsRank && blinkHidden())
            continue;
        int y = HISCORE_Y + LIST_STEP * i;
        drawTextAt(screen, hiscores[i].name, HISCORE_NAME_X, y, fontbig);
        snprintf(number, sizeof number, "%05d", int(hiscores[i].score));
        drawTextAt(screen, number, HISCORE_SCORE_X, y, fontbig);
    }
}

void drawMenu()
{
    drawLayers();
    if (workflow >= MENU_TITLE)
        drawTitle();
    else if (workflow == -MENU_HISCORES)
        drawHiscores();
    else if (workflow == -MENU_OPTIONS)
        drawOptions();
    flipScreen();
}

// The credits shift by half a pixel per tick. After SCROLL_PHASES ticks the shift returns to 0 and
// the text starts one character later, wrapping to its beginning at scrollmax.
void advanceCounters()
{
    if (scrolldx == SCROLL_PHASES - 1) {
        scrolldx = 0;
        scrollidx++;
        if (scrollidx >= scrollmax)
            scrollidx = 0;
    } else {
        scrolldx++;
    }
    menuTicks++;
    for (int k = 0; k < MENU_LAYER_COUNT; k++) {
        // Twice the width: the layer moves half a pixel per count.
        int period = menubkg[k] && menubkg[k]->w > 0 ? 2 * menubkg[k]->w : 2 * SCREEN_W;
        // A 320-pixel layer wraps at 640 counts, giving offsets 0..319. A layer without a picture
        // uses the screen width, so the divisor is not zero.
        layerCounter[k] = (layerCounter[k] + layerSpeed[k]) % period;
    }
}

void menuTick()
{
    gameRand();   // keeps the generator moving with the player's timing
    pollMenuInput();
    activeScreen = pageName();
    if (!escape)
        menuLogic();
    activeScreen = pageName();
    if (controlFPS())
        drawMenu();
    advanceCounters();
}

}  // namespace

// Needs the back buffer to exist, as it copies its pixel format. On failure scrollBack stays null
// and drawTitle leaves the strip out.
void prepareScrollBack()
{
    freeScrollBack();
    const SDL_PixelFormat* f = screen->format;
    scrollBack = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, STRIP_H, f->BitsPerPixel,
                                      f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (!scrollBack)
        return;
    SDL_FillRect(scrollBack, nullptr, SDL_MapRGB(scrollBack->format, 64, 128, 64));
    SDL_SetAlpha(scrollBack, SDL_SRCALPHA, 128);
}

void freeScrollBack()
{
    if (scrollBack)
        SDL_FreeSurface(scrollBack);
    scrollBack = nullptr;
}

// Keeps a text that is already set and measures it again each time, so scrollmax fits whatever
// scroller points to.
void resetScroller()
{
    scrollidx = 0;
    scrolldx = 0;
    if (!scroller)
        scroller = getText(TEXT_CREDITS_LINE);
    scrollmax = int(strlen(scroller));
}

// Setting menuTicks to 0 clears the bit, so blinking text starts out visible.
int blinkHidden()
{
    return (menuTicks & BLINK_BIT) != 0;
}

void playMenuMusic(int id, int fade)
{
    // Comes before the load, while menuMusic still refers to the old music; -1 below makes the new
    // one loop without end.
    stopMusic(menuMusic);
    curMusic = id;
    menuMusic = loadMusic(id);
    if (fade)
        MP_FadeInMusic(menuMusic, -1, 300);
    else
        MP_PlayMusic(menuMusic, -1);
}

void menu()
{
    ScreenName name("menu");
    initStuff();
    // Must be known before the first tick: titleLogic preselects CONTINUE when it is positive, and
    // playGame passes it to run.
    saved = loadGame();
    for (int& counter : layerCounter)
        counter = 0;
    playMenuMusic(MUSIC_TITLE, 1);
    initFPS();
    menuTicks = 0;
    while (!escape)
        menuTick();
    // A close request in the middle of the key dialog gives back the keys it had.
    if (cfgStatus)
        cancelKeyConfig();
    stopMusic(menuMusic);
    menuMusic = nullptr;
}
