#pragma once
// vision -- how a colour looks to a player without one kind of cone, and how light it
// looks: the checks and the contact sheet judge the fruit with the same numbers.
#include "content/pictures/palette.h"

enum Vision { VISION_NORMAL, VISION_PROTAN, VISION_DEUTAN, VISION_TRITAN, VISION_COUNT };

const char* visionName(int vision);   // "normal", "protanopia", ...

// The colour as seen with the vision: the full-severity matrices of Machado, Oliveira
// and Fernandes (2009) applied to linear RGB, clamped, back to sRGB.
Rgb simulateVision(Rgb c, int vision);

double linearOf(uint8_t v);      // sRGB channel to linear light, 0..1
double luminanceOf(Rgb c);       // relative luminance, 0..1, as contrast ratios use it
double lightnessOf(Rgb c);       // CIE L*, 0..100 (D65 white)
