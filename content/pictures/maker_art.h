#pragma once
// maker_art -- the maker's emblem and logo of the start-up splash.
#include "content/pictures/canvas.h"

Canvas makerEmblemPicture();   // "qm-vaxo"
Canvas makerLogoPicture();     // "qm-logo"
