#pragma once
// Scaling -- the 2x enlargements from the 320x240 back buffer `screen` into the
// 640x480 display `fscreen`. Each works on 16-bit pixels, or treats any other depth
// as 3 bytes per pixel; each locks fscreen then screen, and unlocks in reverse.
void zoom2();        // plain pixel doubling
void Scale2X();      // edge-preserving enlargement
void Scanline2x();   // doubled rows alternate with dimmed ones
void Bilinear2();    // smoothed enlargement

// The vector paths built in, widest first ("avx2", "sse4.1" and "sse2" on x86-64, "neon"
// alone on 64-bit ARM, "plain" where the build has no vectors); every frame takes the
// first one the processor runs. Tests and benchmarks force a path to check and measure
// each of them.
int scalerPathCount();
const char* scalerPathName(int path);
int scalerPathSupported(int path);   // 1 when this processor can run the path
void scalerForcePath(int path);      // -1 (or a path it cannot run) returns to the default
