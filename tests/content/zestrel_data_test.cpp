// The data generator's command line: help on request, usage and status 2 on bad use.
#include "support/harness.h"
#include "support/tempdir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

// Runs zestrel-data; its standard output and error, and its exit status in status.
std::string runData(const std::string& args, int* status)
{
    std::string cmd = std::string(ZESTREL_BUILD_DIR) + "/zestrel-data " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while (pipe && (n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    int raw = pipe ? pclose(pipe) : -1;
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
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
