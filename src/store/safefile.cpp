#include "store/safefile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t PID_DIGITS_MAX = 10;   // the most a process id has in decimal
constexpr char TEMPORARY_END[] = ".tmp";

// The folder of path, with its slash ("/" stays the root), or "." for a bare name;
// path is at most SAFE_PATH_MAX long.
void folderOf(const char* path, char folder[SAFE_PATH_MAX])
{
    const char* slash = strrchr(path, '/');
    if (slash) {
        size_t length = size_t(slash - path) + 1;
        memcpy(folder, path, length);
        folder[length] = '\0';
    } else {
        strcpy(folder, ".");
    }
}

// The file a save replaces: the one path leads to through any symbolic links, so that a
// link stays a link and the new file is renamed into the folder of the old one. A path
// that leads to nothing yet stays as it is. 0, or -1 when the result is too long.
int resolveTarget(const char* path, char* target, size_t size)
{
    char resolved[PATH_MAX];
    const char* chosen = realpath(path, resolved) ? resolved : path;
    int n = snprintf(target, size, "%s", chosen);
    return n < 0 || size_t(n) >= size ? -1 : 0;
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
    const char* slash = strrchr(path, '/');
    const char* base = slash ? slash + 1 : path;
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
    int fd = open(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

}  // namespace

FILE* beginSafeWrite(SafeFile* safe, const char* path)
{
    safe->file = nullptr;
    if (!path || resolveTarget(path, safe->path, sizeof safe->path) != 0)
        return nullptr;
    removeStaleTemporaries(safe->path);
    int n = snprintf(safe->temporary, sizeof safe->temporary, "%s.%ld.tmp", safe->path, long(getpid()));
    if (n < 0 || size_t(n) >= sizeof safe->temporary)
        return nullptr;
    safe->file = fopen(safe->temporary, "wb");
    return safe->file;
}

int endSafeWrite(SafeFile* safe)
{
    if (!safe->file)
        return -1;
    FILE* f = safe->file;
    safe->file = nullptr;
    // A short write (full disk, size limit) shows as an error on the stream or in the
    // flush; fsync makes sure the bytes are on the disk before the name points at them.
    int failed = ferror(f) || fflush(f) != 0 || fsync(fileno(f)) != 0;
    if (fclose(f) != 0)
        failed = 1;
    if (!failed && rename(safe->temporary, safe->path) != 0)
        failed = 1;
    if (failed) {
        remove(safe->temporary);
        return -1;
    }
    syncFolderOf(safe->path);
    return 0;
}

int writeFileSafely(const char* path, const void* data, size_t size)
{
    SafeFile safe;
    FILE* f = beginSafeWrite(&safe, path);
    if (!f)
        return -1;
    if (size > 0)
        fwrite(data, 1, size, f);
    return endSafeWrite(&safe);
}
