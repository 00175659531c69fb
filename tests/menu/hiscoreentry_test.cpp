#include "app/screens.h"
#include "game/gameloop.h"
#include "input/keyhelper.h"
#include "menu/hiscoreentry.h"
#include "store/hiscores.h"
#include "support/gameworld.h"
#include "support/harness.h"
#include "support/player.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The name entry driven key by key through the real input poll, each sequence checked
// against the name that reaches the hiscore file.
namespace {

const GameWorld* world = static_cast<GameWorld*>(
    ::testing::AddGlobalTestEnvironment(new GameWorld("hiscoreentry_test")));

// One thing the player does. Up, down and left act while held, so they are pressed on
// one poll and released on the next; right, action and start act when typed.
struct Step {
    enum Kind { TAP, TYPE, CLICK, HOLD, QUIT } kind;
    SDLKey key;
    int x, y;       // CLICK: where; HOLD: x is how long, in virtual milliseconds
};
Step tap(SDLKey key) { return {Step::TAP, key, 0, 0}; }
Step type(SDLKey key) { return {Step::TYPE, key, 0, 0}; }
Step click(int x, int y) { return {Step::CLICK, SDLK_UNKNOWN, x, y}; }
Step hold(SDLKey key, int ms) { return {Step::HOLD, key, ms, 0}; }
Step quit() { return {Step::QUIT, SDLK_UNKNOWN, 0, 0}; }

const Step UP = tap(SDLK_UP), DOWN = tap(SDLK_DOWN), LEFT = tap(SDLK_LEFT);
const Step RIGHT = type(SDLK_RIGHT), ACTION = type(SDLK_LCTRL), START = type(SDLK_RETURN);

// Runs the steps one poll at a time (a tap takes two polls, a hold until its time is
// up) and counts the polls the editor makes after the last step.
struct EntryPlayer {
    const std::vector<Step>& steps;
    size_t next = 0;
    bool releasePending = false;
    uint32_t heldSince = 0;
    long pollsAfter = -1;
    bool sawEditor = false;

    void operator()(uint32_t tick)
    {
        sawEditor |= strcmp(activeScreen, "name") == 0;
        if (next == steps.size() && !releasePending) {
            if (++pollsAfter > 200)
                pushQuit();   // the editor should have finished long ago
            return;
        }
        const Step& s = steps[releasePending ? next - 1 : next];
        if (releasePending) {
            if (s.kind == Step::HOLD && tick - heldSince < uint32_t(s.x))
                return;
            releaseKey(s.key);
            releasePending = false;
            pollsAfter = next == steps.size() ? 0 : -1;
            return;
        }
        next++;
        switch (s.kind) {
        case Step::TAP: pressKey(s.key); releasePending = true; break;
        case Step::HOLD: pressKey(s.key); releasePending = true; heldSince = tick; break;
        case Step::TYPE: typeKey(s.key); break;
        case Step::CLICK: clickAt(s.x, s.y); break;
        case Step::QUIT: pushQuit(); break;
        }
        if (next == steps.size() && !releasePending)
            pollsAfter = 0;
    }
};

// At 60 ticks a second: a hold of 21 ticks and one of 23.
constexpr int TICKS_21_MS = 350, TICKS_23_MS = 383;

TEST(HiscoreEntry, KeystrokesMakeTheSavedName)
{
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int above;            // the score is the tenth entry's plus this
        const char* name;     // saved, or null when the editor must not open
        long waits;           // polls of the release wait after the last step
        int escapes;
    };
    const std::vector<Case> cases = {
        {"start at once saves A",                 {START},                         1, "A", 1, 0},
        {"up on A gives B",                       {UP, START},                     1, "B", 1, 0},
        {"down on A gives a space",               {DOWN, START},                   1, " ", 1, 0},
        {"down on a space gives Z",               {DOWN, DOWN, START},             1, "Z", 1, 0},
        {"up on Z gives a space",                 {DOWN, DOWN, UP, START},         1, " ", 1, 0},
        {"up on a space gives A",                 {DOWN, UP, RIGHT, UP, START},    1, "AB", 1, 0},
        {"left at position 0 does nothing",       {LEFT, UP, START},               1, "B", 1, 0},
        {"left at position 2 keeps the letters",
         {UP, RIGHT, UP, RIGHT, UP, UP, LEFT, RIGHT, START},                       1, "BBC", 1, 0},
        {"action three times, then start",        {ACTION, ACTION, ACTION, START}, 1, "AAAA", 1, 0},
        {"right on the last letter saves at once",
         {RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT},                  1, "AAAAAAAA", 0, 0},
        {"action on the last letter finishes",
         {ACTION, ACTION, ACTION, ACTION, ACTION, ACTION, ACTION, ACTION},         1, "AAAAAAAA", 1, 0},
        {"a click above the name's middle steps back", {click(100, 120), START},   1, " ", 1, 0},
        {"a click below it steps the cursor's letter forward",
         {RIGHT, click(100 + 16 * 6, 150), START},                                 1, "AB", 1, 0},
        {"a click on the middle line does nothing", {click(100, 140), START},      1, "A", 1, 0},
        {"a click beside the name confirms the letter", {click(300, 150), START},  1, "AA", 1, 0},
        {"a click far from the name does nothing", {click(300, 50), START},        1, "A", 1, 0},
        {"eight spaces",
         {DOWN, RIGHT, DOWN, RIGHT, DOWN, RIGHT, DOWN, RIGHT,
          DOWN, RIGHT, DOWN, RIGHT, DOWN, RIGHT, DOWN, RIGHT},                     1, "        ", 0, 0},
        // Held, the letter steps at once and then every 11 ticks: twice in 21 ticks,
        // three times in 23 (every 10 ticks would give three and three, 12 two and two).
        {"holding up for 21 ticks",               {hold(SDLK_UP, TICKS_21_MS), START}, 1, "C", 1, 0},
        {"holding up for 23 ticks",               {hold(SDLK_UP, TICKS_23_MS), START}, 1, "D", 1, 0},
        {"a close keeps the name as it stands",   {UP, RIGHT, UP, UP, quit()},     1, "BC", 1, 1},
        {"a score equal to the tenth entry",      {},                              0, nullptr, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadHiscores(1);
        const HiscoreEntry last = hiscores[HISCORE_COUNT - 1];
        score = last.score + c.above;
        done = escape = 0;
        lastKey = lastKeyTyped = 0;
        EntryPlayer player{c.steps};
        startPlayer(std::ref(player));
        int rank = checkHiscore();
        stopPlayer();
        EXPECT_EQ(hsRank, -1);
        EXPECT_EQ(player.sawEditor, c.name != nullptr);
        EXPECT_EQ(player.next, c.steps.size());
        EXPECT_EQ(player.pollsAfter, c.waits);
        EXPECT_EQ(escape, c.escapes);
        if (!c.name) {
            EXPECT_EQ(rank, -1);
            EXPECT_EQ(memcmp(&hiscores[HISCORE_COUNT - 1], &last, sizeof last), 0);
            continue;
        }
        ASSERT_EQ(rank, HISCORE_COUNT - 1);
        loadHiscores(0);   // as saved in the file
        EXPECT_EQ(std::string(hiscores[rank].name), c.name);
        EXPECT_EQ(hiscores[rank].kind, HISCORE_PLAYER);
        EXPECT_EQ(hiscores[rank].score, score);
    }
    done = escape = 0;
}

}  // namespace
