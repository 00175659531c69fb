#pragma once
// safefile -- replacing a file whole: the new contents go to a temporary file in the
// same folder, are flushed to the disk and then renamed over the old file. A crash, a
// kill or a full disk at any moment leaves either the old file or the new one, never a
// short one. Used by every file the game writes (configuration, hiscores, saved game).
//
// The temporary file is "<path>.<process id>.tmp", so two running copies of the game
// never write into the same one; it is removed when a write fails. One left behind by a
// crash is removed at the next save of the same file, once no process of its id runs
// (a running one may be another copy of the game in the middle of its own save).
//
// A path that is a symbolic link (a hiscore file shared by linking it into the player's
// folder) is written through: the temporary file goes beside the file the link leads to
// and is renamed over that, so the link stays a link. A link to nothing is replaced by
// a plain file, as a missing file is created.
#include <cstddef>
#include <cstdio>

constexpr int SAFE_PATH_MAX = 1024;

struct SafeFile {
    FILE* file;                        // the temporary file, written by the caller
    char path[SAFE_PATH_MAX];          // the file being replaced, with any links resolved
    char temporary[SAFE_PATH_MAX + 32];
};

// Resolves path (it may point at fname_buf), removes stale temporary files of it and
// opens the temporary file for writing. The open stream, or null (nothing created) when
// the path is null, too long or the folder cannot take a new file.
FILE* beginSafeWrite(SafeFile* safe, const char* path);
// Flushes, syncs and closes the temporary file and renames it over the path.
// 0 when the new file is in place; -1 when anything failed (the old file is untouched
// and the temporary file removed).
int endSafeWrite(SafeFile* safe);
// Writes size bytes as the whole new contents of path, as above; 0 or -1.
int writeFileSafely(const char* path, const void* data, size_t size);
