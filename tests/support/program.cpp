/*
 * Runs the whole game under a scripted player and gives access to the files it leaves behind. The
 * builder calls append steps to one list; during the run the script is called at every input poll,
 * where it runs its watchers, checks its limit and takes at most one step. runProgram resets the
 * globals an earlier run may have changed before it enters gameMain.
 */
#include "support/program.h"

#include "app/screens.h"
#include "app/startup.h"
#include "game/gameloop.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "support/harness.h"
#include "support/player.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

bool on(const char* page)
{
    return activeScreen && strcmp(activeScreen, page) == 0;
}

Script& Script::then(std::string what, std::function<bool()> ready, std::function<void()> act,
                     std::function<void()> nudge)
{
    steps.push_back({std::move(what), std::move(ready), std::move(act), std::move(nudge)});
    return *this;
}

Script& Script::at(const char* page, std::function<void()> act, int settle)
{
    // The settling count starts when the screen is first seen by this step.
    auto seen = std::make_shared<long>(-1);
    // Copied into a string because the condition runs long after this call returns.
    std::string name = page;
    return then("on " + name, [seen, name, settle] {
        // Leaving the page resets the count, so the settling polls must pass in one unbroken stay.
        if (!on(name.c_str())) {
            *seen = -1;
            return false;
        }
        if (*seen < 0)
            *seen = playerPolls();
        // A page first seen on poll 40 with settle 4 is ready on poll 44.
        return playerPolls() - *seen >= settle;
    }, std::move(act));
}

Script& Script::key(const char* page, SDLKey sym, int settle)
{
    return at(page, [sym] { typeKey(sym); }, settle);
}

Script& Script::click(const char* page, int x, int y, int settle)
{
    return at(page, [x, y] { clickAt(x, y); }, settle);
}

Script& Script::toTitle()
{
    return then("reach the title menu", [] { return on("menu"); }, nullptr,
                [] { typeKey(SDLKey(JUMP_KEY)); });   // the action key, whatever it is now
}

Script& Script::watch(std::function<void()> look)
{
    watchers.push_back(std::move(look));
    return *this;
}

void Script::operator()(uint32_t)
{
    for (auto& look : watchers)
        look();
    long now = playerPolls();
    // Past the limit a close request goes out at every poll and no step is taken any more, so
    // pending() still names the one that was stuck.
    if (now > limit) {
        pushQuit();   // a stuck script still ends the program
        return;
    }
    if (next >= steps.size())
        return;
    ScriptStep& step = steps[next];
    // After an act on poll 10 with gap 3, the next step is first tested on poll 13. lastAct starts
    // far below zero so that the first step is not held back.
    if (now - lastAct < gap)
        return;
    if (!step.ready()) {
        if (waitingSince < 0)
            waitingSince = now;
        // The first unready poll counts as 0, so the nudge comes on the 20th waiting poll and
        // every 20 after it.
        if (step.nudge && (now - waitingSince) % 20 == 19)
            step.nudge();
        return;
    }
    waitingSince = -1;
    if (step.act)
        step.act();
    lastAct = now;
    next++;
    if (next == steps.size())
        pollsAtFinish = now;
}

std::string Script::pending() const
{
    return next < steps.size() ? "step " + std::to_string(next) + ": " + steps[next].what : "(all steps taken)";
}

ScratchFolder::ScratchFolder(const std::string& name) : dir(name)
{
    for (const char* f : {"data/gfx.qma", "data/music.qma", "data/sound.qma", "data/levels.bin", "test.bin"})
        dir.linkFromRun(f);
}

bool ScratchFolder::exists(const std::string& file) const
{
    struct stat st;
    // stat follows links, so a link whose target is gone counts as missing.
    return stat(path(file).c_str(), &st) == 0;
}

std::string ScratchFolder::read(const std::string& file) const
{
    std::ifstream in(path(file), std::ios::binary);
    std::ostringstream text;
    // A missing file reads as an empty string; exists() tells the two apart.
    text << in.rdbuf();
    return text.str();
}

void ScratchFolder::remove(const std::string& file) const
{
    ::remove(path(file).c_str());
}

Script& toOptions(Script& script)
{
    return script.toTitle()
        .key("menu", SDLK_LEFT)
        .key("menu", SDLK_UP)
        .key("menu", SDLK_RETURN);
}

int runProgram(Script& script, const std::vector<std::string>& switches)
{
    useDummyDrivers();
    fs = 0;
    ScalingMethod = 0;
    bpp = 16;
    lastKey = lastKeyTyped = 0;
    waitForRelease = 0;
    _mus_volume_100_ = 100;   // the built-in volumes, as in a fresh process
    _sfx_volume_100_ = 15;
    activeScreen = "";
    currentScreen = 0;   // the splash screens run again in every run
    std::vector<std::string> words = {"zestrel"};
    words.insert(words.end(), switches.begin(), switches.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    // argv points into the strings of words, which must not change from here on.
    argv.push_back(nullptr);
    // Passed by reference, so the caller can ask its own script for finished() and pending()
    // afterwards; a copy would keep the progress to itself.
    startPlayer(std::ref(script));
    int status = gameMain(int(words.size()), argv.data());
    stopPlayer();
    return status;
}
