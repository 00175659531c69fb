#include "app/replay.h"
#include "app/screens.h"
#include "app/startup.h"
#include "gfx/gfx_sdl.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levels.h"
#include "game/pausemenu.h"
#include "game/savegame.h"
#include "menu/menu.h"
#include "store/config.h"
#include "store/hiscores.h"
#include "support/gameworld.h"
#include "support/player.h"
#include "support/program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Whole runs recorded and played back: the file's reader, runs replayed to the state
// they recorded, a changed rule caught at its tick, and the suite of recorded games in
// tests/replays, each replayed as a fresh program would play it.
namespace {

// --- The file ------------------------------------------------------------------------

Replay smallReplay()
{
    Replay r;
    r.seed = 1234;
    r.switches = { "-t", "-x2" };
    r.hasFile[REPLAY_HISCORES] = true;
    r.files[REPLAY_HISCORES] = std::string("\0\1\2table", 8);
    // Two ticks, a clock reading, a key, a skipped frame; the end record.
    r.stream = { 0x02, 1, 2, 3, 4, 0x03, 0x22, 0x10, 0x80, 0x02, 0x00, 0x01, 0x04,
                 0xFF, 2, 9, 9, 9, 9 };
    return r;
}

std::string why(const std::vector<uint8_t>& bytes)
{
    Replay out;
    return decodeReplay(bytes.data(), bytes.size(), &out);
}

TEST(ReplayFile, ReadsBackWhatWasWritten)
{
    Replay in = smallReplay();
    std::vector<uint8_t> bytes = encodeReplay(in);
    Replay out;
    ASSERT_EQ(decodeReplay(bytes.data(), bytes.size(), &out), "");
    EXPECT_EQ(out.seed, 1234u);
    EXPECT_EQ(out.switches, in.switches);
    EXPECT_TRUE(out.hasFile[REPLAY_HISCORES]);
    EXPECT_FALSE(out.hasFile[REPLAY_CONFIG]);
    EXPECT_EQ(out.files[REPLAY_HISCORES], in.files[REPLAY_HISCORES]);
    EXPECT_EQ(out.stream, in.stream);
    EXPECT_EQ(out.ticks, 2u);
    EXPECT_EQ(out.endHash, 0x09090909u);
}

TEST(ReplayFile, RefusesAnythingElseSayingWhy)
{
    const std::vector<uint8_t> good = encodeReplay(smallReplay());
    auto with = [&](std::function<void(std::vector<uint8_t>&)> change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    // A body whose records do not close with a matching end record, properly packed.
    Replay badTicks = smallReplay();
    badTicks.stream[14] = 3;   // the end record claims three ticks
    Replay unknownRecord = smallReplay();
    unknownRecord.stream[11] = 0x7E;
    Replay noEnd = smallReplay();
    noEnd.stream.resize(13);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    const Case cases[] = {
        { "empty",                 {},                                                   "not a replay file" },
        { "another file",          with([](auto& b) { b[0] = 'B'; }),                   "not a replay file" },
        { "header only",           std::vector<uint8_t>(good.begin(), good.begin() + 10), "truncated" },
        { "cut short",             std::vector<uint8_t>(good.begin(), good.end() - 5),  "truncated" },
        { "bytes after its end",   with([](auto& b) { b.push_back(0); }),               "damaged (bytes follow its end)" },
        { "a newer version",       with([](auto& b) { b[4] = 2; }),                     "a replay of version 2; this game reads version 1" },
        { "one byte altered",      with([](auto& b) { b[20] ^= 0x10; }),                "damaged (its checksum does not match)" },
        { "checksum altered",      with([](auto& b) { b.back() ^= 1; }),                "damaged (its checksum does not match)" },
        { "ticks do not add up",   encodeReplay(badTicks),                              "damaged (its end record does not close it)" },
        { "an unknown record",     encodeReplay(unknownRecord),                         "damaged (a record at byte 11 makes no sense)" },
        { "no end record",         encodeReplay(noEnd),                                 "damaged (it ends before its end record)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(why(c.bytes), c.says) << c.what;
}

TEST(ReplayFile, TheProgramRefusesABadReplayWithAClearMessage)
{
    ScratchFolder dir("replay_test_bad");
    dir.write("cut.zrp", "ZRPL\1\0\0\0");
    Script s;
    testing::internal::CaptureStderr();
    EXPECT_EQ(runProgram(s, {"-replay", "cut.zrp"}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "zestrel: the replay cut.zrp is truncated\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(runProgram(s, {"-record"}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "zestrel: -record needs the name of a file\n");
}

// --- Runs, each in a fresh process -----------------------------------------------------

struct RunResult {
    int status = -1;             // the program's exit status, -1 if it did not exit
    long firstDifference = -2;
    long pictureDifference = -2;
    unsigned long ticks = 0;
    bool finished = false;       // the script took every step
    long marked = -1;            // the poll a look marked
};

long markedPoll = -1;

// Runs body in a child process, as a fresh program would start, and hands back what it
// wrote; the parent's state (and its failures) stay apart from the run's.
RunResult inFreshProcess(const std::function<RunResult()>& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        RunResult r = body();
        fflush(nullptr);
        ssize_t ignored = write(fds[1], &r, sizeof r);
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    RunResult r;
    if (read(fds[0], &r, sizeof r) != ssize_t(sizeof r))
        r = RunResult();
    close(fds[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    return r;
}

// What the player of a scripted run does besides its steps: passes the tally, and solves
// the stage in play by its stored solution while `solving`.
// The top-left fruit on the board; false when there is none.
bool firstFruit(int* column, int* row)
{
    for (int r = 0; r < BOARD_ROWS; r++)
        for (int c = 0; c < BOARD_COLS; c++)
            if (currentLevel[r][c] != 0) {
                *column = c;
                *row = r;
                return true;
            }
    return false;
}

struct Autopilot {
    bool solving = false;
    bool losing = false;   // picks the first fruit, again and again, until the game is lost
    int picks = 0;         // further single picks of the first fruit wanted

    void operator()()
    {
        if (playerPolls() % 4 != 0)
            return;
        if (on("tally") || (losing && on("lose"))) {
            typeKey(SDLK_LCTRL);
            return;
        }
        if (!on("play") || paused || !boardIdle() || autoResolving)
            return;
        int c, r;
        if ((losing || picks > 0) && firstFruit(&c, &r)) {
            if (stepToward(c, r) && picks > 0)
                picks--;
        } else if (solving && currentSol && currentSol[2 * movesUsed] != 255) {
            stepToward(currentSol[2 * movesUsed], currentSol[2 * movesUsed + 1]);
        }
    }
};

int stageIndex()
{
    return currentSource && currentSource != testLevel ? int((currentSource - levels) / LEVEL_RECORD_SIZE) : -1;
}

// The title menu's EXIT, from its list or its title page.
Script& exitFromTitle(Script& s)
{
    return s.then("EXIT selected", [] { return on("menu") && workflow == MENU_EXIT; }, nullptr,
                  [] { typeKey(SDLK_UP); })
        .key("menu", SDLK_RETURN);
}

Script& leaveGameByPause(Script& s)
{
    return s.key("play", SDLK_RETURN, 8).key("pause", SDLK_UP, 10).key("pause", SDLK_LCTRL);
}

// A hiscore table of small scores (so a short game enters it), led by name.
void writeSmallTable(const char* name)
{
    loadHiscores(1);
    for (int i = 0; i < HISCORE_COUNT; i++) {
        hiscores[i].score = 10 - i;
        hiscores[i].kind = HISCORE_PLAYER;
    }
    strcpy(hiscores[0].name, name);
    saveBuffer();
}

// The suite's scripted runs: each makes its starting files, then plays.
struct SuiteRun {
    const char* name;
    void (*prepare)();
    void (*script)(Script& s, Autopilot& pilot);
};

void noFiles() {}

void firstGame(Script& s, Autopilot& pilot)
{
    s.toTitle()
        .key("menu", SDLK_RETURN)
        .key("menu", SDLK_RETURN)   // NEW GAME
        .at("tutorial", [&] { typeKey(SDLK_LCTRL); pilot.solving = true; }, 30)
        .then("stage 3", [] { return on("play") && stageIndex() == 2; }, [&] { pilot.solving = false; });
    leaveGameByPause(s);
    exitFromTitle(s);
}

void gameOverPrepare()
{
    writeSmallTable("ZED");
}

void gameOver(Script& s, Autopilot& pilot)
{
    s.toTitle()
        .key("menu", SDLK_RETURN)
        .key("menu", SDLK_RETURN)
        .at("tutorial", [&] { typeKey(SDLK_LCTRL); pilot.losing = true; }, 30)
        .key("gameover", SDLK_LCTRL, 60)
        .then("name entry", [] { return on("name"); }, [&] { pilot.losing = false; })
        .key("name", SDLK_UP, 20)
        .key("name", SDLK_UP)
        .key("name", SDLK_RIGHT)
        .key("name", SDLK_DOWN)
        .key("name", SDLK_RETURN)
        .key("continue", SDLK_RIGHT, 30)   // no more: the game is over
        .key("hiscores", SDLK_RETURN, 40);
    exitFromTitle(s);
}

// Each pause-menu item chosen once: a click selects it, the action key confirms.
void pauseItems(Script& s, Autopilot& pilot)
{
    auto choose = [&](int item) {
        s.key("play", SDLK_RETURN, 8);
        if (item != PAUSE_BACK)   // selected already: a click on it would confirm it
            s.at("pause", [item] { clickAt(100, pauseTitle->h + 16 + 32 * item + 10); }, 10);
        s.key("pause", SDLK_LCTRL);
    };
    auto pickOnce = [&](const char* what) {
        s.at("play", [&] { pilot.picks = 1; }, 10)
            .then(what, [] { return on("play") && boardIdle() && movesUsed == 1; }, nullptr);
    };
    s.toTitle()
        .key("menu", SDLK_RETURN)
        .key("menu", SDLK_RETURN)
        .key("tutorial", SDLK_LCTRL, 30);
    pickOnce("a pick to undo");
    choose(PAUSE_UNDO);
    s.then("undone", [] { return on("play") && movesUsed == 0; }, nullptr);
    choose(PAUSE_BACK);
    pickOnce("a pick to restart from");
    choose(PAUSE_RESTART);
    s.then("restarted", [] { return on("play") && movesUsed == 0; }, nullptr);
    choose(PAUSE_AUTO_RESOLVE);
    s.then("next stage", [] { return on("play") && stageIndex() == 1 && !autoResolving; }, nullptr);
    choose(PAUSE_EXIT);
    exitFromTitle(s);
}

void easyPrepare()
{
    writeSmallTable(CHEAT_EASY);
    saveGame(levelCount - 3);
}

void easySkips(Script& s, Autopilot&)
{
    s.toTitle()
        .key("menu", SDLK_RETURN)   // CONTINUE
        .key("menu", SDLK_RETURN);
    for (int k = 3; k > 0; k--)
        s.then("a stage to skip", [k] { return on("play") && stageIndex() == levelCount - k && boardIdle(); },
               [] { typeKey(SDLK_x, KMOD_LSHIFT); });
    s.key("ending", SDLK_SPACE, 60)
        .key("name", SDLK_RETURN, 30)
        .key("hiscores", SDLK_RETURN, 40);
    exitFromTitle(s);
}

// Keys and clicks of a restless player for ten minutes of ticks, then the window closes.
void restless(Script& s, Autopilot&)
{
    static uint32_t seed = 12345;
    seed = 12345;
    const SDLKey keys[] = { SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_LCTRL, SDLK_LCTRL, SDLK_RETURN };
    s.watch([keys] {
        if (playerPolls() % 7 != 0 || (on("menu") && workflow == MENU_EXIT))
            return;
        seed = seed * 1103515245u + 12345u;
        uint32_t r = seed >> 16;
        if (r % 11 == 0)
            clickAt(int(r % 320), int((r / 320) % 240));
        else
            typeKey(keys[r % std::size(keys)]);
    });
    s.toTitle().then("ten minutes", [] { return playerPolls() > 36000; }, [] { pushQuit(); });
    s.limit = 40000;
}

void PrintTo(const SuiteRun& run, std::ostream* os)
{
    *os << run.name;
}

const SuiteRun suite[] = {
    { "first-game",  noFiles,         firstGame },
    { "game-over",   gameOverPrepare, gameOver },
    { "pause-menu",  noFiles,         pauseItems },
    { "easy-skips",  easyPrepare,     easySkips },
    { "restless",    noFiles,         restless },
};

// With ZESTREL_TRACE set, a line for each screen a recorded run enters: what to look at
// when a remade run no longer takes its steps.
void traceScreens()
{
    static std::string shown;
    if (shown == activeScreen)
        return;
    shown = activeScreen;
    fprintf(stderr, "poll %ld: %s, stage %d, moves %d, lives %d, score %d\n", playerPolls(), activeScreen,
            stageIndex(), movesUsed, lives, score);
}

bool onSdl12Compat()
{
    return SDL_Linked_Version()->patch >= 50;   // classic SDL 1.2 ended at 1.2.15
}

std::string suitePath(const char* name)
{
    return std::string(ZESTREL_SOURCE_DIR) + "/tests/replays/" + name + ".zrp";
}

RunResult recordRun(const SuiteRun& run, const std::string& path)
{
    return inFreshProcess([&] {
        ScratchFolder dir(std::string("replay_record_") + run.name);
        // The starting files, then the state a fresh program starts from.
        getConfigFolder();
        loadLevels();
        run.prepare();
        freeLevels();
        memset(hiscores, 0, sizeof hiscores);
        saved = 0;
        Autopilot pilot;
        Script s;
        s.watch([&] { pilot(); });
        if (getenv("ZESTREL_TRACE"))
            s.watch(traceScreens);
        run.script(s, pilot);
        RunResult r;
        r.status = runProgram(s, {"-record", path});
        r.finished = s.finished();
        if (!r.finished)
            fprintf(stderr, "%s: the script stopped at: %s\n", run.name, s.pending().c_str());
        return r;
    });
}

// Replays path headless; look runs at every poll, before the replay's own check.
RunResult replayRun(const std::string& path, std::function<void()> look = nullptr)
{
    return inFreshProcess([&] {
        ScratchFolder dir("replay_play");
        Script s;
        if (look)
            s.watch(look);
        s.limit = 1000000;
        RunResult r;
        r.status = runProgram(s, {"-verify", path});
        r.firstDifference = replayFirstDifference;
        r.pictureDifference = replayPictureDifference;
        r.ticks = replayTick;
        r.marked = markedPoll;
        return r;
    });
}

std::string scratchReplay(const char* name)
{
    return std::string(ZESTREL_BUILD_DIR) + "/" + name + ".zrp";
}

TEST(Replay, ARecordedRunPlaysBackToTheStateItEndedIn)
{
    std::string path = scratchReplay("replay_test_first_game");
    RunResult made = recordRun(suite[0], path);
    ASSERT_EQ(made.status, 0);
    ASSERT_TRUE(made.finished);
    RunResult played = replayRun(path);
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.firstDifference, -1);
    EXPECT_EQ(played.pictureDifference, -1);
    EXPECT_GT(played.ticks, 500u);
}

// A rule that changes (here: one point less, once, mid-game) is caught at the tick where
// it first shows.
TEST(Replay, AChangedRuleIsCaughtAtTheTickItFirstShows)
{
    std::string path = scratchReplay("replay_test_changed_rule");
    ASSERT_EQ(recordRun(suite[0], path).status, 0);
    RunResult played = replayRun(path, [] {
        if (markedPoll < 0 && on("play") && score > 0) {
            score -= 1;
            markedPoll = playerPolls();
        }
    });
    EXPECT_EQ(played.status, 2);
    ASSERT_GT(played.marked, 0);
    EXPECT_EQ(played.firstDifference, played.marked);
}

// The recorded games in tests/replays, made by the scripted players above (remake them
// with ZESTREL_REMAKE_REPLAYS=1 after a change of the rules, the levels or the pictures).
class ReplaySuite : public testing::TestWithParam<SuiteRun> {};

TEST_P(ReplaySuite, PlaysToItsRecordedEnd)
{
    const SuiteRun& run = GetParam();
    std::string path = suitePath(run.name);
    if (getenv("ZESTREL_REMAKE_REPLAYS")) {
        RunResult made = recordRun(run, path);
        ASSERT_EQ(made.status, 0);
        ASSERT_TRUE(made.finished) << run.name;
    }
    RunResult played = replayRun(path);
    EXPECT_EQ(played.status, 0) << run.name;
    EXPECT_EQ(played.firstDifference, -1) << run.name << ": the run departs at this tick";
    // The picture hashes are of classic SDL 1.2's pixels: sdl12-compat's blits round some
    // blended pixels one step apart, which no player sees, so there only the states count.
    if (!onSdl12Compat()) {
        EXPECT_EQ(played.pictureDifference, -1) << run.name << ": the picture differs at this tick";
    }
}

INSTANTIATE_TEST_SUITE_P(Games, ReplaySuite, testing::ValuesIn(suite),
                         [](const testing::TestParamInfo<SuiteRun>& param) {
                             std::string n = param.param.name;
                             for (char& c : n)
                                 if (c == '-')
                                     c = '_';
                             return n;
                         });

}  // namespace
