#pragma once
// levelend -- what follows an attempt: the bonus tally and the next stage (or the
// ending), the lose screen, game over and CONTINUE?.

constexpr int TALLY_END_PHASE = 360;
constexpr int MOVE_BONUS_PERFECT = 200;

extern int tallyPhase;   // the tally's phase this tick: lines show from 30, 60 and 90

// The tally after a solved level; saves the next stage and moves *level to it. 1 when the
// game goes on there, 0 when it ends (last stage solved, or the player left).
int levelSolved(int* level);
// A lost attempt: the lose screen, or game over with CONTINUE?. 1 when a new attempt at
// the same level follows, 0 when the game ends.
int attemptLost(int level);
// The three bonuses of a solved level, as the tally adds them.
int timeBonus();
int moveBonus();
