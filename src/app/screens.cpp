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

void runStartupScreens(const Screen* table)
{
    while (table[currentScreen].name) {
        const Screen& s = table[currentScreen];
        lastKeyTyped = 0;   // a key pressed earlier must not end the screen at once
        s.init();
        initFPS();
        for (;;) {
            if (s.update())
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
