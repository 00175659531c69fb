#pragma once
// savegame -- the stage at which the player may continue, kept in savegame.dat.
//
// savegame.dat: 4 bytes, one 32-bit word stored least significant byte first, equal to
// w XOR SAVEGAME_MASK, where w holds a 16-bit nonce n (never 0 or 0xFFFF) and the
// level L (1..255) twice:
//   bits 0..7 high byte of n      bits 8..15  low byte of n XOR L
//   bits 16..23 low byte of n     bits 24..31 high byte of n XOR L
// Any single changed bit breaks the nonce or one of the two copies, so a damaged or
// edited file reads as no saved game rather than as some other level.
#include <cstdint>

constexpr uint32_t SAVEGAME_MASK = 0x5A3C96E1u;
constexpr int SAVEGAME_FALLBACK_NONCE = 0x4B1D;   // when gameRand() gives no usable nonce
constexpr int SAVEGAME_MAX_LEVEL = 255;

extern int saved;   // level of the saved game, 0 for none; written by the title menu (from loadGame) and saveGame

// The level end, after a solved level that is not the last: stores level, the index of
// the next level to play (1..255), and sets saved to it. 0 when the file was replaced;
// -1 when it could not be written (reported on standard error; saved is still set) or when level is outside
// 1..255 (nothing is written and saved is untouched: the test level is never saved).
int saveGame(int level);
// The title menu, when it opens: the saved level, or 0 when there is none (no file, a
// short or damaged one, one that is not a regular file, or a level that the loaded
// level file does not have).
int loadGame();
