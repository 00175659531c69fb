/*
 * Keeps the score table in memory and mirrors it in an encoded file of fixed size. loadHiscores
 * comes first: it reads, decodes, unpacks and checks the records, and builds a default table when
 * the file is missing or short, or a penalty table when a record is implausible. saveHiscores
 * inserts a result, relying on the table being ordered best first, and saveBuffer then packs,
 * encodes and writes the whole table.
 */
#include "store/hiscores.h"

#include "app/sysclock.h"
#include "store/config.h"
#include "store/safefile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

HiscoreEntry hiscores[HISCORE_COUNT];

// None of these is a cheat code or the penalty name: a default table must never switch
// a cheat on.
const char* const score_names[HISCORE_NAME_COUNT] = {
    "MANGO",  "PAPAYA",  "GUAVA",   "LYCHEE", "TAMARIND", "KIWI",    "DURIAN",   "LIME",
    "COCONUT", "BANANA", "FIG",     "PLUM",   "MELON",    "OKAPI",   "TAPIR",    "TOUCAN",
    "MACAW",  "LEMUR",   "GECKO",   "IGUANA", "BONOBO",   "JAGUAR",  "OCELOT",   "MARMOSET",
    "LIANA",  "BAMBOO",  "ORCHID",  "FERN",   "BAOBAB",   "CANOPY",  "ZED 42",   "RIVER 7",
    "SUN DOG",
};
static_assert(std::size(score_names) == HISCORE_NAME_COUNT);

namespace {

// Default names already in the table being built, so that none shows twice.
int nameUsed[HISCORE_NAME_COUNT];

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};

const char* hiscorePath()
{
    return filename(configFolder, "hiscores", "dat");
}

const char* drawDefaultName()
{
    int j = rand() % HISCORE_NAME_COUNT;
    // Steps on from a random start, wrapping at the end, until a name is free. This ends only
    // while one is left, so a table must not draw more than HISCORE_NAME_COUNT names after
    // loadHiscores clears the marks.
    while (nameUsed[j])
        j = (j + 1) % HISCORE_NAME_COUNT;
    nameUsed[j] = 1;
    return score_names[j];
}

void setName(HiscoreEntry* entry, const char* name)
{
    // Clearing the whole field leaves no rest of a longer old name and keeps the byte after the
    // longest name zero, as hiscorePlausible demands.
    memset(entry->name, 0, sizeof entry->name);
    memcpy(entry->name, name, strnlen(name, HISCORE_NAME_MAX));
}

// The plain image of hiscores.dat; 0 when it was read whole, -1 when it is missing or
// shorter than a table (a torn or foreign file, treated as no file).
int readImage(unsigned char image[HISCORE_FILE_SIZE])
{
    const char* path = hiscorePath();
    if (!path)
        return -1;
    std::unique_ptr<FILE, FileCloser> f(fopen(path, "rb"));
    if (!f || fread(image, 1, HISCORE_FILE_SIZE, f.get()) != size_t(HISCORE_FILE_SIZE))
        return -1;
    decodebuf(image, HISCORE_FILE_SIZE, HISCORE_SEED);
    return 0;
}

void makeDefaultTable()
{
    memset(hiscores, 0, sizeof hiscores);
    srand(sysTicks());
    // Goes from the last place up, each score 100 to 199 above the one below, so the order is
    // strictly descending: 150 in last place and a draw of 30 give 280 above it.
    for (int k = HISCORE_COUNT - 1; k >= 0; k--) {
        HiscoreEntry* e = &hiscores[k];
        setName(e, drawDefaultName());
        e->kind = HISCORE_DEFAULT;
        int below = k == HISCORE_COUNT - 1 ? 0 : hiscores[k + 1].score;
        e->score = below + 100 + rand() % 100;
    }
    saveBuffer();
}

// Every record becomes the penalty record; the spare bytes stay as they were read.
void makePenaltyTable()
{
    for (HiscoreEntry& e : hiscores) {
        setName(&e, HISCORE_PENALTY_NAME);
        e.kind = HISCORE_PENALTY;
        e.score = HISCORE_PENALTY_SCORE;
    }
    saveBuffer();
}

}  // namespace

