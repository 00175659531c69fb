// A long run of the whole program on the virtual clock: a restless player goes through
// the title menu, the hiscores, the options, games won by the easy mode's skip key, games
// lost on time, pauses, continues and names, while the process's memory is sampled. The
// memory must stay flat once the first games have warmed every cache up; leaks at exit
// are the sanitizer build's to find. ZESTREL_SOAK_MINUTES sets the game time (CI runs a
// short one; scripts/soak-long.sh runs ten hours).
#include "app/screens.h"
#include "app/startup.h"
#include "app/sysclock.h"
#include "gfx/gfx_sdl.h"
#include "game/gameloop.h"
#include "menu/menu.h"
#include "store/hiscores.h"
#include "support/harness.h"
#include "support/player.h"
#include "support/program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

long residentKiB()
{
    long pages = 0, resident = 0;
    FILE* f = fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    fclose(f);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Restless {
    uint32_t rng = 12345;
    uint32_t startTick = 0;
    uint32_t endTick = 0;
    long nextAct = 0;
    std::string screen;
    long screenSince = 0;
    int playMode = 0;                 // per attempt: 0 skip, 1 idle, 2 random picks
    int optionsStep = 0;
    std::map<std::string, int> visits;
    std::vector<long> memory;         // KiB, one sample a game minute
    uint32_t nextSample = 0;

    uint32_t roll(uint32_t n)
    {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return rng % n;
    }

    void operator()(uint32_t tick)
    {
        if (startTick == 0) {
            startTick = tick;
            nextSample = tick;
        }
        if (tick >= nextSample) {
            memory.push_back(residentKiB());
            nextSample += 60000;
        }
        if (tick - startTick >= endTick) {
            pushQuit();
            return;
        }
        if (screen != activeScreen) {
            screen = activeScreen;
            screenSince = playerPolls();
            visits[screen]++;
            optionsStep = 0;
            listTarget = 0;
            if (screen == "play")
                playMode = int(roll(3));
        }
        if (playerPolls() < nextAct)
            return;
        nextAct = playerPolls() + 3 + roll(40);
        act();
    }

    int listTarget = 0;

    // NEW GAME, CONTINUE, HISCORES or OPTIONS, chosen once a visit; never EXIT.
    int chooseTarget()
    {
        static const int weights[] = {0, 40, 20, 15, 25};
        int pick = int(roll(100));
        for (int item = 1, sum = 0; item <= 4; item++) {
            sum += weights[item];
            if (pick < sum)
                return item;
        }
        return 1;
    }

    int listVisits = 0;

    void menuList()
    {
        // The options and the hiscores first, so every run sees them; then at random.
        if (listTarget == 0)
            listTarget = ++listVisits == 1 ? MENU_OPTIONS : listVisits == 2 ? MENU_HISCORES : chooseTarget();
        int target = listTarget;
        if (workflow == target || workflow == MENU_EXIT)
            typeKey(workflow == MENU_EXIT ? SDLK_UP : SDLK_RETURN);
        else
            typeKey(workflow < target ? SDLK_DOWN : SDLK_UP);
    }

    // Two clicks on the effects volume, a step or two, then BACK TO MENU twice.
    void options()
    {
        switch (optionsStep++) {
        case 0: clickAt(100, 72 + 3 * 10 + 3); break;
        case 1: typeKey(roll(2) ? SDLK_RIGHT : SDLK_LEFT); break;
        case 2: typeKey(roll(2) ? SDLK_RIGHT : SDLK_LEFT); break;
        default: clickAt(160, 190); break;
        }
    }

    void play()
    {
        static const SDLKey moves[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_LCTRL};
        if (playMode == 0) {
            if (roll(4) == 0)
                typeKey(SDLK_x, KMOD_LSHIFT);
        } else if (playMode == 2) {
            if (roll(30) == 0)
                typeKey(SDLK_RETURN);
            else
                typeKey(moves[roll(5)]);
        }
    }

    void act()
    {
        if (screen == "menu") {
            if (workflow == MENU_TITLE)
                typeKey(SDLK_RETURN);
            else
                menuList();
        } else if (screen == "options") {
            options();
        } else if (screen == "keys") {
            clickAt(10, 10);   // a click leaves the key dialog as it was
        } else if (screen == "play") {
            play();
        } else if (screen == "pause") {
            static const SDLKey keys[] = {SDLK_DOWN, SDLK_UP, SDLK_LCTRL, SDLK_LCTRL};
            typeKey(keys[roll(4)]);
        } else if (screen == "continue") {
            typeKey(roll(3) ? SDLK_LEFT : SDLK_RIGHT);
        } else if (screen == "name") {
            typeKey(roll(2) ? SDLK_RETURN : SDLK_UP);
        } else if (screen == "tally") {
            if (roll(3) == 0)
                typeKey(SDLK_LCTRL);
        } else {
            typeKey(SDLK_LCTRL);   // splash screens, hiscores, tutorial, ending, lose, game over
        }
    }
};

long soakMinutes()
{
    const char* text = getenv("ZESTREL_SOAK_MINUTES");
    long minutes = text ? atol(text) : 60;
    return minutes > 0 ? minutes : 60;
}

TEST(Soak, TheWholeProgramRunsForHoursOfGameTimeWithFlatMemory)
{
    ScratchFolder folder("soak_test");
    // Music at 0 lets tune changes end at once on the fast clock; the easy mode's name
    // heads the table so the skip key wins games.
    folder.write("zestrel.cfg", "mus_volume=0\n");
    loadHiscores(1);
    memset(hiscores[0].name, 0, sizeof hiscores[0].name);
    strcpy(hiscores[0].name, CHEAT_EASY);
    hiscores[0].kind = HISCORE_PLAYER;
    hiscores[0].score = HISCORE_CEILING / 2;
    ASSERT_EQ(saveBuffer(), 0);

    long minutes = soakMinutes();
    Restless player;
    player.endTick = uint32_t(minutes * 60000);
    // The restless player answers every poll of the real program.
    useDummyDrivers();
    fs = 0;
    ScalingMethod = 0;
    bpp = 16;
    activeScreen = "";
    char name[] = "zestrel";
    char* argv[] = {name, nullptr};
    startPlayer(std::ref(player));
    int status = gameMain(1, argv);
    stopPlayer();
    EXPECT_EQ(status, 0);

    for (const char* screen : {"menu", "play", "pause", "tally", "lose", "gameover", "continue", "options"})
        EXPECT_GT(player.visits[screen], 0) << screen;
    printf("soak: %ld minutes of game time; visits:", minutes);
    for (auto& [screen, count] : player.visits)
        printf(" %s %d", screen.c_str(), count);
    printf("\n");
    ASSERT_GE(player.memory.size(), 4u);
    size_t warm = player.memory.size() / 4;
    long base = player.memory[warm], peak = base;
    for (size_t k = warm; k < player.memory.size(); k++)
        peak = std::max(peak, player.memory[k]);
    printf("soak: resident memory %ld KiB at start, %ld KiB after warm-up, %ld KiB peak, %ld KiB at the end\n",
           player.memory.front(), base, peak, player.memory.back());
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer holds freed blocks back in its quarantine, so resident memory grows by
    // design there; that build checks for leaks at exit instead.
    (void)peak;
#else
    EXPECT_LT(peak - base, 4096) << "memory grew while the game ran";
#endif
}

}  // namespace
