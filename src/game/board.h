#pragma once
// board -- the live board, the cursor, the pick and the solved test.

constexpr int BOARD_ROWS = 10, BOARD_COLS = 8;
constexpr int FRUIT_KINDS = 5;          // cell values 1..5, 0 is empty
constexpr int PICK_COUNTDOWN = 32;      // ticks from the action key to the pick

extern int currentLevel[BOARD_ROWS][BOARD_COLS];   // [row][column]; loadLevel, the queues, the game loop
extern int currentCount;        // fruits on the board, falling ones included; loadLevel, doTrans
// 0, or 1 + index of the cell's pending morph record; written by the queues and loadLevel
extern unsigned char currentTrans[BOARD_ROWS][BOARD_COLS];
// 0, or 1 + index of the shine on the cell; columns 8..15 are the target pattern
extern unsigned char currentShining[BOARD_ROWS][2 * BOARD_COLS];
extern int cursorX, cursorY;    // cursor cell; loadLevel and the game loop
extern int cursorA;             // cursor blink counter, +1 per tick of normal play
extern int actionX, actionY;    // cell of the pick in progress; the game loop
extern int curAction;           // pick countdown, 0 when none; the game loop

// Applies the pick at actionX/actionY: morph steps given to the picked cell (2, or 1 for a
// value-1 fruit), 0 when the cell is outside the board or empty.
int doSwitch();
// Queues a morph of steps steps starting after delay + 1 ticks; steps queued, 0 if none.
int switchTile(int column, int row, int steps, int delay);
// Target value of a cell of the level being played (0 when none is loaded).
int targetCell(int row, int column);
// 1 when nothing morphs or falls and the board equals the target, else 0.
int haveMadeit();