// Each coded byte is the plain byte XORed with the coded byte before it, the seed standing in for
// the first. With seed 5, the bytes 3, 3 become 6, 5.
void codebuf(unsigned char* buffer, int length, unsigned char seed)
{
    unsigned char v = seed;
    for (int i = 0; i < length; i++) {
        v ^= buffer[i];
        buffer[i] = v;
    }
}

void decodebuf(unsigned char* buffer, int length, unsigned char seed)
{
    unsigned char v = seed;
    for (int i = 0; i < length; i++) {
        // The coded byte is kept before it is overwritten, because it is the key for the next one:
        // 6, 5 with seed 5 gives 3, 3 again.
        unsigned char coded = buffer[i];
        buffer[i] = v ^ coded;
        v = coded;
    }
}

void packHiscores(unsigned char image[HISCORE_FILE_SIZE])
{
    for (int k = 0; k < HISCORE_COUNT; k++) {
        const HiscoreEntry& e = hiscores[k];
        unsigned char* r = image + k * HISCORE_RECORD_SIZE;
        // A record is laid out byte by byte, so the file does not depend on struct padding or the
        // machine's byte order: name, kind at 9, spares at 10 and 11, score from 12 with the low
        // byte first. A score of 1000 is stored as E8 03 00 00.
        memcpy(r, e.name, sizeof e.name);
        r[9] = e.kind;
        r[10] = e.spare[0];
        r[11] = e.spare[1];
        uint32_t s = uint32_t(e.score);
        for (int b = 0; b < 4; b++)
            r[12 + b] = uint8_t(s >> (8 * b));
    }
}

void unpackHiscores(const unsigned char image[HISCORE_FILE_SIZE])
{
    for (int k = 0; k < HISCORE_COUNT; k++) {
        HiscoreEntry& e = hiscores[k];
        const unsigned char* r = image + k * HISCORE_RECORD_SIZE;
        memcpy(e.name, r, sizeof e.name);
        e.kind = r[9];
        e.spare[0] = r[10];
        e.spare[1] = r[11];
        uint32_t s = 0;
        for (int b = 0; b < 4; b++)
            s |= uint32_t(r[12 + b]) << (8 * b);
        e.score = int32_t(s);
    }
}

int hiscorePlausible(const HiscoreEntry* entry)
{
    // The unsigned comparison also rejects negative scores, since -1 turns into 4294967295.
    return entry->name[HISCORE_NAME_MAX] == 0 && entry->kind <= HISCORE_PENALTY
        && uint32_t(entry->score) <= uint32_t(HISCORE_CEILING);
}

int saveBuffer()
{
    unsigned char image[HISCORE_FILE_SIZE];
    packHiscores(image);
    codebuf(image, HISCORE_FILE_SIZE, HISCORE_SEED);
    return writeFileSafely(hiscorePath(), image, sizeof image);
}

void loadHiscores(int flag)
{
    memset(nameUsed, 0, sizeof nameUsed);
    memset(hiscores, 0, sizeof hiscores);
    unsigned char image[HISCORE_FILE_SIZE];
    // A nonzero flag skips the file, and makeDefaultTable then replaces it with the new table.
    if (flag != 0 || readImage(image) != 0) {
        makeDefaultTable();
        return;
    }
    unpackHiscores(image);
    for (HiscoreEntry& e : hiscores) {
        if (!hiscorePlausible(&e)) {
            makePenaltyTable();
            return;
        }
        // A default entry shows a freshly drawn name at every load; the file is not rewritten.
        if (e.kind == HISCORE_DEFAULT || e.name[0] == '\0')
            setName(&e, drawDefaultName());
    }
}

int saveHiscores(int score, const char* name)
{
    if (score <= hiscores[HISCORE_COUNT - 1].score)
        return -1;
    int rank = HISCORE_COUNT - 1;
    // Only strictly lower scores move down, so a tie ranks below the earlier holder. With 500,
    // 300, 300, 100, a new 300 pushes out the 100 and gets rank 3, counted from 0.
    for (int i = HISCORE_COUNT - 2; i >= 0 && hiscores[i].score < score; i--) {
        hiscores[i + 1] = hiscores[i];
        rank = i;
    }
    HiscoreEntry* e = &hiscores[rank];
    setName(e, name ? name : "");
    e->kind = HISCORE_PLAYER;
    e->score = score;
    saveBuffer();
    return rank;
}
