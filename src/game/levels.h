#pragma once
// levels -- the level file data/levels.bin, its scrambling, the test level and loadLevel.
//
// data/levels.bin, once descrambled:
//   0          1    number of levels (0..255)
//   1 + 288*i  288  level record i, records packed back to back
// Level record (unsigned bytes):
//   16*r       8    row r of the start board, columns 0..7 (r = 0..9, row 0 at the top)
//   16*r + 8   8    row r of the target board
//   160 + 2*s  2    solution step s (s = 0..63): column, row; a column of 255 ends the list
// Cells hold 0 (empty) or a fruit kind 1..5.
//
// Scrambling: plain[0] = stored[0] ^ K0, and for k >= 1
//   plain[k] = stored[k] ^ A[k % 8] ^ B[k % 5] ^ plain[k - 1] ^ (k & 255).
// test.bin holds the first 160 bytes of one record (the two boards), unscrambled.
#include <cstdint>
#include <cstdio>

constexpr int LEVEL_RECORD_SIZE = 288;
constexpr int LEVEL_BOARD_BYTES = 160;   // the interleaved start and target rows
constexpr int LEVEL_ROW_BYTES = 16;
constexpr int LEVEL_TARGET_OFFSET = 8;   // within a row
constexpr int LEVEL_MAX_STEPS = 64;
constexpr int LEVEL_SOLUTION_END = 255;  // column byte that ends a solution
constexpr int LEVEL_MAX_COUNT = 255;
// The largest level file that can be valid: the count byte and 255 records. A larger one
// is refused before a byte of it is read.
constexpr long LEVEL_FILE_MAX_SIZE = 1 + long(LEVEL_MAX_COUNT) * LEVEL_RECORD_SIZE;
constexpr int TEST_LEVEL_MOVES = 64;

constexpr uint8_t LEVEL_K0 = 0xC3;
constexpr uint8_t LEVEL_A[8] = {0x17, 0x8E, 0x42, 0xD9, 0x65, 0x3B, 0xF0, 0x2C};
constexpr uint8_t LEVEL_B[5] = {0x71, 0xA6, 0x0D, 0x94, 0x5F};

constexpr const char* LEVEL_FILE = "data/levels.bin";
constexpr const char* TEST_LEVEL_FILE = "test.bin";

// Results of loadLevelsFrom.
enum { LEVELS_OK = 0, LEVELS_UNREADABLE = 1, LEVELS_EMPTY = 2, LEVELS_SHORT = 3, LEVELS_NOT_A_FILE = 4,
       LEVELS_TOO_LARGE = 5 };
// Results of loadBINFileAtMost.
enum { BIN_READ = 0, BIN_UNREADABLE = 1, BIN_NOT_A_FILE = 2, BIN_TOO_LARGE = 3 };

extern unsigned char* levelsData;       // whole descrambled file; written by loadLevels, freed by freeLevels
extern int levelCount;                  // byte 0 of the file; written by loadLevels
extern unsigned char* levels;           // record 0 (levelsData + 1); written by loadLevels
extern unsigned char testLevel[LEVEL_RECORD_SIZE];  // last test level read; written by loadLevel
extern const unsigned char* currentSource;  // record being played; written by loadLevel
extern const unsigned char* currentSol;     // its solution steps, null for the test level
extern int currentMoves;                // move budget of the attempt; written by loadLevel
extern int currentBonus;                // extra moves on top of the solution; written by the game loop

// Size of an open file in bytes, 0 when it cannot be told; the position is back at the start.
long binfilesize(FILE* file);
// Reads a whole file into a new malloc'd buffer owned by the caller; null (size untouched)
// when it does not open, its size is unknown or it is empty.
unsigned char* loadBINFile(const char* path, long* size);
// The same for a file of at most maxSize bytes: a larger one is refused unread. The reason
// for a null result goes to *why when why is not null: BIN_NOT_A_FILE for a folder, FIFO
// or device (never opened in a way that blocks), BIN_TOO_LARGE, BIN_UNREADABLE otherwise.
unsigned char* loadBINFileAtMost(const char* path, long maxSize, long* size, int* why);

// In-place scrambling of a whole level file image; decode undoes encode.
void decodeLevelBytes(unsigned char* data, long size);
void encodeLevelBytes(unsigned char* data, long size);

// Makes a descrambled image (count byte, then records) the current set, taking ownership of
// the malloc'd buffer on success; LEVELS_OK, or the reason it was refused (buffer untouched).
int setLevelData(unsigned char* plain, long size);
// Reads and descrambles a level file and makes it the current set (freeing the old one).
// LEVELS_OK, or the reason it was refused, in which case the current set is kept.
int loadLevelsFrom(const char* path);
// Start-up: loads data/levels.bin; missing, empty, levelless or short is fatal.
void loadLevels();
// Steps of a record's solution: up to the first column byte 255, at most 64.
int countSolutionSteps(const unsigned char* record);
// Starts an attempt: index >= 0 is record index, negative the test level from test.bin.
// 0 on success; -1 (nothing touched) when index >= levelCount or no level file is loaded.
int loadLevel(int index);
// Shut-down: frees levelsData.
void freeLevels();
