/*
 * Runs the vaxo splash tick by tick without a live audio thread: the device is paused and
 * pumpAudio feeds the jingle one buffer at a time, so its length can be measured in buffers. The
 * fixture works out from the logo's width how many ticks the slide takes, and slideWithKeysTyped
 * stops one tick short of arrival so that a test can watch the jingle start. Other tests follow
 * the floating emblem by scanning pixels, or run without a jingle. The last one plays the whole
 * start-up sequence on a virtual clock, with audio and key driven from the poll hook.
 */
#include "splash/vaxoscreen.h"

#include "app/screens.h"
#include "app/sysclock.h"
#include "assets/winqma.h"
#include "audio/music.h"
#include "content/writers/qma_writer.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "support/harness.h"
#include "support/tempdir.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// 1024 frames of two channels at 2 bytes each.
constexpr int BUFFER_BYTES = 4096;    // one device buffer of 16-bit stereo
// The exact length is 46.4 ms; the fraction is dropped.
constexpr uint32_t BUFFER_MS = 46;    // 1024 frames at 22050 Hz

// Plays one device buffer of whatever the player has hooked, as the audio thread would.
void pumpAudio()
{
    // With nothing hooked this does nothing, so it can be called before the jingle starts and
    // after it ends.
    if (ModPlugFile* m = mp_music.load()) {
        Uint8 buffer[BUFFER_BYTES] = {};
        MP_HookMusic(m, buffer, BUFFER_BYTES);
    }
}

class VaxoSplash : public ::testing::Test {
protected:
    void SetUp() override
    {
        openHeadlessVideo(16);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
        ASSERT_EQ(MP_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0);
        SDL_PauseAudio(1);   // the test plays the jingle buffer by buffer
        openArchives();
        MP_VolumeMusic(MP_MAX_VOLUME);
        lastKeyTyped = 0;
        SDL_Surface* logo = loadGFX("qm-logo", 1, 255, 0, 255);
        int rest = (SCREEN_W - logo->w) >> 1;
        // The logo moves 2 pixels a tick and the count is rounded up: a distance of 9 or 10 pixels
        // takes 5 ticks.
        slideTicks = (VAXO_LOGO_START_X - rest + 1) / 2;
        logoTop = VAXO_LOGO_BOTTOM - logo->h;
        freeSurface(logo);
    }

    void TearDown() override
    {
        closeArchives();
        Mix_CloseAudio();
        closeHeadlessVideo();
    }

    // Runs the slide to its last tick, with action and start typed all along.
    void slideWithKeysTyped()
    {
        // Makes slideTicks - 1 updates, leaving the arrival tick to the caller. Action and start
        // alternate, so both are shown to have no effect yet.
        for (int t = 1; t < slideTicks; t++) {
            lastKeyTyped = t % 2 ? INPUT_JUMP : INPUT_START;
            ASSERT_EQ(vaxoUpdate(), 0) << "tick " << t;
            ASSERT_EQ(MP_PlayingMusic(), 0) << "tick " << t;
        }
        // Cleared so that the caller's arrival tick does not see a key left from the slide.
        lastKeyTyped = 0;
    }

    int slideTicks = 0;
    int logoTop = 0;
};

TEST_F(VaxoSplash, KeysAreIgnoredWhileTheLogoSlidesAndTheJingleStartsOnArrival)
{
    vaxoInit();
    ASSERT_GT(slideTicks, 10);
    vaxoRender(screen);
    saveSnapshot("vaxo_start");
    slideWithKeysTyped();
    EXPECT_EQ(vaxoUpdate(), 0);
    EXPECT_EQ(MP_PlayingMusic(), 1) << "the jingle starts on the tick the slide ends";
    EXPECT_EQ(mpLoops, 1) << "and plays once";
    vaxoRender(screen);
    saveSnapshot("vaxo_resting");
    vaxoShutdown();
    EXPECT_EQ(MP_PlayingMusic(), 0) << "shutdown stops the jingle";
}

