#include "scenes/tutorial.h"

#include "app/fpshelper.h"
#include "app/screens.h"
#include "app/startup.h"
#include "app/translation.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "gfx/veil.h"
#include "input/keyhelper.h"
#include "scenes/gamescreen.h"
#include "scenes/sprites.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int HIPPO_X = 4, HIPPO_Y = 80, TEXT_X = 72;
constexpr int WING_TICKS = 6;
constexpr int TEXT_TOP = 50, TEXT_BOTTOM = 210;   // the heading's top, the last line's foot

constexpr int BUTTERFLY_REST_X = 176, BUTTERFLY_Y = 176;

bool keyEndsPage()
{
    return lastKeyTyped == INPUT_JUMP || lastKeyTyped == INPUT_START || lastKeyTyped == INPUT_ANYKEY;
}

// Takes the first glyph's width for the whole font; a font that is not there counts as 0 wide.
int advance(Font f)
{
    return f && f[0] ? f[0]->w : 0;
}

// Widest text of the page in pixels, so the veil fits the language in use.
int textWidest()
{
    int widest = int(strlen(getText(TEXT_HOW_TO_PLAY))) * advance(fontbig);
    for (int id = TEXT_RULES_1; id <= TEXT_LEVEL_ONE; id++)
        widest = std::max(widest, int(strlen(getText(id))) * advance(font));
    return std::max(widest, int(strlen(getText(TEXT_HIT_KEY))) * advance(font));
}

void drawTutorial(SDL_Surface* hippo, int offset0, int offset1, int leftHalf)
{
    drawLoop(menubkg[0], offset0 >> 1);
    drawLoop(menubkg[1], offset1 >> 1);
    // The text stands on the veil, so it reads over whatever leaves or clouds scroll by.
    drawVeil(screen, TEXT_X, TEXT_TOP, textWidest(), TEXT_BOTTOM - TEXT_TOP + 1);
    int half = hippo->w / 2;
    SDL_Rect from = { Sint16(leftHalf ? 0 : half), 0, Uint16(half), Uint16(hippo->h) };
    SDL_Rect to = { HIPPO_X, HIPPO_Y, 0, 0 };
    blitSurface(hippo, &from, screen, &to);
    drawTextAt(screen, getText(TEXT_HOW_TO_PLAY), TEXT_X, TEXT_TOP, fontbig);
    for (int id = TEXT_RULES_1; id <= TEXT_RULES_7; id++)
        drawTextAt(screen, getText(id), TEXT_X, 90 + 12 * (id - TEXT_RULES_1), font);
    drawTextAt(screen, getText(TEXT_LEVEL_ONE), TEXT_X, 182, font);
    drawTextAt(screen, getText(TEXT_HIT_KEY), TEXT_X, 202, font);
    flipScreen();
}

// x is the flight position without the sway; sx and sy are the sway in 1/128 pixel, so 1024 means
// 8 pixels. timer counts the passes left until the wings change.
struct Butterfly {
    int t, frame, timer, x, sx, sy;
};

void drawEnding(SDL_Surface* picture, const Butterfly& b)
{
    blitImage(picture, 0, (240 - picture->h) / 2, screen);
    if (SDL_Surface* wing = stripFrame(butterflyBlocks, b.frame))
        blitImage(wing, b.x + (b.sx >> 7), BUTTERFLY_Y + (b.sy >> 7), screen);
    drawTextCenterAt(screen, getText(TEXT_ENDING_TITLE), 64, fontbig);
    for (int k = 0; k < 3; k++)
        drawTextCenterAt(screen, getText(TEXT_ENDING_1 + k), 104 + 12 * k, font);
    drawTextCenterAt(screen, getText(TEXT_HIT_KEY), 152, font);
    flipScreen();
}

}  // namespace

void tutorialScreen(int offset0, int offset1)
{
    ScreenName name("tutorial");
    SDL_Surface* hippo = loadGFX("hippo", 1, 255, 0, 255);
    initFPS();
    int drawn = 0;
    int soundDue = 1;
    while (!done) {
        if (controlFPS()) {
            drawn++;
            // Bit 5 of the frame count changes every 32 drawn frames: 1 to 31 show the right half,
            // 32 to 63 the left. soundDue lets the sound start once per left phase, and the right
            // phase arms it again.
            int leftHalf = drawn & 32;
            if (leftHalf && soundDue) {
                playSFX(SFX_HIPPO);
                soundDue = 0;
            } else if (!leftHalf) {
                soundDue = 1;
            }
            drawTutorial(hippo, offset0, offset1, leftHalf);
        }
        checkInput();
        // drawTutorial halves both offsets, so the first layer moves one pixel every two passes
        // and the second one pixel each pass.
        offset0++;
        offset1 += 2;
        if (keyEndsPage())
            break;
    }
    freeSurface(hippo);
}

void congratScreen()
{
    ScreenName name("ending");
    SDL_Surface* picture = loadGFX("creditsend", 0, 0, 0, 0);
    ModPlugFile* music = loadMusic(MUSIC_TITLE);
    MP_FadeInMusic(music, -1, 300);
    initFPS();
    Butterfly b = { 0, 0, WING_TICKS, 0, 1024, 0 };
    SDL_Surface* first = stripFrame(butterflyBlocks, 0);
    b.x = first ? -first->w : -16;
    while (!done) {
        if (controlFPS())
            drawEnding(picture, b);
        checkInput();
        if (keyEndsPage())
            break;
        b.t = (b.t + 1) & 511;   // the sway tables repeat every 512 ticks
        if (--b.timer == 0) {
            b.frame = 1 - b.frame;
            b.timer = WING_TICKS;
        }
        if (done)
            break;
        // The tripled angle gives three vertical swings for each horizontal one, up to 8 pixels
        // either way after the shift in drawEnding.
        b.sy = tsin[(3 * b.t) % 512];
        b.sx = tcos[b.t % 512];
        if (b.x < BUTTERFLY_REST_X)
            b.x++;
    }
    if (music)
        stopMusic(music);
    freeSurface(picture);
}
