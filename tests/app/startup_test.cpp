#include "app/fpshelper.h"
#include "app/screens.h"
#include "app/startup.h"
#include "game/board.h"
#include "app/sysclock.h"
#include "audio/sound.h"
#include "content/writers/qma_writer.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "support/harness.h"
#include "support/player.h"
#include "support/tempdir.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Holds the argument strings together with the pointer array made from them. The pointers lead
// into this object's own strings, so it must outlive the call that receives data(), and a copy
// would still point at the strings of its source.
struct Args {
    std::vector<std::string> words;
    std::vector<char*> argv;
    explicit Args(std::vector<std::string> w) : words(std::move(w))
    {
        // The program name takes slot 0 as in a real argv. For {"-fs"} the array becomes
        // "zestrel", "-fs", nullptr, and argc() gives 2, leaving out the closing null.
        argv.push_back(const_cast<char*>("zestrel"));
        // Pointers are taken only now that words has its final size; adding a string later could
        // move the others and leave argv dangling.
        for (std::string& s : words)
            argv.push_back(s.data());
        argv.push_back(nullptr);
    }
    int argc() const { return int(argv.size()) - 1; }
    char** data() { return argv.data(); }
};

TEST(CommandLine, SwitchesSetTheDisplaySettingsInOrder)
{
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int fs, scaling, zoom, bpp, test;
    };
    const Case cases[] = {
        {"defaults",                   {},                     0, 0, 0, 16, 0},
        {"full screen always zooms",   {"-fs"},                1, 1, 0, 16, 0},
        {"-x1 after -fs still zooms",  {"-fs", "-x1"},         1, 1, 0, 16, 0},
        {"-fs keeps Scale2X",          {"-fs", "-s2x"},        1, 2, 0, 16, 0},
        {"-w after -fs",               {"-fs", "-w"},          0, 0, 0, 16, 0},
        {"-fs after -w",               {"-w", "-fs"},          1, 1, 0, 16, 0},
        {"-t then -fs",                {"-t", "-fs"},          1, 1, 0, 16, 1},
        {"-fs then -t",                {"-fs", "-t"},          0, 0, 0, 16, 1},
        {"scalers, last wins",         {"-sl2", "-bl2"},       0, 4, 0, 16, 0},
        {"-x2",                        {"-x2"},                0, 1, 0, 16, 0},
        {"24 then 16 bits",            {"-b24", "-b16"},       0, 0, 0, 16, 0},
        {"24 bits",                    {"-b24"},               0, 0, 0, 24, 0},
        {"-x3 alone zooms plainly",    {"-x3"},                0, 0, 3, 16, 0},
        {"-x3 then a method",          {"-x3", "-s2x"},        0, 2, 3, 16, 0},
        {"a method then -x4",          {"-bl2", "-x4"},        0, 4, 4, 16, 0},
        {"-x4, methods, last wins",    {"-x4", "-bl2", "-sl2"}, 0, 3, 4, 16, 0},
        {"-x4 after -x3",              {"-x3", "-x4"},         0, 0, 4, 16, 0},
        {"-x2 undoes -x3",             {"-x3", "-s2x", "-x2"}, 0, 1, 0, 16, 0},
        {"-x1 undoes -x4",             {"-x4", "-x1"},         0, 0, 0, 16, 0},
        {"-x3 after -x1",              {"-x1", "-x3"},         0, 0, 3, 16, 0},
        {"-xd",                        {"-xd"},                0, 0, -1, 16, 0},
        {"-xd then a method",          {"-xd", "-sl2"},        0, 3, -1, 16, 0},
        {"-x2 undoes -xd",             {"-xd", "-x2"},         0, 1, 0, 16, 0},
        {"-x4 after -xd",              {"-xd", "-x4"},         0, 0, 4, 16, 0},
        {"-fd",                        {"-fd"},                2, 0, 0, 16, 0},
        {"-fd after -fs",              {"-fs", "-fd", "-s2x"}, 2, 2, 0, 16, 0},
        {"-fs after -fd",              {"-fd", "-fs"},         1, 1, 0, 16, 0},
        {"-w after -fd",               {"-fd", "-w"},          0, 0, 0, 16, 0},
        {"-t after -fd",               {"-fd", "-t"},          0, 0, 0, 16, 1},
        {"look-alikes are ignored",    {"-W", "-wx", "fs", "--fs", "-x5", "-X3", "-fD", "-t2"},
                                                               0, 0, 0, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs = 0;
        ScalingMethod = 0;
        zoomFactor = 0;
        bpp = 16;
        int testMode = 0;
        Args args(c.args);
        EXPECT_EQ(parseCommandLine(args.argc(), args.data(), &testMode), 0);
        EXPECT_EQ(fs, c.fs);
        EXPECT_EQ(ScalingMethod, c.scaling);
        EXPECT_EQ(zoomFactor, c.zoom);
        EXPECT_EQ(bpp, c.bpp);
        EXPECT_EQ(testMode, c.test);
    }
    fs = 0;
    ScalingMethod = 0;
    zoomFactor = 0;
}

