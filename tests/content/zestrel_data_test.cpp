// The data generator's command line: help on request, usage and status 2 on bad use.
#include "support/command.h"
#include "support/harness.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Runs zestrel-data; its standard output and error, and its exit status in status.
std::string runData(const std::string& args, int* status)
{
    return runBuildTool("zestrel-data", args, status);
}

TEST(DataTool, HelpAndBadArguments)
{
    TempWorkDir dir("zestrel_data_args");   // a switch taken for a folder would land here
    struct Case {
        const char* args;
        int status;
    } cases[] = {
        {"--help", 0},
        {"-h", 0},
        {"", 2},
        {"--bogus", 2},
        {"-x", 2},
        {"a b", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        int status = -1;
        std::string out = runData(c.args, &status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(out, "usage: zestrel-data RUNDIR\n");
    }
}

}  // namespace
