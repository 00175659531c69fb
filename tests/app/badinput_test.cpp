// Bad input from the command line and the environment: the built game, run as a
// separate process on the dummy drivers, either prints a clear message and exits, or
// starts normally and closes on SIGTERM (which SDL turns into a close request). It
// never dies of a signal.
#include "support/harness.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fsys = std::filesystem;

namespace {

struct Outcome {
    bool exited = false;   // ended by itself, not by a signal
    int status = -1;
    std::string out, err;
};

std::string readAll(int fd)
{
    std::string text;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, size_t(n));
    close(fd);
    return text;
}

enum Folder { RUN_FOLDER, GONE_FOLDER, EMPTY_FOLDER, READONLY_FOLDER };

// Runs the game with args in the chosen working folder. With closeAfterMs > 0 it is
// sent SIGTERM after that long; it is killed only if it has not ended 10 s later.
Outcome runGame(const std::vector<std::string>& args, Folder folder, const char* home, int closeAfterMs)
{
    std::string scratch = scratchPath("badinput");
    fsys::remove_all(scratch);
    fsys::create_directories(scratch);
    if (folder == READONLY_FOLDER) {
        fsys::create_directories(scratch + "/data");
        for (const char* f : {"data/gfx.qma", "data/music.qma", "data/sound.qma", "data/levels.bin"})
            fsys::copy_file(std::string(ZESTREL_RUN_DIR) + "/" + f, scratch + "/" + f);
        chmod((scratch + "/data").c_str(), 0555);
        chmod(scratch.c_str(), 0555);
    }
    std::string game = std::string(ZESTREL_RUN_DIR) + "/zestrel";

    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        abort();
    pid_t child = fork();
    if (child == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        useDummyDrivers();
        if (home)
            setenv("HOME", home, 1);
        else
            unsetenv("HOME");
        const std::string dir = folder == RUN_FOLDER ? std::string(ZESTREL_RUN_DIR) : scratch;
        if (chdir(dir.c_str()) != 0)
            _exit(120);
        if (folder == GONE_FOLDER && rmdir(dir.c_str()) != 0)
            _exit(121);
        std::vector<char*> argv = {const_cast<char*>("zestrel")};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(game.c_str(), argv.data());
        _exit(122);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    if (closeAfterMs > 0) {
        usleep(useconds_t(closeAfterMs) * 1000);
        kill(child, SIGTERM);
    }
    // Reading to the end waits for the child to close its pipes, i.e. to end; a hung
    // child is killed by a watchdog so the test reports it instead of hanging.
    pid_t watchdog = fork();
    if (watchdog == 0) {
        sleep(10);
        kill(child, SIGKILL);
        _exit(0);
    }
    Outcome o;
    o.out = readAll(outPipe[0]);
    o.err = readAll(errPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    kill(watchdog, SIGKILL);
    waitpid(watchdog, nullptr, 0);
    o.exited = WIFEXITED(status);
    o.status = o.exited ? WEXITSTATUS(status) : -WTERMSIG(status);
    chmod(scratch.c_str(), 0755);
    chmod((scratch + "/data").c_str(), 0755);
    fsys::remove_all(scratch);
    return o;
}

const std::string longArgument(100000, 'x');   // near the kernel's limit for one argument

struct HelpCase {
    const char* name;
    std::vector<std::string> args;
};

class BadInputHelp : public ::testing::TestWithParam<HelpCase> {};

// -h prints the switches and exits 0 whatever came before it, with no window.
TEST_P(BadInputHelp, PrintsTheSwitchesAndExits)
{
    Outcome o = runGame(GetParam().args, RUN_FOLDER, "/nonexistent", 0);
    EXPECT_TRUE(o.exited) << o.err;
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("-h : help"), std::string::npos) << o.out;
    EXPECT_EQ(o.err, "");
}

const HelpCase helpCases[] = {
    {"Alone", {"-h"}},
    {"AfterUnknownSwitches", {"--fullscreen", "-W", "-wx", "", "-", "--", "-h"}},
    {"AfterAVeryLongArgument", {longArgument, "-h", "-fs"}},
    {"AfterBytesThatAreNoText", {"\xff\xfe\x01", "-x\x80", "-h"}},
};
INSTANTIATE_TEST_SUITE_P(Args, BadInputHelp, ::testing::ValuesIn(helpCases),
                         [](const auto& c) { return std::string(c.param.name); });

struct StartCase {
    const char* name;
    std::vector<std::string> args;
    Folder folder;
    const char* home;
};

class BadInputStart : public ::testing::TestWithParam<StartCase> {};

// The game starts as usual, and closes in its usual order on SIGTERM: exit status 0
// and nothing on standard error.
TEST_P(BadInputStart, StartsNormallyAndClosesOnRequest)
{
    const StartCase& c = GetParam();
    Outcome o = runGame(c.args, c.folder, c.home, 1500);
    EXPECT_TRUE(o.exited) << "ended by signal " << -o.status << "\n" << o.err;
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
}

const StartCase startCases[] = {
    {"UnknownSwitches", {"-W", "--help", "-t2", "-fullscreen", "-x3"}, RUN_FOLDER, "/tmp"},
    {"VeryLongArguments", {longArgument, longArgument, "-w"}, RUN_FOLDER, "/tmp"},
    {"NoHome", {}, RUN_FOLDER, nullptr},
    {"HomeThatDoesNotExist", {}, RUN_FOLDER, "/nonexistent/home"},
    {"ReadOnlyWorkingFolder", {}, READONLY_FOLDER, "/tmp"},
};
INSTANTIATE_TEST_SUITE_P(Env, BadInputStart, ::testing::ValuesIn(startCases),
                         [](const auto& c) { return std::string(c.param.name); });

struct RefusalCase {
    const char* name;
    Folder folder;
};

class BadInputRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Without its data the game cannot start: it names what is missing and exits 1.
TEST_P(BadInputRefusal, NamesWhatIsMissingAndExitsWithOne)
{
    Outcome o = runGame({"-w"}, GetParam().folder, "/tmp", 0);
    EXPECT_TRUE(o.exited) << "ended by signal " << -o.status << "\n" << o.err;
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("gfx"), std::string::npos) << o.err;
}

const RefusalCase refusalCases[] = {
    {"WorkingFolderRemoved", GONE_FOLDER},
    {"WorkingFolderWithoutData", EMPTY_FOLDER},
};
INSTANTIATE_TEST_SUITE_P(Folders, BadInputRefusal, ::testing::ValuesIn(refusalCases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
