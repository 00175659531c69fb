#include "store/safefile.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Makes the rename itself durable: the folder's entry is flushed as well. Best effort,
// since some file systems refuse to sync a folder; the file is already whole either way.
void syncFolderOf(const char* path)
{
    char folder[SAFE_PATH_MAX];
    const char* slash = strrchr(path, '/');
    if (slash) {
        size_t length = size_t(slash - path) + 1;   // keep the slash: "/" stays the root
        memcpy(folder, path, length);
        folder[length] = '\0';
    } else {
        strcpy(folder, ".");
    }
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
    if (!path)
        return nullptr;
    int n = snprintf(safe->path, sizeof safe->path, "%s", path);
    if (n < 0 || size_t(n) >= sizeof safe->path)
        return nullptr;
    n = snprintf(safe->temporary, sizeof safe->temporary, "%s.%ld.tmp", safe->path, long(getpid()));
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