TEST_F(VaxoSplash, EndsWhenTheJingleHasPlayed)
{
    // At music volume 0 the jingle still plays, silently, and still ends the screen.
    for (int volume : {MP_MAX_VOLUME, 0}) {
        SCOPED_TRACE(volume);
        MP_VolumeMusic(volume);
        vaxoInit();
        slideWithKeysTyped();
        ASSERT_EQ(vaxoUpdate(), 0);
        ASSERT_EQ(MP_PlayingMusic(), 1);
        int buffers = 0;
        // The bound of 1000 buffers, 46 seconds of sound, makes a jingle that never ends fail the
        // checks below instead of hanging the test.
        while (vaxoUpdate() == 0 && buffers < 1000) {
            pumpAudio();
            buffers++;
        }
        EXPECT_EQ(MP_PlayingMusic(), 0);
        double seconds = buffers * BUFFER_MS / 1000.0;
        // At 46 ms a buffer, these limits accept 44 to 86 buffers.
        EXPECT_GE(seconds, 2.0);
        EXPECT_LE(seconds, 4.0);
        vaxoShutdown();
    }
}

TEST_F(VaxoSplash, OnlyActionOrStartEndsItEarly)
{
    struct Case {
        const char* what;
        int typed;
        int ends;
    } cases[] = {
        {"action", INPUT_JUMP, 1},
        {"start", INPUT_START, 1},
        {"left", INPUT_LEFT, 0},
        {"down", INPUT_DOWN, 0},
        {"other key", INPUT_ANYKEY, 0},
        {"nothing", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vaxoInit();
        slideWithKeysTyped();
        ASSERT_EQ(vaxoUpdate(), 0);
        // One buffer is played first, so the key arrives while the jingle is under way.
        pumpAudio();
        lastKeyTyped = c.typed;
        EXPECT_EQ(vaxoUpdate(), c.ends);
        vaxoShutdown();
        lastKeyTyped = 0;
    }
}

TEST_F(VaxoSplash, EmblemFloatsAroundTheScreenCentre)
{
    vaxoInit();
    SDL_Surface* emblem = loadGFX("qm-vaxo", 1, 255, 0, 255);
    int minX = 9999, maxX = -9999, minY = 9999, maxY = -9999;
    // One full horizontal cycle is 512 ticks; find the emblem's left and top edges.
    for (int t = 0; t < 512; t++) {
        vaxoUpdate();
        lastKeyTyped = 0;
        fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, BLACK);
        vaxoRender(screen);
        // The emblem moves on every tick, but its edges are measured only on every 64th, eight
        // times in the cycle.
        if (t % 64)
            continue;
        SDL_LockSurface(screen);
        int left = SCREEN_W, top = SCREEN_H;
        // Scanning stops above the logo, so its pixels are not taken for the emblem's.
        for (int y = 0; y < logoTop; y++)
            for (int x = 0; x < SCREEN_W; x++) {
                // The pitch is in bytes and the display was opened at 16 bits, hence the division
                // by 2.
                Uint16 pixel = static_cast<Uint16*>(screen->pixels)[y * screen->pitch / 2 + x];
                if (pixel != BLACK) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
            }
        SDL_UnlockSurface(screen);
        minX = std::min(minX, left);
        maxX = std::max(maxX, left);
        minY = std::min(minY, top);
        maxY = std::max(maxY, top);
    }
    // The picture's own margins shift its visible edge, not its travel: 8 pixels each way.
    EXPECT_GE(minX, 160 - (emblem->w >> 1) - 8);
    EXPECT_GE(minY, 100 - (emblem->h >> 1) - 8);
    EXPECT_GT(maxX - minX, 8) << "it moves sideways";
    // Eight pixels each way gives a travel of at most 16 between the two extremes.
    EXPECT_LE(maxX - minX, 16);
    EXPECT_GT(maxY - minY, 4) << "and up and down";
    EXPECT_LE(maxY - minY, 16);
    freeSurface(emblem);
    vaxoShutdown();
}

