#pragma once
// Scaling -- the 2x, 3x and 4x enlargements of the 320x240 back buffer `screen` into the
// display `fscreen`, with the picture's top left corner at (videoLeft, videoTop). Each works
// on 16-bit pixels, or treats any other depth as 3 bytes per pixel; each locks fscreen then
// screen, and unlocks in reverse. Missing neighbours at the edges are the pixel itself.
void zoom2();        // plain pixel doubling
void Scale2X();      // edge-preserving enlargement
void Scanline2x();   // doubled rows alternate with dimmed ones
void Bilinear2();    // smoothed enlargement
void zoom3();        // every pixel 3x3
void Scale3X();      // the Scale3x edge rule
void Scanline3x();   // two rows of each pixel, then a dimmed one
void Bilinear3();    // smoothed, blending in 64ths: 0, 21 and 43 of the next pixel
void zoom4();        // every pixel 4x4
void Scale4X();      // Scale2X applied twice
void Scanline4x();   // Scanline2x's picture doubled: two rows of each pixel, two dimmed
void Bilinear4();    // Bilinear2 applied twice

// The vector paths built in, widest first ("avx2", "sse4.1" and "sse2" on x86-64, "neon"
// alone on 64-bit ARM, "plain" where the build has no vectors); every frame takes the
// first one the processor runs. Tests and benchmarks force a path to check and measure
// each of them.
int scalerPathCount();
const char* scalerPathName(int path);
int scalerPathSupported(int path);   // 1 when this processor can run the path
void scalerForcePath(int path);      // -1 (or a path it cannot run) returns to the default
