#pragma once
// crashwrite -- interrupting the game's file writes from the outside, to show that a
// crash at any moment leaves a readable file. Each write runs in a forked child that is
// either stopped by the file size limit at a chosen byte or killed with SIGKILL after a
// chosen delay. The child never returns into the test: it leaves with _exit.
#include "store/childcomplaint.h"

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs write in a child whose files may grow to at most limit bytes and that dies of
// SIGXFSZ on the first byte past it: a crash in the middle of the write. Returns the
// wait status; a child that finished exits with 0 when write returned 0, else 1.
inline int crashAtSizeLimit(const std::function<int()>& write, rlim_t limit)
{
    pid_t child = fork();
    if (child == 0) {
        rlimit none = { 0, 0 };
        setrlimit(RLIMIT_CORE, &none);
        rlimit size = { limit, limit };
        setrlimit(RLIMIT_FSIZE, &size);
        signal(SIGXFSZ, SIG_DFL);
        _exit(write() == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// The limits at which a file of size bytes is cut by crashAtSizeLimit: every byte of
// the first few, then spread evenly, and the last.
inline std::vector<rlim_t> crashPoints(rlim_t size)
{
    std::vector<rlim_t> points;
    for (rlim_t limit = 0; limit < size; limit += limit < 8 ? 1 : size / 24 + 1)
        points.push_back(limit);
    if (size > 0 && points.back() != size - 1)
        points.push_back(size - 1);
    return points;
}

// Runs attempt(limit) for limit = 0, 1, ... count - 1 in one child, each with the file
// size limit at that many bytes and SIGXFSZ ignored, so the write sees EFBIG (a full
// disk). attempt returns "" when all went well, else what went wrong. Returns "" when
// every attempt went well, else the first complaint.
inline std::string complaintUnderSizeLimits(const std::function<std::string(rlim_t)>& attempt, rlim_t count)
{
    return complaintOfChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit size;
        getrlimit(RLIMIT_FSIZE, &size);
        std::string complaint;
        for (rlim_t limit = 0; limit < count && complaint.empty(); limit++) {
            size.rlim_cur = limit;
            setrlimit(RLIMIT_FSIZE, &size);
            complaint = attempt(limit);
            if (!complaint.empty())
                complaint = "limit " + std::to_string(limit) + ": " + complaint;
        }
        return complaint;
    }, "the child did not finish");
}

// Runs write(0), write(1), write(2), ... in a child, one whole file write each, and
// kills it with SIGKILL after delayMicros: somewhere inside some write.
inline void killDuringWrites(const std::function<void(int)>& write, int delayMicros)
{
    pid_t child = fork();
    if (child == 0) {
        for (int i = 0;; i++)
            write(i);
    }
    usleep(useconds_t(delayMicros));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
}

// The number of entries in the working directory whose name ends in ".tmp".
inline int countTemporaryFiles()
{
    int count = 0;
    DIR* dir = opendir(".");
    if (!dir)
        return -1;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
            count++;
    }
    closedir(dir);
    return count;
}
