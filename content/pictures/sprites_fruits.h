#pragma once
// sprites_fruits -- the fruit strips and the fruits at rest.
#include "content/pictures/canvas.h"

// Sprite strips: cells row-major from the top left (see each maker for its layout).
constexpr int FRUIT_STRIP_COLUMNS = 8, FRUIT_STRIP_ROWS = 9;   // 16x16 cells
Canvas fruitStripPicture(int set);          // "fruitanim" (set 0), "fruitanim2" (set 1)
Canvas fruitRestPicture(int set, int kind); // one fruit at rest, kind 0..4 for values 1..5
