#include "audio/music.h"
#include "audio/sound.h"
#include "assets/winqma.h"
#include "content/members.h"
#include "support/harness.h"
#include "support/tempdir.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int EFFECT_CHANNELS = 16;   // as start-up allocates

void openAudio()
{
    // SDL picks its audio driver inside SDL_Init, so the driver choice has to come first.
    useDummyDrivers();
    SDL_Init(SDL_INIT_AUDIO);
    MP_OpenAudio(22050, AUDIO_S16SYS, 2, 1024);
    Mix_AllocateChannels(EFFECT_CHANNELS);
}

void closeAudio()
{
    for (int id = 0; id < SFX_COUNT; id++) {
        freeSFX(id);
        snd_data[id] = nullptr;
    }
    closeArchives();
    Mix_CloseAudio();
    SDL_Quit();
}

// A sound archive holding the generated effects, one of them left out or replaced.
std::string soundArchiveWith(const std::string& missing, const std::string& garbled)
{
    std::vector<QmaMember> members;
    for (QmaMember& m : soundMembers()) {
        if (m.name == missing + ".wav")
            continue;
        // The member keeps its name, so it can still be found; its 64 bytes have no RIFF header
        // and fail in decoding.
        if (m.name == garbled + ".wav")
            m.data = Bytes(64, 0x5A);
        members.push_back(std::move(m));
    }
    Bytes archive = buildQma(members);
    return std::string(archive.begin(), archive.end());
}

TEST(SoundEffects, LoadAllAndPlayOnFreeChannels)
{
    openAudio();
    openArchives();
    loadSFX();
    for (int id = 0; id < SFX_COUNT; id++) {
        SCOPED_TRACE(snd_name[id]);
        ASSERT_NE(snd_data[id], nullptr);
        // Converted to the device format: 16-bit stereo, so four bytes a frame.
        EXPECT_EQ(snd_data[id]->alen % 4, 0u);
        // At 22050 frames a second this is 132300 bytes, a limit of one and a half seconds.
        EXPECT_LT(snd_data[id]->alen, 22050u * 4 * 3 / 2);
    }
    // With the device paused no effect runs out, so every one started keeps its channel.
    SDL_PauseAudio(1);
    int first = playSFX(SFX_TAMBIK_SLEEP);
    int second = playSFX(SFX_TAMBIK_SLEEP);
    EXPECT_GE(first, 0);
    EXPECT_GE(second, 0);
    EXPECT_NE(first, second) << "the same effect again takes another channel";
    // Two channels are taken already, so fourteen more fill all sixteen.
    for (int n = 2; n < EFFECT_CHANNELS; n++)
        EXPECT_GE(playSFX(SFX_TAMBIK_SLEEP), 0) << n;
    EXPECT_EQ(playSFX(SFX_MENU_CONTROL), -1) << "a seventeenth effect is not heard";
    EXPECT_EQ(playSFX(-1), -1);
    EXPECT_EQ(playSFX(SFX_COUNT), -1);
    Mix_HaltChannel(-1);

    // At effect volume 0 effects still take channels.
    Mix_Volume(-1, 0);
    EXPECT_GE(playSFX(SFX_HIPPO), 0);
    EXPECT_EQ(Mix_Playing(-1), 1);
    Mix_HaltChannel(-1);
    closeAudio();
}

// Effects loaded again (a device reopened, say) leave nothing behind: the memory stream
// each one is read from is closed, not only freed (under sdl12-compat SDL_FreeRW leaves
// the SDL2 stream inside the SDL 1.2 wrapper, 72 bytes a sound). The audio thread may
// take memory during any round, so the round that grew least is the one that counts: a
// leak grows every round.
TEST(SoundEffects, LoadedAgainHoldNoMoreMemory)
{
    openAudio();
    SDL_PauseAudio(1);
    openArchives();
    std::vector<size_t> heldAfter;
    for (int round = 0; round < 12; round++) {
        loadSFX();
        for (int id = 0; id < SFX_COUNT; id++)
            freeSFX(id);
        heldAfter.push_back(heapBytesInUse());
    }
    long leastGrowth = LONG_MAX;
    for (size_t r = 3; r < heldAfter.size(); r++)   // the first rounds fill SDL's own caches
        leastGrowth = std::min(leastGrowth, long(heldAfter[r]) - long(heldAfter[r - 1]));
    EXPECT_LT(leastGrowth, SFX_COUNT * 8) << "bytes held by the round that held least";
    closeAudio();
}

struct BrokenArchive {
    const char* what;
    const char* missing;
    const char* garbled;
    const char* message;
};

class SoundEffectsDeath : public ::testing::TestWithParam<BrokenArchive> {};

TEST_P(SoundEffectsDeath, BadMemberIsFatal)
{
    const BrokenArchive& c = GetParam();
    // The block runs in a child process. Its exit(0) makes a load that wrongly succeeds fail the
    // test, as only code 1 passes.
    EXPECT_EXIT(
        {
            TempWorkDir dir(std::string("sound_") + c.what);
            dir.write("data/sound.qma", soundArchiveWith(c.missing, c.garbled));
            openAudio();
            openArchives();
            loadSFX();
            exit(0);
        },
        ::testing::ExitedWithCode(1), c.message);
}

const BrokenArchive brokenArchives[] = {
    {"missing", "timer_last_10_sec", "", "Can't load sound file.*timer_last_10_sec"},
    {"garbled", "", "hippo", "Unable to load sound"},
};
INSTANTIATE_TEST_SUITE_P(Archives, SoundEffectsDeath, ::testing::ValuesIn(brokenArchives),
                         [](const ::testing::TestParamInfo<BrokenArchive>& param) {
                             return std::string(param.param.what);
                         });

}  // namespace
