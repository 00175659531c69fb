#pragma once
// sprites_lion -- Tambik the lion's strip, and his poses for other pictures.
#include "content/pictures/canvas.h"

// "lionanim": 32x32, one column per animation (0 wake, 1 short blink, 2 long blink,
// 3 jump, 4 idle, 5 sleep, 6 pick), one row per frame.
constexpr int LION_ANIMS = 7, LION_ROWS = 7;
Canvas lionStripPicture();
Canvas lionPosePicture(int anim, int frame);   // one frame, for the framing pictures
