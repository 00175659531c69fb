#pragma once
// asplayer -- running part of a test as an ordinary player. Root passes every permission
// check, so a file of mode 000 or a folder the player may not write means nothing to a
// test run as root: the body then runs in a forked child that has taken the uid and gid
// of "nobody" first. Run as anyone else, the child keeps its own ids.
#include "store/childcomplaint.h"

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
    return complaintOfChild([&]() -> std::string {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(playerGid()) != 0 || setuid(playerUid()) != 0))
            return "cannot become the player";
        if (prctl(PR_SET_DUMPABLE, 1) != 0)   // a changed uid makes /proc/self root's
            return "cannot own /proc/self";
        return body();
    }, "the child did not finish");
}
