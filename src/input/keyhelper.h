#pragma once
// keyhelper -- the control mapping and the per-tick input poll that folds SDL events
// into held and typed input bits. No other code takes SDL events.
#include <SDL.h>
#include <cstdint>

// Input bits, shared by held controls (lastKey) and typed events (lastKeyTyped).
constexpr int INPUT_START = 0x02;
constexpr int INPUT_JUMP = 0x08;     // the action control; also any mouse button
constexpr int INPUT_LEFT = 0x10;
constexpr int INPUT_RIGHT = 0x20;
constexpr int INPUT_DOWN = 0x40;
constexpr int INPUT_UP = 0x80;
constexpr int INPUT_ANYKEY = 0x1000; // any other key or button released (typed only)

// Key numbers as the desktop's SDL 1.2 gives them. Keys reach the game in these numbers
// on every platform (platformEvent), so a key stored in the configuration means the
// same key wherever the file is read.
constexpr int KEY_RETURN = 13, KEY_ESCAPE = 27, KEY_D = 'd', KEY_UP = 273, KEY_DOWN = 274,
    KEY_RIGHT = 275, KEY_LEFT = 276, KEY_LCTRL = 306, KEY_LAST = 323;

// Built-in mapping: key numbers as above; pad button indexes, or hat bits for directions.
constexpr int DEFAULT_JUMP_KEY = KEY_LCTRL, DEFAULT_JUMP_BUTTON = 0;
constexpr int DEFAULT_PAUSE_KEY = KEY_ESCAPE, DEFAULT_PAUSE_BUTTON = 3;
constexpr int DEFAULT_START_KEY = KEY_RETURN, DEFAULT_START_BUTTON = 7;
constexpr int DEFAULT_SELECT_KEY = KEY_D, DEFAULT_SELECT_BUTTON = 6;
constexpr int DEFAULT_LEFT_KEY = KEY_LEFT, DEFAULT_LEFT_BUTTON = SDL_HAT_LEFT;
constexpr int DEFAULT_RIGHT_KEY = KEY_RIGHT, DEFAULT_RIGHT_BUTTON = SDL_HAT_RIGHT;
constexpr int DEFAULT_UP_KEY = KEY_UP, DEFAULT_UP_BUTTON = SDL_HAT_UP;
constexpr int DEFAULT_DOWN_KEY = KEY_DOWN, DEFAULT_DOWN_BUTTON = SDL_HAT_DOWN;

// The live mapping: written by resetDefaultControls, the configuration file and the
// options pages.
extern int JUMP_KEY, JUMP_BUTTON, PAUSE_KEY, PAUSE_BUTTON, START_KEY, START_BUTTON,
    SELECT_KEY, SELECT_BUTTON, LEFT_KEY, LEFT_BUTTON, RIGHT_KEY, RIGHT_BUTTON,
    UP_KEY, UP_BUTTON, DOWN_KEY, DOWN_BUTTON;

// Input state, written by checkInput and waitKeyUp (callers clear what they consume).
extern int lastKey;        // held controls
extern int lastKeyTyped;   // this poll's typed event: 0, one input bit or INPUT_ANYKEY
extern int lastKeySym;     // symbol of the latest key press, 0 after a pad button
extern int lastJButton;    // latest pad button pressed, -1 after a key
extern int mouseX, mouseY; // logical position of this poll's mouse press, else -1
extern int done;           // 1 once the window system asked to quit
extern int lookedAway;     // this poll: the window lost the input focus or was minimised,
                           // or the host reports the player away (sysTakeAway)
extern int skipLevel;      // 1 after the level-skip key; the game loop clears it
extern int skipX;          // level skip allowed while positive; the game loop sets it
extern int waitForRelease; // next action release reports INPUT_ANYKEY; set by key config
extern int keyType;        // 2 once a pad direction has been used
extern SDL_Joystick* joystick;   // opened and closed by start-up; null without a pad

// The system pointer shows while the mouse is in use (moved or clicked in the last
// POINTER_REST_MS) and hides on a key or pad press or when the mouse rests; checkInput
// follows it. Hidden at start-up, before anyone touched the mouse.
constexpr uint32_t POINTER_REST_MS = 3000;
void hidePointer();

void resetDefaultControls();
void checkInput();   // once per tick: drains the event queue into the state above
// Waits for pad buttons to be released (not past a close request), then drops pending
// events and clears the input; a close request among them still sets done.
void waitKeyUp();
