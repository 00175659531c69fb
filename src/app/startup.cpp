#include "app/startup.h"

#include "app/debug.h"
#include "app/fpshelper.h"
#include "app/platform.h"
#include "app/replay.h"
#include "app/screens.h"
#include "app/sysclock.h"
#include "assets/winqma.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "game/gameloop.h"
#include "game/levels.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "menu/menu.h"
#include "scenes/sprites.h"
#include "store/config.h"
#include "store/hiscores.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

SDL_Surface* logo;
SDL_Surface* timebar;
SDL_Surface* timebar2;
SDL_Surface* gameover;
SDL_Surface* kitty;
SDL_Surface* pauseTitle;
SDL_Surface* backgrounds[BACKGROUND_COUNT];
SDL_Surface* menubkg[MENU_LAYER_COUNT];

int _mus_volume_100_ = 100, _sfx_volume_100_ = 15;
int _mus_volume_, _sfx_volume_;

namespace {

constexpr const char* CAPTION = "Zestrel v1.00.2";

// The switches and their lines of the help text. -x3 and -x4 choose only the zoom, the
// scaler switches only the method; -x1 and -x2 choose both, as they always have, so they
// also undo an earlier -x3 or -x4. -t and -h are read apart: -t is not listed, and -h's
// line ends the help.
struct Switch {
    const char* text;
    int* setting;
    int value;
    int* alsoSetting;   // null, or a second setting the switch gives alsoValue
    int alsoValue;
    const char* help;
};
constexpr Switch switches[] = {
    // text   setting         value         also         value  help line
    { "-w",   &fs,            0,            nullptr,     0, "-w : window mode (not fullscreen)" },
    { "-fs",  &fs,            1,            nullptr,     0, "-fs : fullscreen (-x2 automatically added)" },
    { "-fd",  &fs,            FULL_DESKTOP, nullptr,     0, "-fd : fullscreen on the desktop's own resolution (largest whole zoom that fits)" },
    { "-x1",  &ScalingMethod, 0,            &zoomFactor, 0, "-x1 : no zoom" },
    { "-x2",  &ScalingMethod, 1,            &zoomFactor, 0, "-x2 : zoom with no antialiasing" },
    { "-x3",  &zoomFactor,    3,            nullptr,     0, "-x3 : 960x720 window (with -s2x, -sl2 or -bl2: Scale3X, Scanline, Bilinear)" },
    { "-x4",  &zoomFactor,    4,            nullptr,     0, "-x4 : 1280x960 window (with -s2x, -sl2 or -bl2: Scale2X twice, Scanline, Bilinear)" },
    { "-xd",  &zoomFactor,    ZOOM_FITS_DESKTOP, nullptr, 0, "-xd : the largest of these windows that fits the desktop, leaving room for its panels" },
    { "-s2x", &ScalingMethod, 2,            nullptr,     0, "-s2x: zoom with Scale2X algorithm" },
    { "-sl2", &ScalingMethod, 3,            nullptr,     0, "-sl2: zoom with Scanline algorithm" },
    { "-bl2", &ScalingMethod, 4,            nullptr,     0, "-bl2: zoom with Bilinear algorithm" },
    { "-b16", &bpp,           16,           nullptr,     0, "-b16 : 16 bits video mode" },
    { "-b24", &bpp,           24,           nullptr,     0, "-b24 : 24 bits video mode (may be useful if fade in/fade out looks crappy)" },
    { "-lp",  &lowPower,      1,            nullptr,     0, "-lp : low power: sleep between frames (best on handhelds and laptops)" },
};
static_assert(std::size(switches) == 14);
// The switches of a replay, each followed by the name of its file.
struct ReplaySwitch {
    const char* text;
    ReplayMode mode;
    bool fast;          // on the virtual clock, as fast as the machine goes
    const char* help;
};
constexpr ReplaySwitch replaySwitches[] = {
    { "-record", REPLAY_RECORD, false, "-record FILE : record the whole run into FILE" },
    { "-replay", REPLAY_PLAY,   false, "-replay FILE : play a recorded run back (any key ends it)" },
    { "-verify", REPLAY_PLAY,   true,  "-verify FILE : play a recorded run back as fast as it goes, and say if it ends the same" },
};
constexpr const char* HELP_SWITCH_LINE = "-h : help";

// What the command line asked of a replay, and the other switches, which a recording keeps.
ReplayMode replayRequest = REPLAY_OFF;
bool replayFast = false;
const char* replayPath = nullptr;
std::vector<std::string> runSwitches;

struct Picture {
    SDL_Surface** slot;
    const char* name;
    int keyed;
    int r, g, b;   // the key colour handed to loadGFX, also where it is not applied
};
constexpr Picture sharedPictures[] = {
    // slot             name          keyed  r    g  b
    { &logo,           "logo",       1,     255, 0, 255 },
    { &timebar,        "timebar",    1,     255, 0, 255 },
    { &timebar2,       "timebar2",   0,     255, 0, 255 },
    { &gameover,       "gameover",   1,     255, 0, 255 },
    { &kitty,          "kitty",      1,     255, 0, 255 },
    { &pauseTitle,     "pause",      1,     255, 0, 255 },
    { &backgrounds[0], "ingamebkg1", 0,     0,   0, 0   },
    { &backgrounds[1], "ingamebkg2", 0,     0,   0, 0   },
    { &backgrounds[2], "ingamebkg3", 0,     0,   0, 0   },
    { &backgrounds[3], "ingamebkg4", 0,     0,   0, 0   },
    { &menubkg[0],     "titbkgl0",   0,     0,   0, 0   },
    { &menubkg[1],     "titbkgl1",   1,     255, 0, 255 },
    { &menubkg[2],     "titbkgl2",   1,     255, 0, 255 },
};
// Stops the build when a background or layer count changes without its rows in the table.
static_assert(std::size(sharedPictures) == 6 + BACKGROUND_COUNT + MENU_LAYER_COUNT);

const ReplaySwitch* replaySwitchNamed(const char* text)
{
    for (const ReplaySwitch& r : replaySwitches)
        if (strcmp(text, r.text) == 0)
            return &r;
    return nullptr;
}

// Takes the pointer by reference to clear it, so a second call on the same picture does nothing.
void freePicture(SDL_Surface*& picture)
{
    if (picture)
        freeSurface(picture);
    picture = nullptr;
}

void openJoystick()
{
    // Unlike video and audio, a joystick that fails to start is not fatal; start-up goes on
    // without it.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return;
    joystick = SDL_NumJoysticks() >= 1 ? SDL_JoystickOpen(0) : nullptr;
    SDL_JoystickEventState(SDL_ENABLE);
}

// No audio device is no reason to refuse the game: it says so and plays silently.
void openAudio()
{
    noAudioDevice = SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || MP_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0;
    if (noAudioDevice) {
        fprintf(stderr, "No audio device (%s): playing without sound\n", SDL_GetError());
        fflush(stderr);
        return;
    }
    Mix_AllocateChannels(16);
}

void startUp()
{
    platformBeforeSDL();
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        error("Unable to init SDL", SDL_GetError());
    screen = gfxSetVideoMode();
    if (!screen)
        error("Unable to set video mode", SDL_GetError());
    platformStart();
    gfxInitColors();
    gfxPrepareBlackScreen();
    prepareScrollBack();
    openJoystick();
    openAudio();
    SDL_WM_SetCaption(CAPTION, nullptr);
    hidePointer();   // until the mouse is used
    openArchives();
    loadSpriteFont();
    loadSharedPictures();
    resetDefaultControls();
    loadConfig();   // the file overrides the defaults
    _mus_volume_ = mixerVolume(_mus_volume_100_);
    _sfx_volume_ = mixerVolume(_sfx_volume_100_);
    setEffectsVolume(_sfx_volume_);
    MP_VolumeMusic(_mus_volume_);
    loadLevels();
}

}  // namespace

