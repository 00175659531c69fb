#pragma once
// options -- the options page of the title menu: volumes, the sound check, the key
// dialog, resets, and saving the settings when the page is left after a change.

constexpr int OPTION_ROWS = 8;
enum { ROW_KEYS, ROW_PAD, ROW_MUSIC, ROW_SFX, ROW_SOUNDCHECK, ROW_RESET, ROW_RESET_HISCORES, ROW_BACK };
constexpr int OPTION_DELAY = 10;       // ticks between two steps while a control is held
constexpr int VOLUME_STEP = 5;         // percent
constexpr int SOUNDCHECK_TRACKS = 11;  // music ids 0..10 have titles

// Page state; written by the page and by the key dialog (cfgStatus, cfgStep, cfgUsed,
// cfgCount, cfgChanged).
extern int cfgIndex;     // selected row, 0..7
extern int cfgCount;     // ticks left before the next step is taken
extern int cfgChanged;   // 1 once this visit changed a volume, the keys or the defaults
extern int cfgStatus;    // 1 while the key dialog runs
extern int cfgStep;      // the dialog's step, 0..5
extern int cfgUsed;      // 1 when the dialog refused a key already taken

// The title menu, on OPTIONS: opens the page at row 0 with nothing changed.
void enterOptions();
// Once per menu tick after the input poll, while the page is shown.
void optionsTick();
// The page (or the key dialog's prompt) over the title background.
void drawOptions();
