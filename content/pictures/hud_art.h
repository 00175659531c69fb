#pragma once
// hud_art -- the pictures of the game's counters: the level timer and the lives icon.
#include "content/pictures/canvas.h"

Canvas timebarPicture();       // "timebar": the frame of the level timer
Canvas timebarFillPicture();   // "timebar2": its filling, shown from the left
Canvas kittyPicture();         // "kitty": the lives icon
