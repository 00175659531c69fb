#pragma once
// random -- the game's own random numbers: the same additive generator and seeding as the
// C library's rand() on the desktop, so every platform (the browser's C library draws
// other numbers) plays the same run from the same seed, and a replay recorded on one
// plays back on another.
constexpr int GAME_RAND_MAX = 2147483647;

// Like srand: restarts the sequence from seed (0 counts as 1).
void gameSeed(unsigned seed);
// Like rand: the next number in 0..GAME_RAND_MAX. Before any gameSeed, the sequence of seed 1.
int gameRand();
