// The listening aid's command line: help on request, usage and status 2 on bad use.
#include "support/command.h"
#include "support/harness.h"

#include <gtest/gtest.h>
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

}  // namespace
