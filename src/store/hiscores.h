#pragma once
// hiscores -- the table of the ten best scores with the players' names, and its file.
//
// hiscores.dat: exactly 160 bytes, the ten records in rank order, scrambled as one
// block by codebuf with HISCORE_SEED. A record, the same 16 bytes in memory and on disk:
//   0   9  name: up to 8 characters, NUL-filled; byte 8 is always 0
//   9   1  kind: HISCORE_PLAYER, HISCORE_DEFAULT (a name from score_names) or HISCORE_PENALTY
//   10  2  spare: never written; 0 in a generated table, carried along when records move
//   12  4  score: signed 32-bit, least significant byte first
// A table is plausible when every record has byte 8 at 0, a kind of at most 2 and a
// score from 0 to HISCORE_CEILING; one that is not is replaced by the penalty table.
#include <cstdint>

constexpr int HISCORE_COUNT = 10;
constexpr int HISCORE_RECORD_SIZE = 16;
constexpr int HISCORE_FILE_SIZE = HISCORE_COUNT * HISCORE_RECORD_SIZE;
constexpr int HISCORE_NAME_MAX = 8;
constexpr int HISCORE_NAME_COUNT = 33;
enum { HISCORE_PLAYER = 0, HISCORE_DEFAULT = 1, HISCORE_PENALTY = 2 };
constexpr unsigned char HISCORE_SEED = 0xA7;
// Far above any real game: a pick throws at most 28 points of fruit and takes at least
// 63 ticks, under 27 points a second even with endless undos, so a hundred million
// points would take some 43 days of play without a pause. A straight run through the
// 120 levels, all bonuses included, stays near 300 000.
constexpr int32_t HISCORE_CEILING = 100000000;
constexpr int32_t HISCORE_PENALTY_SCORE = 1000;
constexpr const char* HISCORE_PENALTY_NAME = "CHEATER";

struct HiscoreEntry {
    char name[HISCORE_NAME_MAX + 1];
    unsigned char kind;
    unsigned char spare[2];
    int32_t score;
};
static_assert(sizeof(HiscoreEntry) == HISCORE_RECORD_SIZE);

extern HiscoreEntry hiscores[HISCORE_COUNT];   // best first; written by loadHiscores and saveHiscores
extern const char* const score_names[HISCORE_NAME_COUNT];   // the default names, 3 to 8 characters

// The chained XOR of the file, in place; a length of 0 or less does nothing.
void codebuf(unsigned char* buffer, int length, unsigned char seed);
void decodebuf(unsigned char* buffer, int length, unsigned char seed);
// The table as the 160 plain bytes of the file, and back.
void packHiscores(unsigned char image[HISCORE_FILE_SIZE]);
void unpackHiscores(const unsigned char image[HISCORE_FILE_SIZE]);
// 1 when the record may stand in a loaded table, else 0.
int hiscorePlausible(const HiscoreEntry* entry);

// Writes the table to hiscores.dat: 0 when the new file is in place, -1 when the old
// one (if any) is kept. The table in memory never changes.
int saveBuffer();
// Start-up with flag 0: loads hiscores.dat, drawing fresh default names for default
// entries; a missing or short file gives a new default table and an implausible one
// the penalty table, each written at once. A file that is there but cannot be read
// gives a default table in memory only: the file is never written over. The options
// page, with flag 1: a new default table, written at once.
void loadHiscores(int flag);
// The name entry: reads hiscores.dat again (another running copy may have added to it),
// inserts score with name (at most 8 characters) as a player's entry below any equal
// score and saves, all under lockSaves. Its rank 0..9, or -1 (table untouched, nothing
// written) when score does not beat the score at index 9. *written (when not null) is
// 1 when the table was saved, 0 when the save failed (reported on standard error) or was
// not needed; a file that cannot be read is not written over.
int saveHiscores(int score, const char* name, int* written = nullptr);
