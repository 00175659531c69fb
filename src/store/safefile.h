#pragma once
// safefile -- replacing a file whole: the new contents go to a temporary file in the
// same folder, are flushed to the disk and then renamed over the old file. A crash, a
// kill or a full disk at any moment leaves either the old file or the new one, never a
// short one. Used by every file the game writes (configuration, hiscores, saved game).
//
// The temporary file is "<path>.<process id>.tmp", so two running copies of the game
// never write into the same one; it is removed when a write fails. One left behind by a
// crash is removed at the next save of the same file, once no process of its id runs
// (a running one may be another copy of the game in the middle of its own save). The
// new file keeps the old one's mode and, where the player may set it, its group.
//
// A path that is a symbolic link (a hiscore file shared by linking it into the player's
// folder) is written through: the temporary file goes beside the file the link leads to
// and is renamed over that, so the link stays a link. A link to nothing creates the file
// it names. Only a regular file is ever replaced: a link to a folder, a FIFO or a device,
// or such a thing in the file's own place, fails the save and is left as it is. Links are
// followed as they stand, never by making the path absolute, so a working folder of any
// depth saves like any other.
//
// When no temporary file can be made beside the file, or it cannot be renamed over it
// (a shared table in another player's folder, or in a sticky one), the file is written
// in place instead: the new bytes over the old ones from the start, then cut to length.
// That is the one write that a crash can leave half done.
//
// Every failed save says so once on standard error, with the file's name and the reason.
#include <cstddef>
#include <cstdio>

constexpr int SAFE_PATH_MAX = 4096;

struct SafeFile {
    FILE* file;                 // collects the new contents in memory, written by the caller
    char* bytes;                // what file collected, valid once it is closed
    size_t size;
    char path[SAFE_PATH_MAX];   // the path as given
};

// Starts collecting the new contents of path (it may point at fname_buf; it is copied).
// The stream to write them to, or null (reported) when the path is null or too long.
FILE* beginSafeWrite(SafeFile* safe, const char* path);
// Writes what was collected as the whole new contents of the path, as writeFileSafely.
// 0 when the new file is in place; -1 when anything failed.
int endSafeWrite(SafeFile* safe);
// Writes size bytes as the whole new contents of path. 0 when the new file is in place;
// -1 when anything failed, reported on standard error: the old file is then untouched,
// except after a failed write in place, and no temporary file is left.
int writeFileSafely(const char* path, const void* data, size_t size);

// Saves that read, change and write a shared file (the hiscores) hold this advisory lock
// around all three, so that two running copies take turns. It is flock's lock on the
// folder of the file that path leads to, and it waits for another copy's turn at most a
// few seconds (a copy stopped in the middle must not freeze this one). The lock's handle,
// or -1 when no lock could be had (the save then goes ahead without it).
int lockSaves(const char* path);
void unlockSaves(int lock);
// Reports a save that failed for a reason of the caller's own, in the same words.
void reportFailedSave(const char* path, const char* reason);
