#include "app/startup.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "game/gameloop.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "menu/menu.h"
#include "menu/options.h"
#include "store/hiscores.h"
#include "support/harness.h"
#include "support/player.h"
#include "support/program.h"
#include "support/scaled.h"

#include <SDL_mixer.h>
#include <cstring>
#include <set>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The options page in the whole program: volumes, the sound check, resets, the mouse,
// and the configuration file written on the way back and read at the next start.
namespace {

int mixerSfx()
{
    return Mix_Volume(0, -1);
}

// Row y of the page's list, for clicks.
int rowY(int row)
{
    return row == ROW_BACK ? 190 : 72 + 10 * row + 4;
}

struct Press {
    SDLKey key;
    int row;          // selected row after the key
    int music, sfx;   // percent after the key
};

// Types the keys one by one on the options page, checking the state each leaves.
void pressAll(Script& s, const std::vector<Press>& presses)
{
    for (size_t i = 0; i <= presses.size(); i++) {
        s.at("options", [&presses, i] {
            if (i > 0) {
                const Press& p = presses[i - 1];
                SCOPED_TRACE(i - 1);
                EXPECT_EQ(cfgIndex, p.row);
                EXPECT_EQ(_mus_volume_100_, p.music);
                EXPECT_EQ(_sfx_volume_100_, p.sfx);
                EXPECT_EQ(mp_volume.load(), p.music * 128 / 100);
                EXPECT_EQ(mixerSfx(), p.sfx * 128 / 100);
            }
            if (i < presses.size())
                typeKey(presses[i].key);
        }, 12);   // past the repeat delay of the step before
    }
}

TEST(OptionsPage, VolumesStepByFiveAndStopAtTheEnds)
{
    ScratchFolder dir("options_test_volumes");
    dir.write("zestrel.cfg", "mus_volume=97\nsfx_volume=3\n");
    const std::vector<Press> presses = {
        {SDLK_DOWN,  ROW_PAD,   97, 3},
        {SDLK_DOWN,  ROW_MUSIC, 97, 3},
        {SDLK_LEFT,  ROW_MUSIC, 92, 3},    // 97 down is 92
        {SDLK_RIGHT, ROW_MUSIC, 97, 3},
        {SDLK_RIGHT, ROW_MUSIC, 100, 3},   // 97 up stops at 100
        {SDLK_RIGHT, ROW_MUSIC, 100, 3},
        {SDLK_DOWN,  ROW_SFX,   100, 3},
        {SDLK_RIGHT, ROW_SFX,   100, 8},
        {SDLK_LEFT,  ROW_SFX,   100, 3},
        {SDLK_LEFT,  ROW_SFX,   100, 0},   // 3 down stops at 0
        {SDLK_LEFT,  ROW_SFX,   100, 0},
        {SDLK_UP,    ROW_MUSIC, 100, 0},
        {SDLK_UP,    ROW_PAD,   100, 0},
        {SDLK_UP,    ROW_KEYS,  100, 0},
        {SDLK_UP,    ROW_BACK,  100, 0},   // up on the first row wraps to BACK TO MENU
        {SDLK_DOWN,  ROW_KEYS,  100, 0},   // and down on it back to the first
        {SDLK_DOWN,  ROW_PAD,   100, 0},
        {SDLK_RETURN, ROW_PAD,  100, 0},   // CONFIGURE PAD does nothing
    };
    int selectSounds = 0, controlSounds = 0;
    Script s;
    toOptions(s).at("options", [&] {
        EXPECT_EQ(_mus_volume_100_, 97);   // read from the file at start-up
        selectSounds = sfxPlays[SFX_SELECT_OPTION];
        controlSounds = sfxPlays[SFX_MENU_CONTROL];
    });
    pressAll(s, presses);
    s.at("options", [] { pushQuit(); });
    EXPECT_EQ(runProgram(s), 0);
    EXPECT_TRUE(s.finished()) << s.pending();
    // Every sfx step plays the new level; music steps are silent; each move has its sound.
    EXPECT_EQ(sfxPlays[SFX_SELECT_OPTION] - selectSounds, 4);
    EXPECT_EQ(sfxPlays[SFX_MENU_CONTROL] - controlSounds, 9);
    // Closed on the page: the changes were never written.
    EXPECT_EQ(dir.read("zestrel.cfg"), "mus_volume=97\nsfx_volume=3\n");
}

TEST(OptionsPage, HoldingRightStepsOnceAndThenEveryElevenTicks)
{
    ScratchFolder dir("options_test_hold");
    dir.write("zestrel.cfg", "mus_volume=50\n");
    std::vector<long> changes;
    int last = -1;
    long held = -1;
    Script s;
    s.watch([&] {
        if (on("options") && last >= 0 && _mus_volume_100_ != last)
            changes.push_back(playerPolls() - held);
        last = _mus_volume_100_;
    });
    toOptions(s)
        .key("options", SDLK_DOWN, 12)
        .key("options", SDLK_DOWN, 12)
        .at("options", [&] {
            held = playerPolls();
            pressKey(SDLK_RIGHT);
        }, 12)
        .then("held for 40 ticks", [&] { return playerPolls() - held >= 40; }, [] { releaseKey(SDLK_RIGHT); })
        .at("options", [] { pushQuit(); }, 30);
    s.gap = 1;
    EXPECT_EQ(runProgram(s), 0);
    EXPECT_TRUE(s.finished()) << s.pending();
    EXPECT_EQ(changes, (std::vector<long>{1, 12, 23, 34}));
    EXPECT_EQ(last, 70);
}

TEST(OptionsPage, SoundcheckPlaysTheNeighbouringTracksAndTheWayBackTheTitleTune)
{
    ScratchFolder dir("options_test_soundcheck");
    Script s;
    toOptions(s);
    for (int k = 0; k < 4; k++)
        s.key("options", SDLK_DOWN, 12);
    s.at("options", [] {
        EXPECT_EQ(cfgIndex, ROW_SOUNDCHECK);
        EXPECT_EQ(curMusic, MUSIC_TITLE);
        typeKey(SDLK_LEFT);
    }, 12)
        .at("options", [] {
            EXPECT_EQ(curMusic, 10);   // left of the title tune wraps to the last track
            EXPECT_EQ(MP_PlayingMusic(), 1);
            saveSnapshot("options_soundcheck_320x240");
            typeKey(SDLK_RIGHT);
        }, 12)
        .key("options", SDLK_RIGHT, 12)
        .at("options", [] {
            EXPECT_EQ(curMusic, 1);
            typeKey(SDLK_UP);   // then down to BACK TO MENU the short way
        }, 12)
        .key("options", SDLK_UP, 12)
        .key("options", SDLK_UP, 12)
        .key("options", SDLK_UP, 12)
        .key("options", SDLK_UP, 12)
        .key("options", SDLK_RETURN, 12)
        .at("menu", [] {
            EXPECT_EQ(workflow, MENU_OPTIONS);
            EXPECT_EQ(curMusic, MUSIC_TITLE);
            pushQuit();
        });
    EXPECT_EQ(runProgram(s), 0);
    EXPECT_TRUE(s.finished()) << s.pending();
    // The sound check changes no setting: nothing was written.
    EXPECT_FALSE(dir.exists("zestrel.cfg"));
}

// Settings changed on the page reach the file on the way back and are in force after a
// restart; RESET TO DEFAULT brings back the built-in ones, saved the same way.
TEST(OptionsPage, SettingsSurviveARestartThroughTheConfigurationFile)
{
    ScratchFolder dir("options_test_roundtrip");
    dir.remove("zestrel.cfg");
    {
        SCOPED_TRACE("first run: music 90, sfx 20");
        Script s;
        toOptions(s)
            .key("options", SDLK_DOWN, 12)
            .key("options", SDLK_DOWN, 12)
            .key("options", SDLK_LEFT, 12)
            .key("options", SDLK_LEFT, 12)
            .key("options", SDLK_DOWN, 12)
            .key("options", SDLK_RIGHT, 12)
            .at("options", [] { clickAt(100, rowY(ROW_BACK)); }, 12)
            .at("options", [] { clickAt(100, rowY(ROW_BACK)); }, 12)
            .at("menu", [&] {
                EXPECT_NE(dir.read("zestrel.cfg").find("mus_volume=90\nsfx_volume=20\n"), std::string::npos);
                pushQuit();
            });
        EXPECT_EQ(runProgram(s), 0);
        EXPECT_TRUE(s.finished()) << s.pending();
    }
    {
        SCOPED_TRACE("second run: read back, then reset to the defaults");
        Script s;
        toOptions(s)
            .at("options", [] {
                EXPECT_EQ(_mus_volume_100_, 90);
                EXPECT_EQ(_sfx_volume_100_, 20);
                EXPECT_EQ(mp_volume.load(), 115);
                EXPECT_EQ(mixerSfx(), 25);
                saveSnapshot("options_page_320x240");
                START_KEY = SDLK_SPACE;   // a mapping the reset must undo
            }, 12);
        for (int k = 0; k < 5; k++)
            s.key("options", SDLK_DOWN, 12);
        s.key("options", SDLK_LCTRL, 12)   // start is on space now
            .at("options", [] {
                EXPECT_EQ(START_KEY, SDLK_RETURN);
                EXPECT_EQ(_mus_volume_100_, 100);
                EXPECT_EQ(_sfx_volume_100_, 15);
                EXPECT_EQ(mixerSfx(), 19);
                typeKey(SDLK_DOWN);
            }, 12)
            .key("options", SDLK_DOWN, 12)
            .key("options", SDLK_RETURN, 12)
            .at("menu", [] { pushQuit(); });
        EXPECT_EQ(runProgram(s), 0);
        EXPECT_TRUE(s.finished()) << s.pending();
        std::string text = dir.read("zestrel.cfg");
        EXPECT_NE(text.find("mus_volume=100\nsfx_volume=15\n"), std::string::npos) << text;
        EXPECT_NE(text.find("k_start=13\n"), std::string::npos) << text;
    }
    {
        SCOPED_TRACE("third run: a visit without a change writes nothing");
        dir.write("zestrel.cfg", "mus_volume=45\n");
        Script s;
        toOptions(s)
            .key("options", SDLK_UP, 12)
            .key("options", SDLK_RETURN, 12)
            .at("menu", [] {
                EXPECT_EQ(_mus_volume_100_, 45);
                pushQuit();
            });
        EXPECT_EQ(runProgram(s), 0);
        EXPECT_TRUE(s.finished()) << s.pending();
        EXPECT_EQ(dir.read("zestrel.cfg"), "mus_volume=45\n");
    }
}

// RESET TO DEFAULT brings back every mapping, the pad buttons with the keys, and both
// volumes; the tracker mixer's settings are the player's own and stay as the file set them.
TEST(OptionsPage, ResetToDefaultResetsThePadButtonsAndKeepsTheMixerSettings)
{
    ScratchFolder dir("options_test_reset");
    dir.write("zestrel.cfg", "mus_volume=30\nsfx_volume=40\nj_jump=5\nj_start=2\nj_up=9\n"
                             "mpFlagsREVERB=1\nmpReverbDepth=40\nmpReverbDelay=90\nmpResamplingMode=3\n");
    Script s;
    toOptions(s).at("options", [] {
        EXPECT_EQ(JUMP_BUTTON, 5);   // read from the file
        EXPECT_EQ(mpReverbDepth, 40);
    });
    for (int k = 0; k < 5; k++)
        s.key("options", SDLK_DOWN, 12);
    s.key("options", SDLK_LCTRL, 12)
        .at("options", [] {
            EXPECT_EQ(cfgIndex, ROW_RESET);
            const int buttons[][2] = {
                {JUMP_BUTTON, DEFAULT_JUMP_BUTTON},   {PAUSE_BUTTON, DEFAULT_PAUSE_BUTTON},
                {START_BUTTON, DEFAULT_START_BUTTON}, {SELECT_BUTTON, DEFAULT_SELECT_BUTTON},
                {LEFT_BUTTON, DEFAULT_LEFT_BUTTON},   {RIGHT_BUTTON, DEFAULT_RIGHT_BUTTON},
                {UP_BUTTON, DEFAULT_UP_BUTTON},       {DOWN_BUTTON, DEFAULT_DOWN_BUTTON},
            };
            for (const auto& b : buttons)
                EXPECT_EQ(b[0], b[1]);
            EXPECT_EQ(_mus_volume_100_, 100);
            EXPECT_EQ(_sfx_volume_100_, 15);
            EXPECT_EQ(mpReverbDepth, 40);
            EXPECT_EQ(mpReverbDelay, 90);
            EXPECT_EQ(mpResamplingMode, 3);
            EXPECT_NE(mpFlags & 4, 0);
        }, 12)
        .key("options", SDLK_DOWN, 12)
        .key("options", SDLK_DOWN, 12)
        .key("options", SDLK_RETURN, 12)
        .at("menu", [] { pushQuit(); });
    EXPECT_EQ(runProgram(s), 0);
    EXPECT_TRUE(s.finished()) << s.pending();
    const std::string text = dir.read("zestrel.cfg");
    for (const char* line : {"j_jump=0\n", "j_start=7\n", "mpFlagsREVERB=1\n", "mpReverbDepth=40\n",
                             "mpReverbDelay=90\n", "mpResamplingMode=3\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

TEST(OptionsPage, ResetHiscoresRewritesTheFileAtOnce)
{
    ScratchFolder dir("options_test_hiscores");
    loadHiscores(1);
    for (HiscoreEntry& e : hiscores) {
        strcpy(e.name, "KEEPME");
        e.kind = HISCORE_PLAYER;
    }
    ASSERT_EQ(saveBuffer(), 0);
    const std::string before = dir.read("hiscores.dat");
    int sounds = 0;
    Script s;
    toOptions(s);
    for (int k = 0; k < 6; k++)
        s.key("options", SDLK_UP, 12);   // up from the first row: 7, 6, ... , 2
    s.key("options", SDLK_DOWN, 12)
        .key("options", SDLK_DOWN, 12)
        .key("options", SDLK_DOWN, 12)
        .key("options", SDLK_DOWN, 12)
        .at("options", [&] {
            EXPECT_EQ(cfgIndex, ROW_RESET_HISCORES);
            EXPECT_STREQ(hiscores[0].name, "KEEPME");
            sounds = sfxPlays[SFX_SELECT_OPTION];
            typeKey(SDLK_RETURN);
        }, 12)
        .at("options", [&] {
            EXPECT_EQ(sfxPlays[SFX_SELECT_OPTION], sounds + 1);
            EXPECT_NE(dir.read("hiscores.dat"), before);
            EXPECT_EQ(hiscores[0].kind, HISCORE_DEFAULT);
            pushQuit();
        }, 2);
    EXPECT_EQ(runProgram(s), 0);
    EXPECT_TRUE(s.finished()) << s.pending();
}

TEST(OptionsPage, TheMouseSelectsRowsAndStepsTheSelectedOne)
{
    ScratchFolder dir("options_test_mouse");
    int controlSounds = 0;
    Script s;
    toOptions(s)
        .key("options", SDLK_DOWN, 12)
        .key("options", SDLK_DOWN, 12)
        .key("options", SDLK_DOWN, 12)
        .at("options", [&] {
            EXPECT_EQ(cfgIndex, ROW_SFX);
            controlSounds = sfxPlays[SFX_MENU_CONTROL];
            clickAt(100, 70);   // row 0's band reaches up to y 63
        }, 12)
        .at("options", [&] {
            EXPECT_EQ(cfgIndex, ROW_KEYS);
            EXPECT_EQ(sfxPlays[SFX_MENU_CONTROL], controlSounds);   // a click selects silently
            clickAt(100, 70);   // on the selected row: no dialog
        }, 12)
        .at("options", [] {
            EXPECT_EQ(cfgStatus, 0);
            clickAt(100, 50);   // above the list: nothing
        }, 12)
        .at("options", [] {
            EXPECT_EQ(cfgIndex, ROW_KEYS);
            clickAt(100, 95);   // MUSIC VOLUME
        }, 12)
        .at("options", [] {
            EXPECT_EQ(cfgIndex, ROW_MUSIC);
            EXPECT_EQ(_mus_volume_100_, 100);
            MP_VolumeMusic(64);
            _mus_volume_100_ = 50;
            clickAt(240, 95);   // again, on the right half: one step up
        }, 12)
        .at("options", [] {
            EXPECT_EQ(_mus_volume_100_, 55);
            clickAt(100, 95);   // on the left half: one step down
        }, 12)
        .at("options", [] {
            EXPECT_EQ(_mus_volume_100_, 50);
            clickAt(240, 95);
        }, 12)
        .at("options", [] {
            EXPECT_EQ(_mus_volume_100_, 55);
            clickAt(100, rowY(ROW_BACK));
        }, 12)
        .at("options", [] {
            EXPECT_EQ(cfgIndex, ROW_BACK);
            clickAt(100, 230);   // anywhere below the list is BACK TO MENU
        }, 12)
        .at("menu", [] {
            EXPECT_EQ(workflow, MENU_OPTIONS);
            pushQuit();
        });
    EXPECT_EQ(runProgram(s), 0);
    EXPECT_TRUE(s.finished()) << s.pending();
    EXPECT_NE(dir.read("zestrel.cfg").find("mus_volume=55\n"), std::string::npos);
}

TEST(OptionsPage, PageThroughTheScale2XScaler)
{
    ScratchFolder dir("options_test_scaled");
    int row = -1;
    long misses = -1, shades = 0;
    Script s;
    toOptions(s)
        .key("options", SDLK_DOWN, 12)
        .key("options", SDLK_DOWN, 12)
        .at("options", [&] {
            saveSnapshot("options_page_640x480", fscreen);
            row = cfgIndex;
            misses = scale2xMisses(screen, fscreen);
            // A picture, not a blank or a flat window.
            std::set<Uint32> colours;
            for (int y = 0; y < fscreen->h; y++)
                for (int x = 0; x < fscreen->w; x++)
                    colours.insert(surfacePixel(fscreen, x, y));
            shades = long(colours.size());
            pushQuit();
        }, 12);
    EXPECT_EQ(runProgram(s, {"-s2x"}), 0);
    EXPECT_TRUE(s.finished()) << s.pending();
    EXPECT_EQ(row, 2);
    EXPECT_GT(shades, 50);
    EXPECT_EQ(misses, 0) << "the window shows the page enlarged by the edge-preserving rule";
}

}  // namespace
