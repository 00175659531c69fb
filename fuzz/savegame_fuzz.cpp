// The saved game: the input's first byte is the number of levels loaded, the rest is
// savegame.dat. It reads as a level of the loaded set or as none, and a level then
// saved reads back.
#include "fuzz/fuzz_support.h"
#include "game/levels.h"
#include "game/savegame.h"
#include "store/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    enterScratchFolder();
    if (!configFolder)
        getConfigFolder();
    levelCount = data[0];
    writeInput("savegame.dat", data + 1, size - 1);
    int level = loadGame();
    expect(level == 0 || (level >= 1 && level < levelCount), "a saved level lies within the level set");

    int stage = size > 1 ? 1 + data[1] % SAVEGAME_MAX_LEVEL : 1;
    expect(saveGame(stage) == 0 && saved == stage, "a stage can be saved");
    expect(loadGame() == (stage < levelCount ? stage : 0), "a saved stage reads back");
    levelCount = 0;
    return 0;
}
