// A replay file: it reads as a replay or is refused with a reason, never both; one that
// reads is written back to the same records and starting files.
#include "app/replay.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Replay replay;
    std::string why = decodeReplay(data, size, &replay);
    if (!why.empty()) {
        expect(replay.stream.empty() && replay.switches.empty(), "a refused replay leaves nothing behind");
        return 0;
    }
    std::vector<uint8_t> again = encodeReplay(replay);
    Replay back;
    expect(decodeReplay(again.data(), again.size(), &back).empty(), "a replay written back reads");
    expect(back.stream == replay.stream && back.switches == replay.switches && back.seed == replay.seed,
           "a replay written back keeps its records, switches and seed");
    for (int id = 0; id < REPLAY_FILE_COUNT; id++)
        expect(back.hasFile[id] == replay.hasFile[id] && back.files[id] == replay.files[id],
               "a replay written back keeps its starting files");
    expect(back.ticks == replay.ticks && back.endHash == replay.endHash, "a replay written back keeps its end");
    return 0;
}
