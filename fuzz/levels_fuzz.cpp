// The level file and every level in it: the input is data/levels.bin as stored
// (loadLevels descrambles it; a refused file ends through error(), a clean result),
// and the same bytes taken as a descrambled image (setLevelData). Every level index is
// loaded, and one past the last.
#include "fuzz/fuzz_support.h"
#include "game/board.h"
#include "game/levels.h"

#include <cstdlib>
#include <cstring>

namespace {

void loadEveryLevel()
{
    for (int index = 0; index <= levelCount; index++) {
        currentBonus = index % 6;
        int result = loadLevel(index);
        if (index == levelCount) {
            expect(result == -1, "an index past the last level is refused");
            continue;
        }
        expect(result == 0, "every counted level loads");
        expect(currentMoves == countSolutionSteps(currentSource) + currentBonus, "the move budget");
        expect(currentMoves <= LEVEL_MAX_STEPS + 5, "at most 64 steps are counted");
        expect(cursorX == 4 && cursorY == 5, "the cursor starts at its home cell");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enterScratchFolder();
    writeInput("data/levels.bin", data, size);
    freeLevels();
    if (catchFatal(loadLevels) == 0)
        expect(levelCount >= 1 && levelsData != nullptr, "a loaded level file holds levels");
    loadEveryLevel();

    if (size > 0) {
        auto* plain = static_cast<unsigned char*>(malloc(size));
        memcpy(plain, data, size);
        if (setLevelData(plain, long(size)) != LEVELS_OK)
            free(plain);
        loadEveryLevel();
    }
    freeLevels();
    return 0;
}