void loadSharedPictures()
{
    for (const Picture& p : sharedPictures)
        *p.slot = loadGFX(p.name, p.keyed, p.r, p.g, p.b);
}

void freeSharedPictures()
{
    freePicture(logo);
    freePicture(timebar);
    freePicture(timebar2);
    freePicture(gameover);
    freePicture(pauseTitle);
    freePicture(kitty);
    for (SDL_Surface*& b : backgrounds)
        freePicture(b);
    for (SDL_Surface*& layer : menubkg)
        freePicture(layer);
}

void printHelp()
{
    for (const Switch& s : switches)
        printf("%s\n", s.help);
    for (const ReplaySwitch& s : replaySwitches)
        printf("%s\n", s.help);
    printf("%s\n", HELP_SWITCH_LINE);
    fflush(stdout);
}

int parseCommandLine(int argc, char** argv, int* testMode)
{
    replayRequest = REPLAY_OFF;
    replayFast = false;
    runSwitches.clear();
    for (int k = 1; k < argc; k++) {
        if (strcmp(argv[k], "-h") == 0) {
            printHelp();
            return 1;
        }
        if (const ReplaySwitch* r = replaySwitchNamed(argv[k])) {
            if (k + 1 >= argc) {
                fprintf(stderr, "zestrel: %s needs the name of a file\n", argv[k]);
                return -1;
            }
            replayRequest = r->mode;
            replayFast = r->fast;
            replayPath = argv[++k];
            continue;
        }
        runSwitches.push_back(argv[k]);
        if (strcmp(argv[k], "-t") == 0) {
            fs = 0;
            *testMode = 1;
        }
        for (const Switch& s : switches) {
            if (strcmp(argv[k], s.text) != 0)
                continue;
            *s.setting = s.value;
            if (s.alsoSetting)
                *s.alsoSetting = s.alsoValue;
        }
    }
    if (fs == 1 && ScalingMethod == 0)
        ScalingMethod = 1;   // full screen always zooms
    return 0;
}

