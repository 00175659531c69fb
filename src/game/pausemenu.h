#pragma once
// pausemenu -- the modal menu over the hidden board: back to the game, undo the last pick,
// restart the level for a life, replay the stored solution, leave the game.

constexpr int PAUSE_ITEMS = 5;
enum { PAUSE_BACK, PAUSE_UNDO, PAUSE_RESTART, PAUSE_AUTO_RESOLVE, PAUSE_EXIT };

// Runs the menu until an item is confirmed and acts on it; the level's timer stands still
// meanwhile. level is what the game screen behind it shows.
void pauseMenu(int level);
// Which items can be chosen right now (the menu fixes them when it opens).
void pauseEnabledItems(int enabled[PAUSE_ITEMS]);
