// The page's test probe (web/test): what the game shows now, as JSON. A file of its own,
// so that the platform file needs none of the game's headers.
#include "app/platform_web.h"
#include "app/screens.h"
#include "app/startup.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levelend.h"
#include "game/levels.h"
#include "game/queues.h"
#include "game/savegame.h"
#include "input/keyhelper.h"
#include "menu/options.h"
#include "store/hiscores.h"

#include <cstdio>
#include <emscripten.h>

namespace {

// The board's cells, row by row from the top, one digit each.
const char* boardText()
{
    static char text[BOARD_ROWS * BOARD_COLS + 1];
    int n = 0;
    for (const auto& row : currentLevel)
        for (int cell : row)
            text[n++] = char('0' + (cell >= 0 && cell <= 9 ? cell : 0));
    text[n] = '\0';
    return text;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* zestrel_state()
{
    static char text[2048];
    const char* name = activeScreen;
    if (!*name)
        name = screens[currentScreen].name ? screens[currentScreen].name : "";
    int level = currentSource && levels ? int((currentSource - levels) / LEVEL_RECORD_SIZE) : -1;
    int n = snprintf(text, sizeof text,
                     "{\"screen\":\"%s\",\"workflow\":%d,\"paused\":%d,\"tally\":%d,\"saved\":%d,"
                     "\"level\":%d,\"score\":%d,\"lives\":%d,\"cursor\":[%d,%d],\"moves\":%d,"
                     "\"row\":%d,\"busy\":%d,\"pad\":%d,\"frames\":%d,\"music\":%d,\"sfx\":%d,\"jumpKey\":%d,\"timeLeft\":%u,"
                     "\"rank\":%d,\"best\":\"%.8s\",\"pauseTop\":%d,\"eject\":%d,\"board\":\"%s\",\"solution\":[",
                     name, workflow, paused, tallyPhase, saved, level, score, lives, cursorX, cursorY,
                     movesUsed, cfgIndex, curAction || curTrans || curMove, joystick != nullptr, framesShown, _mus_volume_100_,
                     _sfx_volume_100_, JUMP_KEY, endTime - currentTime, hsRank, hsRank >= 0 ? hiscores[hsRank].name : "",
                     pauseTitle ? pauseTitle->h + 16 : 0, curEject, boardText());
    for (int k = 0; currentSol && k < 64 && currentSol[2 * k] != 255 && n < int(sizeof text) - 16; k++)
        n += snprintf(text + n, sizeof text - size_t(n), "%s[%d,%d]", k ? "," : "", currentSol[2 * k],
                      currentSol[2 * k + 1]);
    snprintf(text + n, sizeof text - size_t(n), "]}");
    return text;
}
