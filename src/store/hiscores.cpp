#include "store/hiscores.h"

#include "app/random.h"
#include "app/sysclock.h"
#include "assets/diskfile.h"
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
    int j = gameRand() % HISCORE_NAME_COUNT;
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

// What reading hiscores.dat found.
enum { IMAGE_READ, IMAGE_MISSING, IMAGE_UNREADABLE };

// The plain image of hiscores.dat. IMAGE_MISSING when there is no such file, or it is
// shorter than a table (a torn or foreign file, treated as no file); IMAGE_UNREADABLE
// when it is there but cannot be read (no permission, a read error, not a regular file):
// it may well hold the player's scores, so it is never written over.
int readImage(unsigned char image[HISCORE_FILE_SIZE])
{
    const char* path = hiscorePath();
    if (!path)
        return IMAGE_UNREADABLE;
    int why = DISK_OK;
    std::unique_ptr<FILE, FileCloser> f(openForReading(path, &why));
    if (!f)
        return why == DISK_MISSING ? IMAGE_MISSING : IMAGE_UNREADABLE;
    if (fread(image, 1, HISCORE_FILE_SIZE, f.get()) != size_t(HISCORE_FILE_SIZE))
        return ferror(f.get()) ? IMAGE_UNREADABLE : IMAGE_MISSING;
    decodebuf(image, HISCORE_FILE_SIZE, HISCORE_SEED);
    return IMAGE_READ;
}

void makeDefaultTable()
{
    memset(hiscores, 0, sizeof hiscores);
    gameSeed(sysTicks());
    for (int k = HISCORE_COUNT - 1; k >= 0; k--) {
        HiscoreEntry* e = &hiscores[k];
        setName(e, drawDefaultName());
        e->kind = HISCORE_DEFAULT;
        int below = k == HISCORE_COUNT - 1 ? 0 : hiscores[k + 1].score;
        e->score = below + 100 + gameRand() % 100;
    }
}

// Every record becomes the penalty record; the spare bytes stay as they were read.
void makePenaltyTable()
{
    for (HiscoreEntry& e : hiscores) {
        setName(&e, HISCORE_PENALTY_NAME);
        e.kind = HISCORE_PENALTY;
        e.score = HISCORE_PENALTY_SCORE;
    }
}

// A table read from the file becomes the table: default entries get fresh names, and an
// implausible one becomes the penalty table. 0, or -1 when it was implausible.
int takeImage(const unsigned char image[HISCORE_FILE_SIZE])
{
    memset(nameUsed, 0, sizeof nameUsed);
    unpackHiscores(image);
    for (HiscoreEntry& e : hiscores) {
        if (!hiscorePlausible(&e)) {
            makePenaltyTable();
            return -1;
        }
        if (e.kind == HISCORE_DEFAULT || e.name[0] == '\0')
            setName(&e, drawDefaultName());
    }
    return 0;
}

// Where the new entry goes: below every equal score. Its rank, or -1 when it does not
// beat the last entry.
int insertEntry(int score, const char* name)
{
    if (score <= hiscores[HISCORE_COUNT - 1].score)
        return -1;
    int rank = HISCORE_COUNT - 1;
    for (int i = HISCORE_COUNT - 2; i >= 0 && hiscores[i].score < score; i--) {
        hiscores[i + 1] = hiscores[i];
        rank = i;
    }
    HiscoreEntry* e = &hiscores[rank];
    setName(e, name ? name : "");
    e->kind = HISCORE_PLAYER;
    e->score = score;
    return rank;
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
    int found = flag != 0 ? IMAGE_MISSING : readImage(image);
    if (found == IMAGE_READ) {
        // Drawn default names are not written back; only a penalty table is.
        if (takeImage(image) != 0)
            saveBuffer();
        return;
    }
    makeDefaultTable();
    if (found == IMAGE_MISSING)
        saveBuffer();
}

int saveHiscores(int score, const char* name, int* written)
{
    if (written)
        *written = 0;
    // Another copy of the game may have entered a score since this one read the table:
    // the entry goes into the table as the file holds it now, and the copies take turns.
    int lock = lockSaves(hiscorePath());
    unsigned char image[HISCORE_FILE_SIZE];
    int found = readImage(image);
    if (found == IMAGE_READ)
        takeImage(image);
    int rank = insertEntry(score, name);
    if (rank >= 0 && found == IMAGE_UNREADABLE)
        reportFailedSave(hiscorePath(), "the file there cannot be read, so it is not written over");
    else if (rank >= 0 && saveBuffer() == 0 && written)
        *written = 1;
    unlockSaves(lock);
    return rank;
}
