#include "assets/winqma.h"

#include "assets/diskfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <zlib.h>

const char* const archives[ARCHIVE_COUNT] = {"gfx", "music", "sound"};
FILE* qma_file[ARCHIVE_COUNT];
int qma_count[ARCHIVE_COUNT];
QmaEntry* qma_header[ARCHIVE_COUNT];

namespace {

// Archives whose unreadable file has been reported, so that each lookup does not say it again.
bool unreadableReported[ARCHIVE_COUNT];

uint32_t readLE32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void closeFile(int i)
{
    if (qma_file[i]) {
        fclose(qma_file[i]);
        qma_file[i] = nullptr;
    }
}

// Reads the header and directory from the start of the open file. A short read
// anywhere fails the whole header, so a truncated archive behaves as a missing one.
int readHeader(int i)
{
    if (!qma_file[i])
        return 1;
    unsigned char head[4];
    if (fseek(qma_file[i], 0, SEEK_SET) != 0 || fread(head, 1, 4, qma_file[i]) != 4
        || memcmp(head, "QMA", 3) != 0) {
        closeFile(i);
        return 1;
    }
    int count = head[3] + 1;
    QmaEntry* dir = static_cast<QmaEntry*>(malloc(sizeof(QmaEntry) * count));
    if (!dir)
        return 1;
    for (int k = 0; k < count; k++) {
        unsigned char raw[QMA_ENTRY_SIZE];
        if (fread(raw, 1, QMA_ENTRY_SIZE, qma_file[i]) != QMA_ENTRY_SIZE) {
            free(dir);
            closeFile(i);
            return 1;
        }
        memcpy(dir[k].name, raw, QMA_NAME_SIZE);
        dir[k].name[QMA_NAME_SIZE - 1] = '\0';
        dir[k].offset = readLE32(raw + 32);
        dir[k].size = readLE32(raw + 36);
        dir[k].packedSize = readLE32(raw + 40);
    }
    qma_count[i] = count;
    qma_header[i] = dir;
    return 0;
}

// A damaged directory must not make a lookup allocate gigabytes: the packed data has
// to lie within the file (a truncated archive fails here), and deflate never inflates
// one packed byte to more than 1032.
bool withinFile(FILE* file, const QmaEntry& entry)
{
    if (fseek(file, 0, SEEK_END) != 0)
        return false;
    long end = ftell(file);
    return end >= 0 && entry.offset <= uint64_t(end) && entry.packedSize <= uint64_t(end) - entry.offset
        && uint64_t(entry.size) <= uint64_t(entry.packedSize) * 1032;
}

}  // namespace

void openID(int i)
{
    if (qma_file[i])
        return;
    char path[64];
    snprintf(path, sizeof path, "%s%c%s.qma", "./data", '/', archives[i]);
    int why = DISK_OK;
    qma_file[i] = openForReading(path, &why);
    // A missing archive is the loaders' to report; one that is there but cannot be read
    // (a FIFO, a device, no permission) is said here, or the player never learns why.
    if (qma_file[i] || why == DISK_MISSING || unreadableReported[i])
        return;
    unreadableReported[i] = true;
    if (why == DISK_NOT_REGULAR)
        fprintf(stderr, "zestrel: %s is not a regular file; it is not read\n", path);
    else if (why == DISK_UNREADABLE)
        fprintf(stderr, "zestrel: cannot read %s: %s\n", path, strerror(errno));
}

int loadQMAHeader(int i)
{
    if (qma_header[i])
        return 0;
    openID(i);
    return readHeader(i);
}

int openArchives()
{
    int result = 1;
    for (int i = 0; i < ARCHIVE_COUNT; i++) {
        qma_count[i] = 0;
        qma_header[i] = nullptr;
        qma_file[i] = nullptr;
        openID(i);
        result = loadQMAHeader(i);
    }
    return result;
}

unsigned char* loadQMAFile(int i, const char* name, const char* ext, int* length)
{
    char key[QMA_NAME_SIZE + 2];
    int keyLength = snprintf(key, sizeof key, "%s.%s", name, ext);
    if (keyLength < 0 || keyLength >= QMA_NAME_SIZE)
        return nullptr;   // stored names hold at most 31 characters
    if (loadQMAHeader(i) != 0 || qma_count[i] == 0)
        return nullptr;

    const QmaEntry* entry = nullptr;
    for (int k = 0; k < qma_count[i]; k++) {
        if (strcmp(qma_header[i][k].name, key) == 0) {
            entry = &qma_header[i][k];
            break;
        }
    }
    if (!entry)
        return nullptr;
    openID(i);
    if (!qma_file[i] || !withinFile(qma_file[i], *entry) || fseek(qma_file[i], long(entry->offset), SEEK_SET) != 0)
        return nullptr;

    // malloc(0) may give null; an empty member still gets a buffer of one byte.
    unsigned char* packed = static_cast<unsigned char*>(malloc(entry->packedSize ? entry->packedSize : 1));
    unsigned char* data = static_cast<unsigned char*>(malloc(entry->size ? entry->size : 1));
    if (!packed || !data) {
        free(packed);
        free(data);
        return nullptr;
    }
    size_t got = fread(packed, 1, entry->packedSize, qma_file[i]);
    uLongf produced = entry->size;
    int zresult = Z_DATA_ERROR;
    if (got == entry->packedSize)
        zresult = uncompress(data, &produced, packed, entry->packedSize);
    free(packed);
    // A damaged or short member never reaches a decoder as garbage.
    if (zresult != Z_OK || produced != entry->size) {
        free(data);
        return nullptr;
    }
    *length = int(produced);
    return data;
}

void closeArchives()
{
    for (int i = 0; i < ARCHIVE_COUNT; i++) {
        closeFile(i);
        if (qma_header[i]) {
            free(qma_header[i]);
            qma_header[i] = nullptr;
            qma_count[i] = 0;
        }
    }
}
