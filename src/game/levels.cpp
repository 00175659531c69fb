#include "game/levels.h"

#include "app/debug.h"
#include "app/random.h"
#include "assets/diskfile.h"
#include "game/board.h"
#include "game/queues.h"
#include "scenes/bganims.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Scene timers that every attempt starts from (ticks and pixels of the jungle scene).
void resetScene()
{
    setLionAnim(LION_IDLE);
    curLionCount = LION_STEP_TICKS;

    curTotemCount = 12;
    curTotemAnim = 0;
    curTotemFrame = 0;
    curTotemLoop = 1;
    curTotemWait = 300 + 60 * (gameRand() & 15);

    curSunAnim = 0;
    curSunCount = 1;

    birdAnimWait = 300 + 60 * (gameRand() & 3);
    sleepTime = 0;
    for (auto& flower : animFlower)
        flower[FLOWER_HIDDEN] = 1;
    for (int k = 0; k < WAITING_BIRDS; k++) {
        int* bird = waitingBirds[k];
        bird[PERCH_ACTIVE] = gameRand() & 1;
        if (!bird[PERCH_ACTIVE])
            continue;
        bird[PERCH_COUNTDOWN] = 16 + (gameRand() & 15);
        bird[PERCH_FRAME] = 2 + (gameRand() & 1);
        bird[PERCH_X] = 192 + 16 * k;
        bird[PERCH_Y] = k < 2 ? 36 : 34;
    }
    flowerUp = 0;
}

}  // namespace

unsigned char* levelsData = nullptr;
int levelCount = 0;
unsigned char* levels = nullptr;
unsigned char testLevel[LEVEL_RECORD_SIZE];
const unsigned char* currentSource = nullptr;
const unsigned char* currentSol = nullptr;
int currentMoves = 0;
int currentBonus = 0;

long binfilesize(FILE* file)
{
    if (!file || fseek(file, 0, SEEK_END) != 0)
        return 0;
    long size = ftell(file);
    if (fseek(file, 0, SEEK_SET) != 0 || size < 0)
        return 0;
    return size;
}

unsigned char* loadBINFile(const char* path, long* size)
{
    return loadBINFileAtMost(path, LONG_MAX, size, nullptr);
}

unsigned char* loadBINFileAtMost(const char* path, long maxSize, long* size, int* why)
{
    int ignored;
    int& reason = why ? *why : ignored;
    reason = BIN_UNREADABLE;
    int opened;
    FilePtr file(openForReading(path, &opened));
    if (!file) {
        if (opened == DISK_NOT_REGULAR)
            reason = BIN_NOT_A_FILE;
        return nullptr;
    }
    long length = binfilesize(file.get());
    if (length > maxSize) {
        reason = BIN_TOO_LARGE;
        return nullptr;
    }
    if (length <= 0)
        return nullptr;
    auto* buffer = static_cast<unsigned char*>(malloc(size_t(length)));
    if (!buffer)
        return nullptr;
    if (fread(buffer, 1, size_t(length), file.get()) != size_t(length)) {
        free(buffer);
        return nullptr;
    }
    *size = length;
    reason = BIN_READ;
    return buffer;
}

// Runs from the front because each key includes the plain byte before it, which the previous pass
// has just restored in place.
void decodeLevelBytes(unsigned char* data, long size)
{
    if (size <= 0)
        return;
    data[0] ^= LEVEL_K0;
    for (long k = 1; k < size; k++)
        data[k] ^= LEVEL_A[k % 8] ^ LEVEL_B[k % 5] ^ data[k - 1] ^ uint8_t(k & 255);
}

void encodeLevelBytes(unsigned char* data, long size)
{
    // Each key uses the plain byte before it, so encode from the back while those are intact.
    for (long k = size - 1; k >= 1; k--)
        data[k] ^= LEVEL_A[k % 8] ^ LEVEL_B[k % 5] ^ data[k - 1] ^ uint8_t(k & 255);
    if (size > 0)
        data[0] ^= LEVEL_K0;
}

