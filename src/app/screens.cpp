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

void runStartupScreens()
{
    while (screens[currentScreen].name) {
        const Screen& s = screens[currentScreen];
        lastKeyTyped = 0;   // a key pressed earlier must not end the screen at once
        s.init();
        initFPS();
        for (;;) {
            // A close request ends every screen at once; the menu is then skipped.
            if (s.update() || done)
                break;
            if (controlFPS()) {
                s.render(screen);
                flipScreen();
            }
            checkInput();
        }
        s.shutdown();
        currentScreen++;
    }
}
