#pragma once
// levelplay -- plays levels through the game's own code: loadLevel, doSwitch and the
// effect queue ticks, exactly as a game tick runs them, until everything has settled.
#include "content/levels/levelfile.h"

#include <string>
#include <vector>

constexpr long SETTLE_TICK_LIMIT = 20000;   // one pick settles in well under 400 ticks

// Applies one pick at (column, row) to the live board and runs the morph and fall ticks until
// nothing is pending. Ticks run, or -1 when the cell is outside or empty, or -2 when it never settles.
long playPick(int column, int row);
// Loads level index of the installed set and plays picks on it. 0 when every pick was legal
// and the settled board equals the target; else -1 with the reason in why.
int playLevel(int index, const std::vector<Pick>& picks, std::string& why);
// Checks level index of the installed set: cells 0..5, target differs from start, no fruit
// above an empty cell at the start, every stored pick inside the board and on a fruit, and
// the replayed board equals the target. 0 when all hold; else -1 with every reason in why.
int verifyLevel(int index, std::string& why);
// The live board as a grid.
Grid liveBoard();
