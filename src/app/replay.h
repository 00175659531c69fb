#pragma once
// replay -- a whole run kept as what decided it, and played back.
// Recording keeps, in the order the game took them: each input poll (one a tick), the
// events it delivered, every clock reading of the game's logic, each frame the pacer
// skipped, each change in the music player's "still playing" answer, a hash of the
// game's state whenever it changed, and a hash of the picture every REPLAY_PICTURE_TICKS
// ticks; with the random seed, the switches and the files the run started from. Playing
// back hands the game the same answers, so it passes through the same states, and says
// whether it ended in the recorded one. The pacer's own waits are never recorded: a
// replay keeps the pace of the clock it runs on (the real one on screen, the virtual one
// in the tests).
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int REPLAY_VERSION = 1;
constexpr uint32_t REPLAY_PICTURE_TICKS = 120;          // a picture hash every 2 s of ticks
constexpr size_t REPLAY_MAX_FILE = 1 << 20;             // largest starting file kept
constexpr size_t REPLAY_MAX_STREAM = 64u << 20;         // largest stream a reader accepts

// The files a run starts from, kept in the replay so that it never reads the player's.
enum ReplayFileId { REPLAY_CONFIG, REPLAY_HISCORES, REPLAY_SAVEGAME, REPLAY_TESTLEVEL, REPLAY_FILE_COUNT };

struct Replay {
    uint32_t seed = 1;
    std::vector<std::string> switches;          // the recorded run's, without -record FILE
    bool hasFile[REPLAY_FILE_COUNT] = {};
    std::string files[REPLAY_FILE_COUNT];
    std::vector<uint8_t> stream;                // the records, the end record last
    uint32_t ticks = 0;                         // from the end record
    uint32_t endHash = 0;
};

// The file's bytes: header, zlib-packed body, CRC-32 of all before it.
std::vector<uint8_t> encodeReplay(const Replay& replay);
// Empty when data is a whole replay of this version (out filled); else what is wrong with
// it, in words for the player.
std::string decodeReplay(const uint8_t* data, size_t size, Replay* out);

// Running a replay. Only gameMain starts and finishes one; the seam's hooks below do the
// rest.
enum ReplayMode { REPLAY_OFF, REPLAY_RECORD, REPLAY_PLAY };
extern ReplayMode replayMode;
extern uint32_t replayTick;                  // polls since the run began
extern long replayFirstDifference;           // play: first tick whose state differed, -1 if none
extern long replayPictureDifference;         // play: first tick whose picture differed, -1 if none
extern bool replayStoppedEarly;              // play: a key, a click or a close ended it

// Record: keeps the seed and the player's starting files; play: reads path, makes a
// scratch folder with the replay's starting files and the game's data and moves into it.
// 0, or -1 with the reason on standard error.
int replayStart(ReplayMode mode, const char* path, const std::vector<std::string>& switches);
// Play: whether the recorded run played the test level.
bool replayUsesTestLevel();
// Record: writes the file; play: says whether the run ended in the recorded state and
// leaves the scratch folder. 0, or 2 when the replay did not match (or could not be
// written).
int replayFinish();

// The seam's hooks, each a pass-through when no replay runs.
void replayPollBegins();                         // the start of each input poll
uint32_t replayClock(uint32_t live);             // each clock reading of the game
int replayEvent(SDL_Event* event);               // play: the next recorded event (0: none)
void replayKeepEvent(const SDL_Event& event);    // record: an event the poll delivered
int replayFrameShown(int shown);                 // the pacer's decision for this frame
int replayMusicPlaying(int live);                // the music player's "still playing"
bool replayLookedAway(bool live);                // the seam's "looked away since the last poll"

// A hash of what a run leaves: board, score, lives, stage, saved stage, hiscore table.
uint32_t replayStateHash();
// A hash of the back buffer's picture, each pixel as 5-6-5 (the same on every SDL).
uint32_t replayPictureHash(SDL_Surface* surface);
