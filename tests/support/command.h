#pragma once
// command -- runs one of the build's command-line tools as a user would from a shell.
#include <string>

// Runs the shell command line; returns what it printed on standard output (and whatever
// the line itself redirects there) and puts its exit status in status, -1 when it did
// not exit normally.
std::string runCommand(const std::string& line, int* status);

// Runs the build's tool (e.g. "zestrel-levels") with args; standard error joins the
// output when withErrors is set, else it is dropped.
std::string runBuildTool(const std::string& tool, const std::string& args, int* status, bool withErrors = true);
