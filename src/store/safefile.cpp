#include "store/safefile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t PID_DIGITS_MAX = 10;   // the most a process id has in decimal
constexpr char TEMPORARY_END[] = ".tmp";
constexpr int LINK_HOPS_MAX = 40;       // as the kernel's own limit, past which a chain is a loop
constexpr int LOCK_TRIES = 300;         // 3 s of 10 ms waits for another copy's turn
constexpr long LOCK_WAIT_NS = 10000000;
constexpr char NOT_REGULAR[] = "it is not a regular file, so it is left as it is";

// The length of path's folder part with its slash, 0 for a bare name.
size_t folderLength(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? size_t(slash - path) + 1 : 0;
}

// The folder of path, with its slash ("/" stays the root), or "." for a bare name;
// path is shorter than SAFE_PATH_MAX.
void folderOf(const char* path, char folder[SAFE_PATH_MAX])
{
    size_t length = folderLength(path);
    if (length == 0) {
        strcpy(folder, ".");
        return;
    }
    memcpy(folder, path, length);
    folder[length] = '\0';
}

// The file a save replaces: the one path leads to through any symbolic links, so that a
// link stays a link and the new file goes into the folder of the old one. A link's text
// is taken relative to the link's own folder, and the path is never made absolute. The
// chain ends at the first name that is not a link, or that names nothing yet (the file to
// create). 0, or -1 with errno set.
int resolveTarget(const char* path, char target[SAFE_PATH_MAX])
{
    if (snprintf(target, SAFE_PATH_MAX, "%s", path) >= SAFE_PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    for (int hop = 0; hop < LINK_HOPS_MAX; hop++) {
        struct stat st;
        if (lstat(target, &st) != 0)
            return errno == ENOENT ? 0 : -1;
        if (!S_ISLNK(st.st_mode))
            return 0;
        char text[SAFE_PATH_MAX];
        ssize_t n = readlink(target, text, sizeof text);
        if (n < 0)
            return -1;
        if (size_t(n) >= sizeof text) {
            errno = ENAMETOOLONG;
            return -1;
        }
        text[n] = '\0';
        size_t keep = text[0] == '/' ? 0 : folderLength(target);
        if (keep + size_t(n) >= SAFE_PATH_MAX) {
            errno = ENAMETOOLONG;
            return -1;
        }
        memcpy(target + keep, text, size_t(n) + 1);
    }
    errno = ELOOP;
    return -1;
}

// The process id in name when it is "<file>.<digits>.tmp" for the file called base;
// 0 for any other name.
long temporaryOwner(const char* name, const char* base)
{
    size_t baseLength = strlen(base), length = strlen(name), endLength = strlen(TEMPORARY_END);
    if (length <= baseLength + 1 + endLength || strncmp(name, base, baseLength) != 0 || name[baseLength] != '.' ||
        strcmp(name + length - endLength, TEMPORARY_END) != 0)
        return 0;
    const char* digits = name + baseLength + 1;
    size_t count = length - baseLength - 1 - endLength;
    if (count > PID_DIGITS_MAX || digits[0] == '0' || strspn(digits, "0123456789") != count)
        return 0;
    long pid = strtol(digits, nullptr, 10);
    return pid <= INT_MAX ? pid : 0;
}

// A temporary file is left behind only by a save that never ended: its process is gone,
// or it is this one, which is not saving now. A running process of another id may be
// writing it (or may have reused the id: then the file goes at a later save).
bool ownerGone(long pid)
{
    if (pid == long(getpid()))
        return true;
    return kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Removes the stale temporary files of the file at path from its folder. Only names of
// the form "<file>.<digits>.tmp" of this very file are touched, and only plain entries
// (unlink leaves a folder alone).
void removeStaleTemporaries(const char* path)
{
    char folder[SAFE_PATH_MAX];
    folderOf(path, folder);
    const char* base = path + folderLength(path);
    if (*base == '\0')
        return;
    DIR* dir = opendir(folder);
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        long pid = temporaryOwner(entry->d_name, base);
        if (pid > 0 && ownerGone(pid))
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

// Makes the rename itself durable: the folder's entry is flushed as well. Best effort,
// since some file systems refuse to sync a folder; the file is already whole either way.
void syncFolderOf(const char* path)
{
    char folder[SAFE_PATH_MAX];
    folderOf(path, folder);
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// All size bytes at offset at; 0, or -1 with errno set (a full disk shows here).
int writeAll(int fd, const void* data, size_t size, off_t at)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = pwrite(fd, bytes, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return -1;
        }
        bytes += n;
        size -= size_t(n);
        at += n;
    }
    return 0;
}

// The folder takes no new file, or no rename over a file of another owner (a sticky
// folder): what writing in place gets round.
bool refusedByFolder(int error)
{
    return error == EACCES || error == EPERM;
}

// The file's own bytes replaced from the start and cut to the new length. The file keeps
// its inode, mode and owner. Null, or the reason it failed.
const char* writeInPlace(const char* target, const void* data, size_t size)
{
    int fd = open(target, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return strerror(errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return NOT_REGULAR;
    }
    int failed = writeAll(fd, data, size, 0) != 0 || ftruncate(fd, off_t(size)) != 0 || fsync(fd) != 0;
    int error = errno;
    if (close(fd) != 0 && !failed) {
        failed = 1;
        error = errno;
    }
    return failed ? strerror(error) : nullptr;
}

// The old file's group where the player may give it (a member of it), then its mode:
// a shared table stays writable by all who share it, a private one private.
void keepModeAndGroup(int fd, const struct stat& old)
{
    if (fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // Not a member of that group: the file takes the player's own.
    }
    fchmod(fd, old.st_mode & 07777);
}

// Replaces the regular file (or nothing) at target, a path that is not a link. Null, or
// the reason it failed.
const char* replaceTarget(const char* target, const void* data, size_t size)
{
    struct stat old;
    bool exists = lstat(target, &old) == 0;
    if (!exists && errno != ENOENT)
        return strerror(errno);
    if (exists && !S_ISREG(old.st_mode))
        return NOT_REGULAR;
    removeStaleTemporaries(target);
    char temporary[SAFE_PATH_MAX + 32];
    int n = snprintf(temporary, sizeof temporary, "%s.%ld.tmp", target, long(getpid()));
    if (n < 0 || size_t(n) >= sizeof temporary)
        return strerror(ENAMETOOLONG);
    int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        int error = errno;
        if (exists && refusedByFolder(error))
            return writeInPlace(target, data, size);
        return strerror(error);
    }
    if (exists)
        keepModeAndGroup(fd, old);
    // fsync makes sure the bytes are on the disk before the name points at them.
    int failed = writeAll(fd, data, size, 0) != 0 || fsync(fd) != 0;
    int error = errno;
    if (close(fd) != 0 && !failed) {
        failed = 1;
        error = errno;
    }
    if (!failed && rename(temporary, target) != 0) {
        failed = 1;
        error = errno;
    }
    if (failed) {
        unlink(temporary);
        if (exists && refusedByFolder(error))
            return writeInPlace(target, data, size);
        return strerror(error);
    }
    syncFolderOf(target);
    return nullptr;
}

// The name to show for a path composed as "./<folder>/<name>" ("././/hiscores.dat" for
// the working folder): without the leading "./"s and the slashes after them.
const char* shownName(const char* path)
{
    while (path[0] == '.' && path[1] == '/' && path[2] != '\0') {
        path += 2;
        while (path[0] == '/' && path[1] != '\0')
            path++;
    }
    return path;
}

}  // namespace

void reportFailedSave(const char* path, const char* reason)
{
    fprintf(stderr, "zestrel: cannot save %s: %s\n", path ? shownName(path) : "a file", reason);
}

FILE* beginSafeWrite(SafeFile* safe, const char* path)
{
    safe->file = nullptr;
    safe->bytes = nullptr;
    safe->size = 0;
    if (!path || snprintf(safe->path, sizeof safe->path, "%s", path) >= int(sizeof safe->path)) {
        reportFailedSave(nullptr, "its path is too long");
        return nullptr;
    }
    safe->file = open_memstream(&safe->bytes, &safe->size);
    if (!safe->file)
        reportFailedSave(safe->path, strerror(errno));
    return safe->file;
}

int endSafeWrite(SafeFile* safe)
{
    if (!safe->file)
        return -1;
    int failed = ferror(safe->file) != 0;
    if (fclose(safe->file) != 0)
        failed = 1;
    safe->file = nullptr;
    int result = -1;
    if (failed)
        reportFailedSave(safe->path, "out of memory");
    else
        result = writeFileSafely(safe->path, safe->bytes, safe->size);
    free(safe->bytes);
    safe->bytes = nullptr;
    return result;
}

int writeFileSafely(const char* path, const void* data, size_t size)
{
    if (!path) {
        reportFailedSave(nullptr, "its path is too long");
        return -1;
    }
    char target[SAFE_PATH_MAX];
    const char* reason = resolveTarget(path, target) == 0 ? replaceTarget(target, data, size) : strerror(errno);
    if (!reason)
        return 0;
    reportFailedSave(path, reason);
    return -1;
}

int lockSaves(const char* path)
{
    char target[SAFE_PATH_MAX], folder[SAFE_PATH_MAX];
    if (!path || resolveTarget(path, target) != 0)
        return -1;
    folderOf(target, folder);
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    for (int attempt = 0; attempt < LOCK_TRIES; attempt++) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        timespec wait = { 0, LOCK_WAIT_NS };
        nanosleep(&wait, nullptr);
    }
    close(fd);
    return -1;
}

void unlockSaves(int lock)
{
    if (lock >= 0)
        close(lock);
}
