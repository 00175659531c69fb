/*
 * Brings the whole game up and down around a test program and offers small helpers for playing it.
 * The environment first enters its scratch folder, then opens the game and loads the high scores;
 * tear-down runs the other way. The play helpers read the game's globals and answer with key
 * events.
 */
#include "support/gameworld.h"

#include "app/startup.h"
#include "assets/winqma.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levels.h"
#include "game/queues.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "scenes/sprites.h"
#include "store/hiscores.h"
#include "support/harness.h"
#include "support/player.h"

#include <cstdio>

void openGame(int scaling)
{
    // This also selects the dummy drivers, so it has to come before the audio subsystem starts.
    openHeadlessVideo(16, scaling);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    MP_OpenAudio(22050, AUDIO_S16SYS, 2, 1024);
    Mix_AllocateChannels(16);
    openArchives();
    loadSpriteFont();
    loadSharedPictures();
    resetDefaultControls();
    loadLevels();
    initStuff();
}

void closeGame()
{
    freeStrips();
    freeSharedPictures();
    destroyFonts();
    for (int id = 0; id < SFX_COUNT; id++)
        freeSFX(id);
    freeLevels();
    closeArchives();
    Mix_CloseAudio();
    closeHeadlessVideo();
}

void GameWorld::SetUp()
{
    work = std::make_unique<TempWorkDir>(name);
    for (const char* f : {"data/gfx.qma", "data/music.qma", "data/sound.qma", "data/levels.bin", "test.bin"})
        work->linkFromRun(f);
    openGame(zoom);
    loadHiscores(0);
}

void GameWorld::TearDown()
{
    // Close first: resetting work leaves the scratch folder and deletes it.
    closeGame();
    work.reset();
}

void freshGame()
{
    done = 0;
    escape = 0;
    paused = 0;
    lastKey = lastKeyTyped = 0;
    remove("savegame.dat");
}

bool boardIdle()
{
    return curTrans == 0 && curMove == 0 && curAction == 0;
}

bool stepToward(int column, int row)
{
    // The column is settled before the row, one key per call: from (2, 5) to (4, 4) the calls type
    // right, right, up and then the action key.
    if (cursorX < column)
        typeKey(SDLK_RIGHT);
    else if (cursorX > column)
        typeKey(SDLK_LEFT);
    else if (cursorY < row)
        typeKey(SDLK_DOWN);
    else if (cursorY > row)
        typeKey(SDLK_UP);
    else {
        typeKey(SDLK_LCTRL);
        return true;
    }
    return false;
}
