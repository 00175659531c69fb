#pragma once
// childcomplaint -- a piece of a test run in a forked child that says in words what went
// wrong ("" when all went well): the ids, limits and alarms it takes stay its own, and a
// child that hangs or dies shows as one that did not finish.
#include <functional>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// body's complaint, or unfinished when the child did not come to its end.
inline std::string complaintOfChild(const std::function<std::string()>& body, const char* unfinished)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string complaint = body();
        if (write(channel[1], complaint.data(), complaint.size()) < 0)
            _exit(2);
        _exit(0);
    }
    close(channel[1]);
    std::string complaint;
    char chunk[256];
    ssize_t n;
    while ((n = read(channel[0], chunk, sizeof chunk)) > 0)
        complaint.append(chunk, size_t(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return unfinished;
    return complaint;
}
