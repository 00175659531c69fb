#pragma once
// title_art -- the display letters of titles and logos, the title menu's words and its
// background layers.
#include "content/pictures/canvas.h"

constexpr int TITLE_LAYER_W = 320, TITLE_LAYER_H = 240;

// How the display letters of titles and logos are painted (see paintTitleWord).
struct TitleStyle {
    int scale;               // pixels per unit of the letter design
    Rgb top, middle, bottom; // fill gradient, top to bottom
    Rgb highlight;           // upper edges of the strokes
    Rgb outline;             // the 2-pixel edge around the word
    Rgb shadow;              // drop shadow, down and right
};

// A word in the bold display letters on a keyed canvas sized to fit it.
Canvas paintTitleWord(const char* word, const TitleStyle& style);

Canvas logoPicture();                  // "logo": the game's name for the title menu
Canvas gameOverPicture();              // "gameover"
Canvas pausePicture();                 // "pause"
Canvas titleLayerPicture(int layer);   // "titbkgl0".."titbkgl2", tileable
