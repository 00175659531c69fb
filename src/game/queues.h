#pragma once
// queues -- the four board effect queues (morphs, falls, shines, fruit pieces) and the score.
// Records in use sit at 0 .. count - 1 in the order they were added.
#include <cstdint>

constexpr int QUEUE_SIZE = 80;
constexpr int MORPH_TICKS = 32;       // ticks per morph step
constexpr int SHINE_PHASES = 4;
constexpr int SHINE_TICKS = 4;        // ticks per shine phase
constexpr int EJECT_BOTTOM = 239;     // a piece below this y (board pixels) is gone
constexpr int LIFE_POINTS = 2500;     // an extra life every multiple of this score

struct MorphRecord { int column, row, counter, target, delay; };
struct FallRecord  { int column, startRow, pixels, value, delay; };
struct ShineRecord { int column, row, phase, frameBase, countdown; };  // column 8..15: target
struct EjectRecord { int x, y, dx, dy, value; };                     // pixels from the board's corner
static_assert(sizeof(MorphRecord) == 5 * sizeof(int32_t));
static_assert(sizeof(FallRecord) == 5 * sizeof(int32_t));
static_assert(sizeof(ShineRecord) == 5 * sizeof(int32_t));
static_assert(sizeof(EjectRecord) == 5 * sizeof(int32_t));

// Written only by the add and do functions below (emptied by loadLevel).
extern MorphRecord animTrans[QUEUE_SIZE];
extern int curTrans;
extern FallRecord animMove[QUEUE_SIZE];
extern int curMove;
extern ShineRecord animShine[QUEUE_SIZE];
extern int curShine;
extern EjectRecord animEject[QUEUE_SIZE];
extern int curEject;

extern int eject_id;                  // picks the next piece's speed; never reset
extern const int eject_dx[4];         // horizontal start speeds of fruit pieces

// Adding: each returns the new count, or 0 when the queue is full and nothing was added.
int addTransform(int target, int column, int row, int delay, int counter);  // marks currentTrans
int addMove(int value, int column, int row, int delay);
int addShine(int frameBase, int column, int row, int countdown);            // marks currentShining
int addEject(int value, int column, int row);
// Adds points to score and one life for every multiple of 2500 passed.
void addScore(int points);
// Drops any shine on the cell (column 0..15) and renumbers the markers of the others.
void removeShine(int column, int row);
// Game loop, once per tick: one chance in 16 to start a shine on a random cell.
void startShines();

// Advancing, once per tick while the queue is not empty. doTrans settles the columns when
// morphs complete; doMove runs only in ticks with no morph pending. doMove moves the lower
// fruits of a column first and keeps a falling fruit a whole row above the one falling below
// it, so every fruit lands, in its order, even when a gapped start board is being filled.
void doTrans();
void doMove();
void doShine();
void doEject();
