#pragma once
// diskfile -- opening the files the game reads (archives, level files, configuration,
// hiscores, saved game). A FIFO or a device in a file's place must never hang the game
// in open(), so files are opened without blocking, and only a regular file is read:
// anything else counts as a file that cannot be read.
#include <cstdio>

// Why openForReading gave no stream.
enum { DISK_OK = 0, DISK_MISSING = 1, DISK_NOT_REGULAR = 2, DISK_UNREADABLE = 3 };

// Opens path for reading as fopen(path, "rb") would, when it leads to a regular file.
// Null otherwise, with the reason in *why when why is not null: DISK_MISSING only when
// nothing of that name exists (a link to nothing included), DISK_NOT_REGULAR for a
// folder, FIFO, socket or device, DISK_UNREADABLE for any other failure (errno tells).
FILE* openForReading(const char* path, int* why);
