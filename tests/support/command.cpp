/*
 * Runs a shell command line through a pipe and gathers its output and exit status; the build-tool
 * call only composes a line and passes it on.
 */
#include "support/command.h"

#include <cstdio>
#include <sys/wait.h>

std::string runCommand(const std::string& line, int* status)
{
    FILE* pipe = popen(line.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while (pipe && (n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    // If popen fails the read loop is skipped and raw stays -1, which does not count as a normal
    // exit.
    int raw = pipe ? pclose(pipe) : -1;
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

std::string runBuildTool(const std::string& tool, const std::string& args, int* status, bool withErrors)
{
    std::string line = std::string(ZESTREL_BUILD_DIR) + "/" + tool + " " + args;
    return runCommand(line + (withErrors ? " 2>&1" : " 2>/dev/null"), status);
}