TEST(CommandLine, LowPowerIsOnlyTurnedOnByItsSwitch)
{
    const struct {
        std::vector<std::string> args;
        int lowPower;
    } cases[] = {
        {{},                  0},
        {{"-lp"},             1},
        {{"-lp", "-w", "-x1"}, 1},
        {{"-LP", "-l", "lp"}, 0},
    };
    for (const auto& c : cases) {
        lowPower = 0;
        int testMode = 0;
        Args args(c.args);
        EXPECT_EQ(parseCommandLine(args.argc(), args.data(), &testMode), 0);
        EXPECT_EQ(lowPower, c.lowPower) << testing::PrintToString(c.args);
    }
    lowPower = 0;
}

TEST(CommandLine, HelpPrintsEveryLineAndExitsWithoutAWindow)
{
    const char* expected =
        "-w : window mode (not fullscreen)\n"
        "-fs : fullscreen (-x2 automatically added)\n"
        "-fd : fullscreen on the desktop's own resolution (largest whole zoom that fits)\n"
        "-x1 : no zoom\n"
        "-x2 : zoom with no antialiasing\n"
        "-x3 : 960x720 window (with -s2x, -sl2 or -bl2: Scale3X, Scanline, Bilinear)\n"
        "-x4 : 1280x960 window (with -s2x, -sl2 or -bl2: Scale2X twice, Scanline, Bilinear)\n"
        "-xd : the largest of these windows that fits the desktop, leaving room for its panels\n"
        "-s2x: zoom with Scale2X algorithm\n"
        "-sl2: zoom with Scanline algorithm\n"
        "-bl2: zoom with Bilinear algorithm\n"
        "-b16 : 16 bits video mode\n"
        "-b24 : 24 bits video mode (may be useful if fade in/fade out looks crappy)\n"
        "-lp : low power: sleep between frames (best on handhelds and laptops)\n"
        "-record FILE : record the whole run into FILE\n"
        "-replay FILE : play a recorded run back (any key ends it)\n"
        "-verify FILE : play a recorded run back as fast as it goes, and say if it ends the same\n"
        "-h : help\n";
    Args args({"-fs", "-b24", "-h", "-w"});
    testing::internal::CaptureStdout();
    EXPECT_EQ(gameMain(args.argc(), args.data()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(Volumes, PercentMapsToTheMixerScaleTruncated)
{
    EXPECT_EQ(mixerVolume(100), 128);
    // 15 % of 128 is 19.2, which becomes 19; the other rows divide evenly.
    EXPECT_EQ(mixerVolume(15), 19);
    EXPECT_EQ(mixerVolume(50), 64);
    EXPECT_EQ(mixerVolume(0), 0);
}

TEST(StartUpDeathTest, MissingGraphicsArchiveIsFatal)
{
    // The threadsafe style starts the test binary afresh for the child, which repeats this test
    // from its top up to the EXPECT_EXIT. The setup above that statement therefore runs in both
    // processes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempWorkDir dir("no-gfx");
    useDummyDrivers();
    Args args({});
    // The text is matched against what the child writes to stderr, and the exit code must be
    // exactly 1.
    EXPECT_EXIT(gameMain(args.argc(), args.data()), testing::ExitedWithCode(1),
                "Error loading gfx file: font");
}

TEST(StartUpDeathTest, UndecodablePictureIsDumpedAndFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempWorkDir dir("bad-picture");
    Bytes junk = {'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'};
    Bytes archive = buildQma({{"font.bmp", junk}});
    dir.write("data/gfx.qma", archive.data(), archive.size());
    useDummyDrivers();
    Args args({});
    EXPECT_EXIT(gameMain(args.argc(), args.data()), testing::ExitedWithCode(1),
                "Unable to load bitmap: font");
    // The child wrote this file and the parent reads it, so TempWorkDir has to give both processes
    // the same path for the same name.
    FILE* dump = fopen((dir.path() + "/fuu.xxx").c_str(), "rb");
    ASSERT_NE(dump, nullptr);
    // Zero filling ends the string after the nine bytes read, and the spare room would reveal a
    // dump longer than the junk.
    char got[16] = {};
    EXPECT_EQ(fread(got, 1, sizeof got, dump), junk.size());
    fclose(dump);
    EXPECT_EQ(std::string(got), "not a bmp");
}

// Bitmaps that SDL itself decodes badly, each found by fuzzing, are refused before SDL
// sees them, like any undecodable picture: the sanitizer build aborts on the first (an
// impossible allocation) and every build crashes on the other two otherwise.
TEST(StartUpDeathTest, BitmapsSdlWouldMisreadAreRefusedBeforeDecoding)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Builds a 54-byte header followed by the given number of filler bytes. Fields that are not
    // set below, from offset 34 on, keep the 0x5A filler. Nothing ties the pixel count to the
    // dimensions, so a header can promise far more than the file holds: the first case claims 252
    // by 53504 pixels with 16 bytes behind them.
    auto header = [](uint32_t infoSize, uint32_t w, uint32_t h, uint16_t depth, size_t pixels) {
        Bytes bmp(54 + pixels, 0x5A);
        // Stores a value low byte first, as BMP files do: 54 in four bytes becomes 36 00 00 00 in
        // hex.
        auto put = [&](int at, uint32_t v, int bytes) {
            for (int k = 0; k < bytes; k++)
                bmp[at + k] = uint8_t(v >> (8 * k));
        };
        bmp[0] = 'B';
        bmp[1] = 'M';
        put(2, uint32_t(bmp.size()), 4);
        put(6, 0, 4);
        put(10, 54, 4);
        put(14, infoSize, 4);
        put(18, w, 4);
        put(22, h, 4);
        put(26, 1, 2);
        put(28, depth, 2);
        put(30, 0, 4);
        return bmp;
    };
    const unsigned char cut[] = {0x42, 0x4d, 0x02, 0x00, 0xa6, 0x01, 0x07, 0x00, 0x00, 0x64, 0x13, 0x00,
                                 0x67, 0x61, 0x0c, 0x00, 0x00, 0x00, 0x00, 0x0b, 0x00, 0xa6, 0x01};
    struct Case {
        const char* what;
        Bytes bmp;
    };
    const Case cases[] = {
        {"an unknown header size with 53504 rows", header(0xFFFFD800u, 252, 53504, 24, 16)},
        {"a depth of 6147 bits a pixel",            header(40, 16, 13, 0x1803, 16 * 13 * 3)},
        {"a file cut inside its OS/2 header",       Bytes(cut, cut + sizeof cut)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempWorkDir dir("misread-picture");
        Bytes archive = buildQma({{"font.bmp", c.bmp}});
        dir.write("data/gfx.qma", archive.data(), archive.size());
        useDummyDrivers();
        Args args({});
        EXPECT_EXIT(gameMain(args.argc(), args.data()), testing::ExitedWithCode(1),
                    "Unable to load bitmap: font");
    }
}

// The whole program headless: start-up, the start-up screens driven by scripted keys,
// and the shut-down, on the virtual clock.
TEST(StartUp, RunsTheStartupScreensAndShutsDownCleanly)
{
    // The title menu writes the hiscores: keep them out of the run folder.
    TempWorkDir dir("startup_clean");
    for (const char* f : {"data/gfx.qma", "data/music.qma", "data/sound.qma", "data/levels.bin"})
        dir.linkFromRun(f);
    useDummyDrivers();
    // A finished run leaves currentScreen on the table's closing entry, so each full run has to
    // start again from the first screen.
    currentScreen = 0;
    runScript({
        {60000, keyDown(SDLK_LCTRL)},
        {60050, keyUp(SDLK_LCTRL)},    // ends the maker's splash once the logo rests
        {61000, keyDown(SDLK_SPACE)},
        {61050, keyUp(SDLK_SPACE)},    // any key ends the library notice
        {63000, quitEvent()},          // closing the window ends the title menu
    });
    Args args({});
    EXPECT_EQ(gameMain(args.argc(), args.data()), 0);
    stopScript();
    // A null name marks the end of the screen table, so this shows that every screen was passed.
    EXPECT_EQ(screens[currentScreen].name, nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // The pictures must be released and their pointers cleared as well, not just SDL shut down.
    EXPECT_EQ(logo, nullptr);
    EXPECT_EQ(backgrounds[3], nullptr);
}

// The screens after a close still get their init and shutdown, and the menu never opens.
TEST(StartUp, ClosingTheWindowWalksTheRestOfTheTableWithoutTheMenu)
{
    useDummyDrivers();
    currentScreen = 0;
    runScript({
        {60000, quitEvent()},
        {60010, keyDown(SDLK_RETURN)},
        {60020, keyUp(SDLK_RETURN)},
        {61000, keyDown(SDLK_LEFT)},
        {61010, keyUp(SDLK_LEFT)},
    });
    Args args({"-x2"});
    EXPECT_EQ(gameMain(args.argc(), args.data()), 0);
    stopScript();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(screens[currentScreen].name, nullptr);
    // "-x2" left the scaling at 1; later tests should find the defaults.
    fs = 0;
    ScalingMethod = 0;
}

// A close request during the start-up screens (SDL also raises one on SIGINT and SIGTERM)
// ends them at once, and the program shuts down in its usual order. The keys far later
// would end the screens the slow way.
TEST(StartUp, ClosingTheWindowEndsTheStartupScreensPromptly)
{
    useDummyDrivers();
    currentScreen = 0;
    const uint32_t start = 1000, quitAt = 2000;
    runScript({
        {quitAt, quitEvent()},
        {200000, keyDown(SDLK_LCTRL)},
        {200050, keyUp(SDLK_LCTRL)},
        {201000, keyDown(SDLK_SPACE)},
        {201050, keyUp(SDLK_SPACE)},
    }, start);
    Args args({});
    EXPECT_EQ(gameMain(args.argc(), args.data()), 0);
    // Read before stopScript ends the scripted run, and counted from the script's starting tick.
    uint32_t ended = sysTicks() - start;
    stopScript();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(screens[currentScreen].name, nullptr);
    // The limit of 2017 lies far below the first key at 200000, so a run that waited for the keys
    // would fail here.
    EXPECT_LE(ended, quitAt + 17);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(logo, nullptr);
}

// The audio device is the one part of start-up the game can do without: when it cannot be
// opened, start-up says so on standard error and the stage plays silently to its end.
TEST(StartUp, WithoutAnAudioDeviceTheStagePlaysSilently)
{
    TempWorkDir dir("startup_silent");
    for (const char* f : {"data/gfx.qma", "data/music.qma", "data/sound.qma", "data/levels.bin", "test.bin"})
        dir.linkFromRun(f);
    const struct {
        const char* driver;
        bool silent;
    } cases[] = {
        {"dummy",          false},
        {"no-such-device", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        useDummyDrivers();
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        int moved = 0;
        startPlayer([&](uint32_t) {
            if (playerPolls() == 5)
                typeKey(SDLK_LEFT);
            else if (playerPolls() == 6)
                moved = cursorX == 3;
            else if (playerPolls() == 20)
                pushQuit();
        });
        Args args({"-t"});
        testing::internal::CaptureStderr();
        int status = gameMain(args.argc(), args.data());
        std::string errors = testing::internal::GetCapturedStderr();
        stopPlayer();
        EXPECT_EQ(status, 0);
        EXPECT_EQ(moved, 1) << "the stage answers the keys";
        EXPECT_EQ(noAudioDevice, c.silent);
        EXPECT_EQ(errors.find("No audio device (") != std::string::npos, c.silent) << errors;
        EXPECT_EQ(errors.find("): playing without sound\n") != std::string::npos, c.silent) << errors;
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
    useDummyDrivers();
    noAudioDevice = false;
}

}  // namespace
