#pragma once
// framing_art -- the pictures that frame texts: the tutorial's hippo and the ending.
#include "content/pictures/canvas.h"

// "hippo": the tutorial's two frames side by side, nodding (left) and listening
// (right), each drawn at (4, 80) left of the tutorial's text at x 72.
constexpr int HIPPO_W = 128, HIPPO_H = 104;
Canvas hippoPicture();
Canvas creditsEndPicture();   // "creditsend": the ending, 320x240, opaque
