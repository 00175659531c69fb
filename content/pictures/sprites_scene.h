#pragma once
// sprites_scene -- the strips of the jungle scene: birds, flowers, butterfly, totem, sun,
// and the pause menu's icons.
#include "content/pictures/canvas.h"
#include "scenes/layout.h"

// Sprite strips: cells row-major from the top left.
// "birds", "birds2": 16x16, 5 per row: 0,5,10 flying left; 1,6,11 right; 12,13 up or
// down; 2,3 perched (left, right) flapping into 7,8.
Canvas birdStripPicture(int set);
// "flowers", "flowers2": 16x16 in one row: 0 bud, 1..4 opening, 5,6 stem pieces.
constexpr int FLOWER_FRAMES = 7;
Canvas flowerStripPicture(int set);
Canvas butterflyStripPicture();      // "butterfly": 16x16, frames 0 and 1, wing beats
// "totem": 32x48, opaque, one column per animation, rows are frames, drawn at (TOTEM_X, TOTEM_Y).
// Beside its pole it shows the board frames' posts, TOTEM_POST_W wide each side down to
// its plinth at TOTEM_PLINTH_Y, which every background paints alike.
constexpr int TOTEM_W = 32, TOTEM_H = 48, TOTEM_ANIMS = 5, TOTEM_FRAMES = 3;
constexpr int TOTEM_POST_W = 3, TOTEM_PLINTH_Y = 32;
Canvas totemStripPicture();
// The stone footing the totem stands on, set flush into the ground line from
// GROUND_Y down and wider than its cell: every background paints it, each mood's turf
// running up to its ends, and the totem's cells carry the same rows, so the totem's base
// meets every mood's ground. Painted shifted by (dx, dy) from screen coordinates.
constexpr int FOOTING_X = 138, FOOTING_W = 44;
void paintTotemFooting(Canvas& c, int dx, int dy);
// "sunanim": 64x64, opaque: each frame a crop of "ingamebkg1" at (SUN_X, SUN_Y) with the sun.
constexpr int SUN_CELL = 64, SUN_FRAMES = 3;
Canvas sunStripPicture();
// "options_vert": 32x32 icons in one column, one per pause menu item.
constexpr int OPTION_ICONS = 5;
Canvas optionsStripPicture();
