#include "app/screens.h"

#include "app/fpshelper.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "splash/opensourcescreen.h"
#include "splash/vaxoscreen.h"

const Screen screens[] = {
    // name          init             shutdown             update             render
    { "vaxo",       vaxoInit,       vaxoShutdown,       vaxoUpdate,       vaxoRender },
    { "opensource", opensourceInit, opensourceShutdown, opensourceUpdate, opensourceRender },
    { nullptr,      nullptr,        nullptr,            nullptr,          nullptr },
};
int currentScreen;
const char* activeScreen = "";

namespace {

// One screen as a tick loop. A close request (done) ends it before its next tick; a
// screen reached with done already set gets its init and shutdown and no tick at all.
void runScreen(const Screen& s)
{
    lastKeyTyped = 0;   // a key pressed earlier must not end the screen at once
    s.init();
    initFPS();
    while (!done) {
        if (s.update())
            break;
        if (controlFPS()) {
            s.render(screen);
            flipScreen();
        }
        checkInput();
    }
    s.shutdown();
}

}  // namespace

void runStartupScreens(const Screen* table)
{
    while (table[currentScreen].name) {
        runScreen(table[currentScreen]);
        currentScreen++;
    }
}
