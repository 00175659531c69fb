#pragma once
// stderrof -- what a piece of the game says on standard error, read through a pipe rather
// than a file, so that the file size limits of the full-disk cases do not cut it. Meant for
// the few lines of a report: more than a pipe holds would block.
#include "store/childcomplaint.h"

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

inline std::string stderrOf(const std::function<void()>& body)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "no pipe";
    fflush(stderr);
    int kept = dup(2);
    dup2(channel[1], 2);
    close(channel[1]);
    body();
    fflush(stderr);
    dup2(kept, 2);
    close(kept);
    fcntl(channel[0], F_SETFL, O_NONBLOCK);
    std::string said;
    char chunk[512];
    ssize_t n;
    while ((n = read(channel[0], chunk, sizeof chunk)) > 0)
        said.append(chunk, size_t(n));
    close(channel[0]);
    return said;
}

// Runs body in a forked child that is killed if it has not finished within seconds: a
// reader that blocks on a FIFO shows as a child that did not finish. body returns "" when
// all went well, else what went wrong; the result is that, or "it hung".
inline std::string complaintWithinSeconds(unsigned seconds, const std::function<std::string()>& body)
{
    return complaintOfChild([&] {
        alarm(seconds);
        return body();
    }, "it hung (or died)");
}
