#include "game/gameloop.h"

int score = 0;
int lives = 0;
