#pragma once
// backgrounds_art -- the four in-game backgrounds, painted around the layout of the
// game screen.
#include "content/pictures/canvas.h"
#include "scenes/layout.h"

// The in-game screen beyond the game's layout: the perch of the birds.
constexpr int PERCH_X = 192, PERCH_W = 64, PERCH_TOP_Y = 50;   // birds stand on this row

constexpr int BACKGROUND_MOODS = 4;
Canvas backgroundPicture(int mood);   // "ingamebkg1".."ingamebkg4" for moods 0..3
