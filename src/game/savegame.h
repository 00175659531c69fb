#pragma once
// TEMPORARY stand-in until the saved-game module lands.
extern int saved;
void saveGame(int level);
int loadGame();
