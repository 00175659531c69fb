#pragma once
// gameloop -- one game from its first stage to its end: lives, score, the level timer and
// move budget, the cursor and the pick, the stored-solution replay, cheat codes and the
// game's music. Every attempt at a level is one tick loop.
#include <libmodplug/modplug.h>

#include <cstdint>

constexpr int START_LIVES = 3;
constexpr uint32_t LEVEL_TIME_MS = 120000;       // 240000 with the slow-timer cheat
constexpr uint32_t SLOW_LEVEL_TIME_MS = 240000;
constexpr int HURRY_MS = 10999;                   // the beep starts with this much time left
constexpr int HURRY_TICKS = 66;                   // ticks between two beeps, less one
constexpr int MUSIC_STAGES = 12;                  // the tune changes every 12 stages
constexpr int TEST_LEVEL = -1;

// Cheat codes, taking effect while a hiscore entry bears them as its name.
constexpr const char* CHEAT_EASY = "QUOVEXT";      // easy mode: skip key, AUTO RESOLVE kept
constexpr const char* CHEAT_SLOW = "BRENDIK";      // 240 s a level
constexpr const char* CHEAT_FIRST_SET = "PAKRUD";  // first sprite sets
constexpr const char* CHEAT_SECOND_SET = "GILVAM"; // second sprite sets

// Game state; written by the game loop unless said otherwise.
extern int score;                  // points; also addScore
extern int lives;                  // lives left; also addScore and the pause menu
extern uint32_t currentTime;       // tick counter as of the last game tick
extern uint32_t endTime;           // when the level's time runs out
extern int slowMode, lameMode;     // cheats in force for this attempt
extern int canSolve;               // AUTO RESOLVE still available; the pause menu clears it
extern int canUndo;                // the last pick can be undone; the pause menu clears it
extern int currentUndo[10][8];     // the board just before the last pick
extern int paused;                 // the pause menu is open; the board is hidden
extern int escape;                 // the player leaves the game (or closed the window)
extern int hsRank;                 // hiscore rank reached by this game, -1 if none
extern int workflow;               // the title menu's page; -3 after a hiscore entry

// State of the attempt in progress, shared with the pause menu and the level end.
extern int movesUsed;              // picks applied in this attempt
extern int autoResolving;          // the stored solution is being replayed
extern int autoStep;               // byte index of the next replayed step; -1 resets the board first
extern int restartRequested;       // RESTART LEVEL was chosen
extern int musicChanging;          // the old tune fades out before the level's tune starts
extern ModPlugFile* gameMusic;     // the module this game plays, or null

// Plays one game from level index level (-1: the test level); a and b are the title
// background's scroll positions, handed to the tutorial when level is 0.
int run(int level, int a, int b);
// One tick of play once the attempt goes on: hurry beep, effects and scene, the input
// poll, then the replay, the pause menu or the player's keys.
void gameTick(int level);
// The input poll of the game's screens: a close request leaves; in play (inPlay) the
// start control pauses, and so does looking away (lookedAway).
void checkKey(int inPlay);
// 1 when the key typed this tick is the action, the start control or any other key.
int isSpace();
// Waits until no confirm key is typed any more, so one press never ends two screens.
void waitRelease();
// A new random choice of the fruit, bird and flower sets (each game and stage).
void chooseSpriteSets();
// Resets the flags initStuff clears before the first game.
void resetGameFlags();
