#include "splash/vaxoscreen.h"

#include "audio/music.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "scenes/gamescreen.h"

namespace {

SDL_Surface* vaxo;          // the floating emblem
SDL_Surface* qm_logo;       // the sliding logo
ModPlugFile* music;         // the jingle, or null
int j;                      // the logo's left edge
int dj;                     // ticks of the floating motion
int gx, gy;                 // the emblem's top-left corner this tick

}  // namespace

int vaxoInit()
{
    vaxo = loadGFX("qm-vaxo", 1, 255, 0, 255);
    qm_logo = loadGFX("qm-logo", 1, 255, 0, 255);
    music = loadMusic(MUSIC_JINGLE);
    fillRect(screen, 0, 0, screen->w, screen->h, BLACK);
    j = VAXO_LOGO_START_X;
    dj = gx = gy = 0;
    return 0;
}

int vaxoShutdown()
{
    freeSurface(vaxo);
    freeSurface(qm_logo);
    vaxo = qm_logo = nullptr;
    if (music)
        stopMusic(music);
    music = nullptr;
    return 0;
}

int vaxoUpdate()
{
    // Arithmetic shifts: a logo wider than the screen rests left of x 0.
    int rest = (SCREEN_W - qm_logo->w) >> 1;
    if (j > rest) {
        j -= VAXO_LOGO_STEP;
        if (j <= rest && music)
            MP_PlayMusic(music, 1);
    }
    dj = (dj + 1) % VAXO_FLOAT_PERIOD;   // one whole figure; a plain count would overflow
    gx = 160 - (vaxo->w >> 1) + (tcos[dj % 512] >> 7);
    gy = 100 - (vaxo->h >> 1) + (tsin[(3 * dj) % 512] >> 7);
    if (j > rest)
        return 0;
    if (lastKeyTyped == INPUT_JUMP || lastKeyTyped == INPUT_START)
        return 1;
    if (!music)
        return 0;
    return MP_PlayingMusic() ? 0 : 1;
}

void vaxoSetFloatTicks(int ticks)
{
    dj = ticks;
}

int vaxoRender(SDL_Surface* target)
{
    fillRect(target, 0, 0, target->w, target->h, BLACK);
    blitImage(vaxo, gx, gy, target);
    blitImage(qm_logo, j, VAXO_LOGO_BOTTOM - qm_logo->h, target);
    return 0;
}