int setLevelData(unsigned char* plain, long size)
{
    if (!plain || size < 1)
        return LEVELS_UNREADABLE;
    int count = plain[0];
    if (count == 0)
        return LEVELS_EMPTY;
    // A count of 2 needs 1 + 2 * 288 = 577 bytes; a longer image passes and its tail is ignored.
    if (size < 1 + long(count) * LEVEL_RECORD_SIZE)
        return LEVELS_SHORT;
    // The image already in use may be passed in again; freeing it here would leave levels pointing
    // at released memory.
    if (plain != levelsData)
        freeLevels();
    levelsData = plain;
    levelCount = count;
    levels = plain + 1;
    return LEVELS_OK;
}

int loadLevelsFrom(const char* path)
{
    long size = 0;
    int why = BIN_READ;
    unsigned char* data = loadBINFileAtMost(path, LEVEL_FILE_MAX_SIZE, &size, &why);
    if (!data)
        return why == BIN_TOO_LARGE ? LEVELS_TOO_LARGE : why == BIN_NOT_A_FILE ? LEVELS_NOT_A_FILE : LEVELS_UNREADABLE;
    decodeLevelBytes(data, size);
    int result = setLevelData(data, size);
    if (result != LEVELS_OK)
        free(data);
    return result;
}

void loadLevels()
{
    switch (loadLevelsFrom(LEVEL_FILE)) {
    case LEVELS_UNREADABLE:
        error("Can't read the level file, missing or empty", LEVEL_FILE);
    case LEVELS_EMPTY:
        error("The level file holds no levels", LEVEL_FILE);
    case LEVELS_SHORT:
        error("The level file is shorter than its level count says", LEVEL_FILE);
    case LEVELS_NOT_A_FILE:
        error("The level file is not a regular file", LEVEL_FILE);
    case LEVELS_TOO_LARGE:
        error("The level file is too large: larger than 255 levels can be", LEVEL_FILE);
    default:
        break;
    }
}

// The bound is tested before the read, since a solution of all 64 steps has no end marker and the
// next byte lies past the record.
int countSolutionSteps(const unsigned char* record)
{
    const unsigned char* steps = record + LEVEL_BOARD_BYTES;
    int n = 0;
    while (n < LEVEL_MAX_STEPS && steps[2 * n] != LEVEL_SOLUTION_END)
        n++;
    return n;
}

int loadLevel(int index)
{
    if (index >= 0) {
        if (!levels || index >= levelCount)
            return -1;
        currentSource = levels + long(index) * LEVEL_RECORD_SIZE;
        currentSol = currentSource + LEVEL_BOARD_BYTES;
        currentMoves = countSolutionSteps(currentSource) + currentBonus;
    } else {
        long size = 0;
        // A file of any other length is ignored, so nothing longer is ever read.
        unsigned char* data = loadBINFileAtMost(TEST_LEVEL_FILE, LEVEL_BOARD_BYTES, &size, nullptr);
        if (data && size == LEVEL_BOARD_BYTES)
            memcpy(testLevel, data, LEVEL_BOARD_BYTES);
        free(data);
        currentSource = testLevel;
        currentSol = nullptr;
        currentMoves = TEST_LEVEL_MOVES;
    }

    currentCount = 0;
    for (int r = 0; r < BOARD_ROWS; r++)
        for (int c = 0; c < BOARD_COLS; c++) {
            currentLevel[r][c] = currentSource[LEVEL_ROW_BYTES * r + c];
            if (currentLevel[r][c] != 0)
                currentCount++;
        }
    memset(currentShining, 0, sizeof currentShining);
    memset(currentTrans, 0, sizeof currentTrans);

    cursorY = 5;
    cursorX = 4;
    cursorA = 0;

    curMove = 0;
    curTrans = 0;
    curShine = 0;
    curAction = 0;
    curEject = 0;

    resetScene();
    return 0;
}

void freeLevels()
{
    // Pointers into the buffer must not outlive it, but testLevel is static, so a test attempt
    // stays valid.
    if (currentSource != testLevel) {
        currentSource = nullptr;
        currentSol = nullptr;
    }
    free(levelsData);
    levelsData = nullptr;
    levels = nullptr;
    levelCount = 0;
}