int mixerVolume(int percent)
{
    // Multiplying first keeps the precision: 50 gives 64, while dividing first would turn
    // everything below 100 into 0.
    return percent * 128 / 100;
}

int gameMain(int argc, char** argv)
{
    int testMode = 0;
    getConfigFolder();
    int parsed = parseCommandLine(argc, argv, &testMode);
    if (parsed == 0 && replayRequest != REPLAY_OFF &&
        replayStart(replayRequest, replayPath, runSwitches) != 0)
        parsed = -1;
    if (parsed) {
        free(configFolder);
        configFolder = nullptr;
        return parsed < 0 ? 1 : 0;
    }
    if (replayRequest == REPLAY_PLAY)
        testMode = replayUsesTestLevel();   // the recorded run's level, whatever this one asks
    if (replayFast)
        sysUseVirtualClock(0);
    startUp();
    done = 0;
    if (testMode) {
        loadHiscores(0);
        initStuff();
        run(TEST_LEVEL, 0, 0);
    } else {
        runStartupScreens(screens);
        loadHiscores(0);
        // A window closed during the splash screens skips the menu.
        if (!done)
            menu();
    }
    int status = replayFinish();
    if (replayFast)
        sysUseRealClock();
    exitGame();
    return status;
}

int exitGame()
{
    if (joystick)
        SDL_JoystickClose(joystick);
    joystick = nullptr;
    freeSharedPictures();
    freeStrips();
    destroyFonts();
    for (int id = 0; id < SFX_COUNT; id++)
        freeSFX(id);
    freeLevels();
    closeArchives();
    gfxFreeBlackScreen();
    freeScrollBack();
    gfxFreeVideo();
    free(configFolder);
    configFolder = nullptr;
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
