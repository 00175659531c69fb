#pragma once
// Scaling -- the 2x enlargements from the 320x240 back buffer `screen` into the
// 640x480 display `fscreen`. Each works on 16-bit pixels, or treats any other depth
// as 3 bytes per pixel; each locks fscreen then screen, and unlocks in reverse.
void zoom2();        // plain pixel doubling
void Scale2X();      // edge-preserving enlargement
void Scanline2x();   // doubled rows alternate with dimmed ones
void Bilinear2();    // smoothed enlargement
