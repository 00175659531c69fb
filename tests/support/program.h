#pragma once
// program -- the whole program, headless, in a scratch folder: gameMain with the given
// switches, driven through the real input path by a script of steps that wait for the
// game's state and then push events.
#include "support/tempdir.h"

#include <SDL.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The name of the screen loop now running ("menu", "options", "play", ...).
bool on(const char* page);

struct ScriptStep {
    std::string what;
    std::function<bool()> ready;     // the step waits for this
    std::function<void()> act;       // then runs once, at least `gap` polls after the last act
    std::function<void()> nudge;     // while waiting, every 20 polls (optional)
};

class Script {
public:
    // Every step waits until ready and then acts; act may be empty.
    Script& then(std::string what, std::function<bool()> ready, std::function<void()> act,
                 std::function<void()> nudge = nullptr);
    // Waits for the screen, then waits `settle` polls more, then acts.
    Script& at(const char* page, std::function<void()> act, int settle = 4);
    // Types a key / clicks once the screen shows (after a few polls of settling).
    Script& key(const char* page, SDLKey sym, int settle = 4);
    Script& click(const char* page, int x, int y, int settle = 4);
    // Passes the splash screens with the action key until the title menu shows.
    Script& toTitle();
    // Runs at every poll, before the steps.
    Script& watch(std::function<void()> look);

    void operator()(uint32_t tick);
    bool finished() const { return next == steps.size(); }
    // The first step not taken, for failure messages.
    std::string pending() const;
    long pollsAtFinish = -1;     // poll on which the last step acted

    int gap = 3;
    long limit = 60000;          // polls before the script gives up and closes the window

private:
    std::vector<ScriptStep> steps;
    std::vector<std::function<void()>> watchers;
    size_t next = 0;
    long lastAct = -1000;
    long waitingSince = -1;
};

// A scratch working folder with the game's data linked in; files the game writes
// (zestrel.cfg, hiscores.dat, savegame.dat) stay there across runs in the same test.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name);
    std::string path(const std::string& file) const { return dir.path() + "/" + file; }
    bool exists(const std::string& file) const;
    std::string read(const std::string& file) const;
    void write(const std::string& file, const std::string& bytes) const { dir.write(file, bytes); }
    void remove(const std::string& file) const;

private:
    TempWorkDir dir;
};

// Script steps that open the options page from the title menu (EXIT, up to OPTIONS, start).
Script& toOptions(Script& script);

// gameMain with the switches, the script as the player, in the current folder; the exit
// status. The input state left by an earlier run is cleared first.
int runProgram(Script& script, const std::vector<std::string>& switches = {});
