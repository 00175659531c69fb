#include "assets/diskfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FILE* refuse(int* why, int reason)
{
    if (why)
        *why = reason;
    return nullptr;
}

int reasonOf(int error)
{
    return error == ENOENT ? DISK_MISSING : DISK_UNREADABLE;
}

}  // namespace

FILE* openForReading(const char* path, int* why)
{
    if (why)
        *why = DISK_OK;
    if (!path)
        return refuse(why, DISK_UNREADABLE);
    // A special file is refused before it is opened at all: opening a device can act on it.
    struct stat st;
    if (stat(path, &st) != 0)
        return refuse(why, reasonOf(errno));
    if (!S_ISREG(st.st_mode))
        return refuse(why, DISK_NOT_REGULAR);
    // What was looked at may be swapped before the open: the open itself never blocks,
    // and the open file is the one checked.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refuse(why, reasonOf(errno));
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int reason = S_ISREG(st.st_mode) ? DISK_UNREADABLE : DISK_NOT_REGULAR;
        close(fd);
        return refuse(why, reason);
    }
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        return refuse(why, DISK_UNREADABLE);
    }
    return file;
}
