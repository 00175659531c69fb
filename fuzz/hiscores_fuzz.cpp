// The hiscore file: the input is hiscores.dat. Whatever it holds, the loaded table is
// plausible (a default, the file's, or the penalty table), a new entry can be inserted
// and the table written then reads back with that entry.
#include "fuzz/fuzz_support.h"
#include "store/config.h"
#include "store/hiscores.h"

#include <cstring>

namespace {

void expectPlausibleTable()
{
    for (const HiscoreEntry& e : hiscores)
        expect(hiscorePlausible(&e) == 1, "every loaded record is plausible");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enterScratchFolder();
    if (!configFolder)
        getConfigFolder();
    writeInput("hiscores.dat", data, size);
    loadHiscores(0);
    expectPlausibleTable();

    int score = hiscores[HISCORE_COUNT - 1].score + 1;
    int rank = saveHiscores(score, "FUZZER");
    expect(rank >= 0 && rank < HISCORE_COUNT, "a score above the last one ranks");
    loadHiscores(0);
    expectPlausibleTable();
    expect(strcmp(hiscores[rank].name, "FUZZER") == 0 && hiscores[rank].score == score,
           "the new entry reads back at its rank");
    return 0;
}
