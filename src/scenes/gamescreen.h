#pragma once
// gamescreen -- composing the game screen; for now the shared sine tables.

// sin and cos of 2*pi*i/512, times 1024, truncated toward zero. Filled before main.
extern int tsin[512];
extern int tcos[512];
