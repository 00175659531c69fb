#pragma once
// layout -- where the parts of the game screen stand on the 320x240 screen: the game
// draws them there, and the picture makers paint the backgrounds and strips to fit.
#include "game/board.h"

// The player's board and the target pattern, in cells of CELL pixels.
constexpr int BOARD_X = 16, TARGET_X = 176, BOARD_Y = 64, CELL = 16;
constexpr int BOARD_W = BOARD_COLS * CELL, BOARD_H = BOARD_ROWS * CELL;
constexpr int LEGEND_X = 152;                 // the fruit legend between the boards
constexpr int LION_X = 144, LION_Y = 175;
constexpr int TOTEM_X = 144, TOTEM_Y = 192;   // the totem's top left
constexpr int SUN_X = 192, SUN_Y = 0;         // the sun's cell, a crop of the background
constexpr int GROUND_Y = 224;                 // the ground line, where the flowers grow from
constexpr int SCORE_X = 216, SCORE_Y = 15;    // the score in the big font
