#include "game/savegame.h"
int saved;
void saveGame(int level) { saved = level; }
int loadGame() { return saved; }
