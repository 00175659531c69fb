#pragma once
// asplayer -- running part of a test as an ordinary player. Root passes every permission
// check, so a file of mode 000 or a folder the player may not write means nothing to a
// test run as root: the body then runs in a forked child that has taken the uid and gid
// of "nobody" first. Run as anyone else, the child keeps its own ids.
#include <functional>
#include <grp.h>
#include <sys/prctl.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

constexpr uid_t NOBODY_ID = 65534;

inline uid_t playerUid()
{
    return geteuid() == 0 ? NOBODY_ID : geteuid();
}

inline gid_t playerGid()
{
    return geteuid() == 0 ? gid_t(NOBODY_ID) : getegid();
}

// Runs body in a child as the player. body returns "" when all went well, else what went
// wrong; the result is that, or what stopped the child.
inline std::string complaintAsPlayer(const std::function<std::string()>& body)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string complaint;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(playerGid()) != 0 || setuid(playerUid()) != 0))
            complaint = "cannot become the player";
        else if (prctl(PR_SET_DUMPABLE, 1) != 0)   // a changed uid makes /proc/self root's
            complaint = "cannot own /proc/self";
        else
            complaint = body();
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
        return "the child did not finish";
    return complaint;
}
