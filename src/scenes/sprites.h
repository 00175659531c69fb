#pragma once
// sprites -- the animation strips cut from the graphics archive, the two-set selectors,
// and the scene set-up the title menu (or the test mode) runs once.
//
// A strip is a null-terminated table of equally sized frames cut row-major from one
// picture: frame i is the cell at row i / columns, column i % columns.
#include <SDL.h>

typedef SDL_Surface** Strip;

constexpr int SPRITE_SETS = 2;   // fruits, birds and flowers come in two styles

// Written by initStuff, freed by freeStrips at shut-down.
extern Strip blocks[SPRITE_SETS];          // "fruitanim", "fruitanim2": 16x16
extern Strip lionBlocks;                   // "lionanim": 32x32, 7 columns = animations
extern Strip totemBlocks;                  // "totem": 32x48, 5 columns = animations
extern Strip sunBlocks;                    // "sunanim": 64x64
extern Strip optionsBlocks;                // "options_vert": 32x32 pause-menu icons
extern Strip birdsBlocks[SPRITE_SETS];     // "birds", "birds2": 16x16
extern Strip flowersBlocks[SPRITE_SETS];   // "flowers", "flowers2": 16x16
extern Strip butterflyBlocks;              // "butterfly": 16x16

// Which set of each pair is shown; 0 or 1, chosen by the game loop per level.
extern int curBlock, curBirdsBlock, curFlowersBlock;

// Cuts picture name into cellW x cellH frames; keyed frames get the magenta key.
// A picture narrower or lower than one cell gives an empty strip.
Strip initBlocks(const char* name, int cellW, int cellH, int keyed);
// The same for a picture already loaded, which stays the caller's.
Strip cutBlocks(SDL_Surface* picture, int cellW, int cellH, int keyed);
// Number of frames before the null slot; 0 for a null strip.
int stripLength(Strip strip);
// Frame index of strip, or null when the strip is null or index is outside it.
SDL_Surface* stripFrame(Strip strip, int index);
// Frees every frame and the table; nothing for null.
void freeBlocks(Strip strip);

// Once per run, before the first game: resets the game and menu state, cuts every strip,
// loads the sound effects and clears the saved stage.
void initStuff();
// Shut-down: frees every strip in the fixed order and nulls the globals.
void freeStrips();
