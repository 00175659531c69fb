#pragma once
// icon_art -- the desktop icon: Tambik's face from the lives display, enlarged by whole
// factors onto a framed jungle clearing, at the usual icon theme sizes.
#include "content/pictures/canvas.h"

constexpr int ICON_SIZES[] = {16, 32, 48, 64, 128, 256};

// The icon of size x size pixels; corners outside the rounded frame are KEY_MAGENTA,
// which the PNG writer turns into transparent pixels. Aborts on a size not listed above.
Canvas iconPicture(int size);
