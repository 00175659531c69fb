#pragma once
// keyconfig -- the key dialog of the options page: asks for the six keyboard controls
// one at a time and refuses a key given to another control in the same run.

constexpr int KEY_STEPS = 6;   // start, left, right, up, down, action

// The options page, on CONFIGURE KEYS: clears the six keys and takes over the page.
void startKeyConfig();
// Once per menu tick while cfgStatus is set. A mouse click cancels the dialog.
void keyConfigTick();
// Takes the key just pressed for the control *key; 1 when it was taken, else 0.
int configKey(int* key);
// Ends the dialog, giving back the six keys and the page's change flag it started with.
void cancelKeyConfig();
// The prompt of the current step, and the refusal when a key was already taken.
void drawKeyConfig();
