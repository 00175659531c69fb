#pragma once
// art -- the picture makers of the data generator; each paints one finished picture.
// Keyed pictures use KEY_MAGENTA for every transparent pixel; plain ones never do.
#include "content/pictures/canvas.h"
#include "scenes/layout.h"

// Font pictures: cells row by row from the top left, glyph i drawing code 32 + i.
constexpr int FONT_FIRST_CODE = 32;
constexpr int FONT_GLYPHS = 96;          // codes 32..127; 127 is an empty cell
constexpr int FONT_COLUMNS = 16;         // cells per row of both pictures
constexpr int FONT_SMALL = 8, FONT_BIG = 16;   // cell sizes in pixels

// The in-game screen beyond the game's layout: the perch of the birds.
constexpr int PERCH_X = 192, PERCH_W = 64, PERCH_TOP_Y = 50;   // birds stand on this row

constexpr int TITLE_LAYER_W = 320, TITLE_LAYER_H = 240;
constexpr int BACKGROUND_MOODS = 4;

// How the display letters of titles and logos are painted (see paintTitleWord).
struct TitleStyle {
    int scale;               // pixels per unit of the letter design
    Rgb top, middle, bottom; // fill gradient, top to bottom
    Rgb highlight;           // upper edges of the strokes
    Rgb outline;             // the 2-pixel edge around the word
    Rgb shadow;              // drop shadow, down and right
};

Canvas fontPicture();        // "font", 8x8 cells
Canvas fontBigPicture();     // "fontbig", 16x16 cells: a bold face with a ramp, outline and shadow
// The ink of the small font's glyph for code ch as 8 rows of 8 ('#' ink); used by
// the contact sheet's labels.
bool smallGlyphInk(int ch, int x, int y);

// A word in the bold display letters on a keyed canvas sized to fit it.
Canvas paintTitleWord(const char* word, const TitleStyle& style);

Canvas logoPicture();                  // "logo": the game's name for the title menu
Canvas gameOverPicture();              // "gameover"
Canvas pausePicture();                 // "pause"
Canvas titleLayerPicture(int layer);   // "titbkgl0".."titbkgl2", tileable

Canvas timebarPicture();       // "timebar": the frame of the level timer
Canvas timebarFillPicture();   // "timebar2": its filling, shown from the left
Canvas kittyPicture();         // "kitty": the lives icon

Canvas backgroundPicture(int mood);   // "ingamebkg1".."ingamebkg4" for moods 0..3

// Sprite strips: cells row-major from the top left (see each maker for its layout).
constexpr int FRUIT_STRIP_COLUMNS = 8, FRUIT_STRIP_ROWS = 9;   // 16x16 cells
Canvas fruitStripPicture(int set);          // "fruitanim" (set 0), "fruitanim2" (set 1)
Canvas fruitRestPicture(int set, int kind); // one fruit at rest, kind 0..4 for values 1..5

// "lionanim": 32x32, one column per animation (0 wake, 1 short blink, 2 long blink,
// 3 jump, 4 idle, 5 sleep, 6 pick), one row per frame.
constexpr int LION_ANIMS = 7, LION_ROWS = 7;
Canvas lionStripPicture();
Canvas lionPosePicture(int anim, int frame);   // one frame, for the framing pictures

// "birds", "birds2": 16x16, 5 per row: 0,5,10 flying left; 1,6,11 right; 12,13 up or
// down; 2,3 perched (left, right) flapping into 7,8.
Canvas birdStripPicture(int set);
// "flowers", "flowers2": 16x16 in one row: 0 bud, 1..4 opening, 5,6 stem pieces.
constexpr int FLOWER_FRAMES = 7;
Canvas flowerStripPicture(int set);
Canvas butterflyStripPicture();      // "butterfly": 16x16, frames 0 and 1, wing beats
// "totem": 32x48, opaque, one column per animation, rows are frames, drawn at (TOTEM_X, TOTEM_Y).
// Beside its pole it shows the board frames' posts, TOTEM_POST_W wide each side down to
// its plinth at TOTEM_PLINTH_Y, which every background paints alike.
constexpr int TOTEM_W = 32, TOTEM_H = 48, TOTEM_ANIMS = 5, TOTEM_FRAMES = 3;
constexpr int TOTEM_POST_W = 3, TOTEM_PLINTH_Y = 32;
Canvas totemStripPicture();
// "sunanim": 64x64, opaque: each frame a crop of "ingamebkg1" at (SUN_X, SUN_Y) with the sun.
constexpr int SUN_CELL = 64, SUN_FRAMES = 3;
Canvas sunStripPicture();
// "options_vert": 32x32 icons in one column, one per pause menu item.
constexpr int OPTION_ICONS = 5;
Canvas optionsStripPicture();

// "hippo": the tutorial's two frames side by side, nodding (left) and listening
// (right), each drawn at (4, 80) left of the tutorial's text at x 72.
constexpr int HIPPO_W = 128, HIPPO_H = 104;
Canvas hippoPicture();
Canvas creditsEndPicture();   // "creditsend": the ending, 320x240, opaque

Canvas makerEmblemPicture();   // "qm-vaxo"
Canvas makerLogoPicture();     // "qm-logo"