// The floating motion repeats every 512 ticks however long the splash stays up: its
// counter never overflows (about 138 days at 60 ticks a second would be enough).
TEST_F(VaxoSplash, FloatingKeepsItsFigureAfterAnyNumberOfTicks)
{
    vaxoInit();
    std::vector<std::pair<int, int>> early, late;
    // Draws on a cleared screen and returns the left and top edges of whatever is lit above the
    // logo.
    auto emblemCorner = [&]() {
        fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, BLACK);
        vaxoRender(screen);
        SDL_LockSurface(screen);
        int left = SCREEN_W, top = SCREEN_H;
        for (int y = 0; y < logoTop; y++)
            for (int x = 0; x < SCREEN_W; x++)
                if (static_cast<Uint16*>(screen->pixels)[y * screen->pitch / 2 + x] != BLACK) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
        SDL_UnlockSurface(screen);
        return std::make_pair(left, top);
    };
    // Eight updates from INT_MAX - 3 would run past INT_MAX in a plain counter. The early start is
    // the same point of the cycle, 508 for a period of 512, so both runs must trace the same
    // corners.
    const int lateStart = INT_MAX - 3, earlyStart = lateStart % VAXO_FLOAT_PERIOD;
    for (int start : {earlyStart, lateStart}) {
        vaxoSetFloatTicks(start);
        std::vector<std::pair<int, int>>& corners = start == earlyStart ? early : late;
        for (int t = 0; t < 8; t++) {
            vaxoUpdate();
            corners.push_back(emblemCorner());
        }
    }
    EXPECT_EQ(late, early);
    vaxoShutdown();
}

TEST_F(VaxoSplash, WithoutAJingleItWaitsForActionOrStart)
{
    // The real archives are closed first, because the next openArchives has to find the files of
    // the temporary folder.
    closeArchives();
    {
        TempWorkDir dir("vaxo_without_jingle");
        dir.linkFromRun("data/gfx.qma");
        // A well-formed music archive that holds only a text entry, so it opens but has no jingle.
        Bytes music = buildQma({{"readme.txt", Bytes{'n', 'o'}}});
        dir.write("data/music.qma", std::string(music.begin(), music.end()));
        openArchives();
        vaxoInit();
        slideWithKeysTyped();
        // 600 ticks are 10 seconds at 60 a second, well beyond the length of the jingle.
        for (int t = 0; t < 600; t++)
            ASSERT_EQ(vaxoUpdate(), 0) << "tick " << t;
        EXPECT_EQ(MP_PlayingMusic(), 0);
        lastKeyTyped = INPUT_START;
        EXPECT_EQ(vaxoUpdate(), 1);
        vaxoShutdown();
        closeArchives();
    }
    // Reopened only after the block has ended and its temporary folder object is gone, so that
    // TearDown closes the real archives.
    openArchives();
}

// Start-up's screen sequence, with the audio thread played in virtual time by the
// input poll: the splash lasts its slide plus its jingle, then the notice ends on a key.
uint32_t audioClock, splashEnded;
bool noticeKeySent;

void audioAndNoticeKey(uint32_t tick)
{
    // Plays as many whole buffers as have fallen due and carries the rest over: 100 ms after the
    // last one, two buffers are played and 8 ms remain.
    while (tick - audioClock >= BUFFER_MS) {
        audioClock += BUFFER_MS;
        pumpAudio();
    }
    // The first poll on the second screen marks the end of the splash. The flag keeps later polls
    // from sending the key again.
    if (currentScreen == 1 && !noticeKeySent) {
        splashEnded = tick;
        SDL_Event down = keyDown(SDLK_a), up = keyUp(SDLK_a);
        SDL_PushEvent(&down);
        SDL_PushEvent(&up);
        noticeKeySent = true;
    }
}

TEST_F(VaxoSplash, StartupRunsTheSplashUntilItsJingleEndsThenTheNotice)
{
    ASSERT_STREQ(screens[0].name, "vaxo");
    ASSERT_STREQ(screens[1].name, "opensource");
    loadSpriteFont();
    const uint32_t start = 1000;
    sysUseVirtualClock(start);
    // Must equal the virtual clock's start, or the first poll would play a burst of buffers or
    // none for too long.
    audioClock = start;
    splashEnded = 0;
    noticeKeySent = false;
    sysSetPollHook(audioAndNoticeKey);
    currentScreen = 0;
    runStartupScreens(screens);
    sysSetPollHook(nullptr);
    sysUseRealClock();
    // The entry with a null name closes the list, so reaching it means both screens have ended.
    EXPECT_EQ(screens[currentScreen].name, nullptr);
    ASSERT_TRUE(noticeKeySent);
    double slide = slideTicks / 60.0;
    double splash = (splashEnded - start) / 1000.0;
    // The slide runs at 60 ticks a second; the jingle then gets the 2 to 4 seconds measured above
    // plus half a second of slack.
    EXPECT_GE(splash, slide + 2.0);
    EXPECT_LE(splash, slide + 4.5);
    destroyFonts();
}

}  // namespace
