#include "app/startup.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levels.h"
#include "game/savegame.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "menu/menu.h"
#include "support/harness.h"
#include "support/player.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The whole program with -t: no splash screens, straight into the test level, and a
// close request ends it through the normal shut-down. The scene's set-up before the game
// resets the game and menu state, so no flag left from before reaches the game.
TEST(TestMode, PlaysTheTestLevelAndEndsOnACloseRequest)
{
    struct Reset {
        const char* what;
        int* value;
        int left, reset;
    };
    const Reset resets[] = {
        {"escape",     &escape,    1,  0},
        {"paused",     &paused,    1,  0},
        {"workflow",   &workflow,  -3, 0},
        {"scrollidx",  &scrollidx, 17, 0},
        {"scrolldx",   &scrolldx,  5,  0},
        {"saved",      &saved,     9,  0},
    };
    for (const Reset& r : resets)
        *r.value = r.left;
    std::vector<int> seen;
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
        if (playerPolls() == 1) {
            for (const Reset& r : resets)
                seen.push_back(*r.value);
        } else if (playerPolls() == 5) {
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
    ASSERT_EQ(seen.size(), std::size(resets)) << "the game began";
    for (size_t i = 0; i < seen.size(); i++)
        EXPECT_EQ(seen[i], resets[i].reset) << resets[i].what;
}

}  // namespace
