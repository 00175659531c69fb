// The listening aid's command line: help on request, usage and status 2 on bad use;
// on the built data, a loudness line for every tune and a margin for every effect.
#include "audio/music.h"
#include "audio/sound.h"
#include "support/command.h"
#include "support/harness.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// Runs zestrel-listen; its standard output and error, and its exit status in status.
std::string runListen(const std::string& args, int* status)
{
    return runBuildTool("zestrel-listen", args, status);
}

TEST(ListenTool, HelpAndBadArguments)
{
    struct Case {
        const char* args;
        int status;
    } cases[] = {
        {"--help", 0},
        {"-h", 0},
        {"", 2},
        {"--bogus", 2},
        {"out --bogus", 2},
        {"a b c", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        int status = -1;
        std::string out = runListen(c.args, &status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(out.rfind("usage: zestrel-listen OUTDIR [RUNDIR]", 0), 0u) << out;
    }
}

// The table a person masters the sound with: each tune's integrated loudness and true
// peak over one play, and each effect's margin over the loudest tune.
TEST(ListenTool, PrintsEveryTunesLoudnessAndEveryEffectsMargin)
{
    int status = -1;
    std::string out = runBuildTool("zestrel-listen", scratchPath("listen") + " " + ZESTREL_RUN_DIR, &status, false);
    ASSERT_EQ(status, 0) << out;
    std::istringstream lines(out);
    int tunes = 0, effects = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("loud ", 0) == 0) {
            EXPECT_NE(line.find(" LUFS"), std::string::npos) << line;
            EXPECT_NE(line.find(" dBTP"), std::string::npos) << line;
            EXPECT_NE(line.find(musix[tunes]), std::string::npos) << line;
            tunes++;
        } else if (line.rfind("mix ", 0) == 0) {
            EXPECT_NE(line.find(snd_name[effects]), std::string::npos) << line;
            EXPECT_NE(line.find("over the music median"), std::string::npos) << line;
            effects++;
        }
    }
    EXPECT_EQ(tunes, MUSIC_COUNT);
    EXPECT_EQ(effects, SFX_COUNT);
}

}  // namespace
