// The configuration file: the input is zestrel.cfg, read over the defaults. Every value
// must land in its legal range, and a file the options page writes must read back to
// the settings it was written from.
#include "app/startup.h"
#include "audio/music.h"
#include "fuzz/fuzz_support.h"
#include "input/keyhelper.h"
#include "store/config.h"

#include <vector>

namespace {

int* const settings[] = {
    &_mus_volume_100_, &_sfx_volume_100_, &mpFlags, &mpResamplingMode, &mpReverbDepth,
    &mpReverbDelay, &mpBassAmount, &mpBassRange, &mpSurroundDepth, &mpSurroundDelay,
    &JUMP_KEY, &JUMP_BUTTON, &PAUSE_KEY, &PAUSE_BUTTON, &START_KEY, &START_BUTTON,
    &LEFT_KEY, &LEFT_BUTTON, &RIGHT_KEY, &RIGHT_BUTTON, &UP_KEY, &UP_BUTTON,
    &DOWN_KEY, &DOWN_BUTTON,
};

void resetDefaults()
{
    resetDefaultControls();
    _mus_volume_100_ = 100;
    _sfx_volume_100_ = 15;
    mpFlags = 3;
    mpResamplingMode = 1;
    mpReverbDepth = mpReverbDelay = mpBassAmount = mpBassRange = 0;
    mpSurroundDepth = mpSurroundDelay = 0;
}

std::vector<int> snapshot()
{
    std::vector<int> values;
    for (int* s : settings)
        values.push_back(*s);
    return values;
}

bool within(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enterScratchFolder();
    if (!configFolder)
        getConfigFolder();
    writeInput("zestrel.cfg", data, size);
    resetDefaults();
    loadConfig();
    expect(within(_mus_volume_100_, 0, 100) && within(_sfx_volume_100_, 0, 100), "volumes 0..100");
    expect((mpFlags & 3) == 3 && within(mpFlags, 0, 31), "mixer flags keep their defaults, 5 bits");
    expect(within(mpResamplingMode, 0, 3), "resampling mode 0..3");
    expect(within(mpReverbDepth, 0, 100) && within(mpBassAmount, 0, 100) && within(mpSurroundDepth, 0, 100),
           "depths 0..100");
    expect(mpReverbDelay == 0 || within(mpReverbDelay, 40, 200), "reverb delay 40..200");
    expect(mpBassRange == 0 || within(mpBassRange, 10, 100), "bass range 10..100");
    expect(mpSurroundDelay == 0 || within(mpSurroundDelay, 5, 40), "surround delay 5..40");
    for (int key : {JUMP_KEY, PAUSE_KEY, START_KEY, LEFT_KEY, RIGHT_KEY, UP_KEY, DOWN_KEY})
        expect(key > SDLK_UNKNOWN && key < SDLK_LAST, "every action keeps a key");

    // A delay left at 0 (never set by a file) reads back at its floor, so the first
    // written file may differ from what was read; from then on writing and reading
    // must change nothing.
    std::vector<int> previous;
    for (int round = 0; round < 2; round++) {
        previous = snapshot();
        expect(dumpConfig() == 0, "the settings can be written");
        resetDefaults();
        loadConfig();
    }
    expect(snapshot() == previous, "a written file reads back to the same settings");
    return 0;
}
