// The test level: the input is test.bin, loaded by loadLevel(-1). Only a file of
// exactly 160 bytes replaces the boards; anything else keeps the last one.
#include "fuzz/fuzz_support.h"
#include "game/board.h"
#include "game/levels.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enterScratchFolder();
    writeInput("test.bin", data, size);
    unsigned char before[LEVEL_BOARD_BYTES];
    memcpy(before, testLevel, sizeof before);
    expect(loadLevel(-1) == 0, "the test level always loads");
    expect(currentSource == testLevel && currentSol == nullptr, "the test level has no solution");
    expect(currentMoves == TEST_LEVEL_MOVES, "the test level's move budget");
    const unsigned char* expected = size == LEVEL_BOARD_BYTES ? data : before;
    expect(memcmp(testLevel, expected, LEVEL_BOARD_BYTES) == 0, "only a 160-byte file replaces the boards");
    for (int r = 0; r < BOARD_ROWS; r++)
        for (int c = 0; c < BOARD_COLS; c++)
            expect(currentLevel[r][c] == testLevel[LEVEL_ROW_BYTES * r + c], "the board is the start board");
    return 0;
}
