#pragma once
// winqma -- the three read-only asset archives and the lookup of named members.
//
// Archive file (all integers little-endian):
//   0   3        magic "QMA"
//   3   1        entry count minus one (0 = 1 entry, 255 = 256 entries)
//   4   44*count directory entries:
//                  0  32  member name "base.ext", NUL-padded (byte 31 read as NUL)
//                  32  4  offset of the packed data from the start of the file
//                  36  4  size after inflating
//                  40  4  packed size
// Each member is one zlib stream of packed-size bytes lying anywhere in the file.
#include <cstdint>
#include <cstdio>

constexpr int ARCHIVE_GFX = 0, ARCHIVE_MUSIC = 1, ARCHIVE_SOUND = 2;
constexpr int ARCHIVE_COUNT = 3;
constexpr int QMA_NAME_SIZE = 32;
constexpr int QMA_ENTRY_SIZE = 44;
constexpr int QMA_MAX_ENTRIES = 256;

struct QmaEntry {
    char name[QMA_NAME_SIZE];
    uint32_t offset;
    uint32_t size;
    uint32_t packedSize;
};

extern const char* const archives[ARCHIVE_COUNT];   // "gfx", "music", "sound"
extern FILE* qma_file[ARCHIVE_COUNT];               // open stream, or null
extern int qma_count[ARCHIVE_COUNT];                // directory entries, 0 until read
extern QmaEntry* qma_header[ARCHIVE_COUNT];         // directory, or null

// Opens and reads the headers of all three archives; failures are silent.
// Returns the header result of the last archive.
int openArchives();
// Opens archive i's file unless it is open already.
void openID(int i);
// 0 when archive i's directory is in memory (reading it if needed), 1 on failure.
int loadQMAHeader(int i);
// A new buffer (the caller frees it) with member "name.ext" of archive i inflated,
// its length stored through length; null when missing, truncated or damaged.
unsigned char* loadQMAFile(int i, const char* name, const char* ext, int* length);
// Closes the files and frees the directories of all three archives.
void closeArchives();
