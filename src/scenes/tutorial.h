#pragma once
// tutorial -- the two pages that frame a game: HOW TO PLAY before the first stage, and
// the ending after the last one.

// The tutorial over the title background, continuing from the menu's scroll positions
// offset0 and offset1, until a key is typed or the window is closed.
void tutorialScreen(int offset0, int offset1);
// The ending page with the title music and a hovering butterfly, until a key is typed.
void congratScreen();
