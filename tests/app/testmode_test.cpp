#include "app/startup.h"
#include "game/board.h"
#include "game/levels.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "support/harness.h"
#include "support/player.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace {

// The whole program with -t: no splash screens, straight into the test level, and a
// close request ends it through the normal shut-down.
TEST(TestMode, PlaysTheTestLevelAndEndsOnACloseRequest)
{
    TempWorkDir dir("testmode_test");
    for (const char* f : {"data/gfx.qma", "data/music.qma", "data/sound.qma", "data/levels.bin", "test.bin"})
        dir.linkFromRun(f);
    useDummyDrivers();
    fs = 0;
    ScalingMethod = 0;
    bpp = 16;
    const unsigned char* played = nullptr;
    int moved = 0;
    startPlayer([&](uint32_t) {
        if (playerPolls() == 5) {
            played = currentSource;
            typeKey(SDLK_LEFT);
        } else if (playerPolls() == 6) {
            moved = cursorX == 3;
        } else if (playerPolls() == 20) {
            pushQuit();
        }
    });
    char name[] = "zestrel", test[] = "-t";
    char* argv[] = {name, test, nullptr};
    EXPECT_EQ(gameMain(2, argv), 0);
    stopPlayer();
    EXPECT_EQ(played, testLevel);
    EXPECT_EQ(moved, 1);
}

}  // namespace
