#include "input/keyhelper.h"

#include "app/platform.h"
#include "app/sysclock.h"
#include "gfx/gfx_sdl.h"

// Looked up afresh at each press and each release, so a control remapped while held no longer
// matches its own release; configKey calls waitKeyUp after a change, which clears lastKey.
int JUMP_KEY, JUMP_BUTTON, PAUSE_KEY, PAUSE_BUTTON, START_KEY, START_BUTTON, SELECT_KEY,
    SELECT_BUTTON, LEFT_KEY, LEFT_BUTTON, RIGHT_KEY, RIGHT_BUTTON, UP_KEY, UP_BUTTON, DOWN_KEY,
    DOWN_BUTTON;

int lastKey;
int lastKeyTyped;
int lastKeySym;
int lastJButton = -1;
int mouseX = -1, mouseY = -1;
int done;
int lookedAway;
int skipLevel;
int skipX = -1;
int waitForRelease;
int keyType;
SDL_Joystick* joystick;

namespace {

constexpr int AXIS_THRESHOLD = 24000;   // beyond this the stick counts as pushed
constexpr int SYM_X = 'x';              // the level-skip key, typed as an upper-case X

bool pointerShown = true;   // as SDL opens the window
uint32_t pointerUsedAt;     // tick of the last mouse motion or click

void showPointer(bool show)
{
    if (show != pointerShown)
        platformShowPointer(show);
    pointerShown = show;
}

// The pointer's clock is the pacer's: showing it changes nothing a replay keeps.
void mouseUsed()
{
    pointerUsedAt = sysPacerTicks();
    showPointer(true);
}

// A key, a pad button or a pushed stick or hat: the player has left the mouse.
void otherInputUsed()
{
    showPointer(false);
}

void hideRestingPointer()
{
    if (pointerShown && sysPacerTicks() - pointerUsedAt > POINTER_REST_MS)
        showPointer(false);
}

// Expects a single direction bit; the default case answers for INPUT_RIGHT.
int opposite(int direction)
{
    switch (direction) {
    case INPUT_UP: return INPUT_DOWN;
    case INPUT_DOWN: return INPUT_UP;
    case INPUT_LEFT: return INPUT_RIGHT;
    default: return INPUT_LEFT;
    }
}

// The newer direction wins over its opposite: with left held (0x10), pressing right gives (0x10 |
// 0x20) & ~0x10 = 0x20.
void press(int direction)
{
    lastKey = (lastKey | direction) & ~opposite(direction);
}

// A poll keeps one typed control, so a later release in the same poll replaces an earlier one.
void release(int control)
{
    lastKey &= ~control;
    lastKeyTyped = control;
}

// Fills in INPUT_ANYKEY only while the poll has typed nothing, so it cannot hide a real control.
void releaseOther()
{
    if (lastKeyTyped == 0)
        lastKeyTyped = INPUT_ANYKEY;
}

// Releases the first of the two directions that is held; nothing when neither is.
void releaseHeld(int first, int second)
{
    // The held bit is tested first because a stick at rest can keep sending events, and those must
    // not type a direction again.
    if (lastKey & first)
        release(first);
    else if (lastKey & second)
        release(second);
}

int keyDirection(int sym)
{
    if (sym == UP_KEY) return INPUT_UP;
    if (sym == DOWN_KEY) return INPUT_DOWN;
    if (sym == RIGHT_KEY) return INPUT_RIGHT;
    if (sym == LEFT_KEY) return INPUT_LEFT;
    return 0;
}

// Upper-case X: exactly one of Shift and Caps Lock in effect.
bool isUpperX(const SDL_keysym& key)
{
    bool shift = (key.mod & (KMOD_LSHIFT | KMOD_RSHIFT)) != 0;
    bool caps = (key.mod & KMOD_CAPS) != 0;
    return key.sym == SYM_X && shift != caps;
}

void keyPressed(const SDL_keysym& key)
{
    lastKeySym = key.sym;
    lastJButton = -1;
    if (int direction = keyDirection(key.sym))
        press(direction);
    if (key.sym == JUMP_KEY)
        lastKey |= INPUT_JUMP;
    else if (key.sym == START_KEY)
        lastKey |= INPUT_START;
    else if (skipX > 0 && isUpperX(key))
        skipLevel = 1;
}

void keyReleased(const SDL_keysym& key)
{
    lastJButton = -1;
    if (int direction = keyDirection(key.sym))
        release(direction);
    if (key.sym == JUMP_KEY) {
        // The key dialog sets this when its last press may have become the action key: that key's
        // release is reported once as INPUT_ANYKEY, so it is not taken for INPUT_JUMP.
        if (waitForRelease) {
            waitForRelease = 0;
            releaseOther();
        } else {
            release(INPUT_JUMP);
        }
    } else if (key.sym == START_KEY) {
        release(INPUT_START);
    } else {
        releaseOther();   // after a direction release this keeps the direction
    }
}

// Until a pad direction has been used, a stick near its centre releases nothing, so jitter cannot
// let go of a direction held on the keyboard. On axis 1 negative values mean up.
void axisMoved(int axis, int value)
{
    bool pushed = value > AXIS_THRESHOLD || value < -AXIS_THRESHOLD;
    if (axis == 0) {
        if (pushed) {
            press(value > 0 ? INPUT_RIGHT : INPUT_LEFT);
            keyType = 2;
        } else if (keyType == 2) {
            releaseHeld(INPUT_RIGHT, INPUT_LEFT);
        }
    } else if (axis == 1) {
        if (pushed) {
            press(value < 0 ? INPUT_UP : INPUT_DOWN);
            keyType = 2;
        } else if (keyType == 2) {
            releaseHeld(INPUT_DOWN, INPUT_UP);
        }
    }
}

void hatMoved(int hat)
{
    if (hat & UP_BUTTON) {
        press(INPUT_UP);
        keyType = 2;
    } else if (hat & DOWN_BUTTON) {
        press(INPUT_DOWN);
        keyType = 2;
    }
    if (hat & LEFT_BUTTON) {
        press(INPUT_LEFT);
        keyType = 2;
    } else if (hat & RIGHT_BUTTON) {
        press(INPUT_RIGHT);
        keyType = 2;
    }
    // After up-right the up release is typed first and the right release replaces it, so the poll
    // reports INPUT_RIGHT.
    if (hat == 0 && keyType == 2) {
        releaseHeld(INPUT_DOWN, INPUT_UP);
        releaseHeld(INPUT_RIGHT, INPUT_LEFT);
    }
}

void buttonPressed(int button)
{
    lastJButton = button;
    // A zero symbol beside a button number is how the key dialog tells a pad press from a key
    // press.
    lastKeySym = 0;
    if (button == JUMP_BUTTON)
        lastKey |= INPUT_JUMP;
    else if (button == START_BUTTON)
        lastKey |= INPUT_START;
}

void buttonReleased(int button)
{
    lastKeySym = 0;
    if (button == JUMP_BUTTON)
        release(INPUT_JUMP);
    else if (button == START_BUTTON)
        release(INPUT_START);
    else
        releaseOther();
}

// The window lost the keyboard or was minimised; the pointer merely leaving it does not
// count, a mouse player's hand wanders. The focus lost and back within one poll is no
// looking away: X reports such a blink when the focus is moved onto the window itself.
void windowActivity(const SDL_ActiveEvent& active, int* windowLeft)
{
    if ((active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0)
        *windowLeft = !active.gain;
}

// Whether a pad event pushed a direction or pressed a button, not a stick's drift or a
// centring.
bool padPushed(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_JOYAXISMOTION: return event.jaxis.value > AXIS_THRESHOLD || event.jaxis.value < -AXIS_THRESHOLD;
    case SDL_JOYHATMOTION: return event.jhat.value != 0;
    case SDL_JOYBUTTONDOWN: return true;
    default: return false;
    }
}

}  // namespace

void hidePointer()
{
    pointerShown = true;   // whatever it was: hide it for sure
    showPointer(false);
}

void resetDefaultControls()
{
    JUMP_KEY = DEFAULT_JUMP_KEY;
    JUMP_BUTTON = DEFAULT_JUMP_BUTTON;
    PAUSE_KEY = DEFAULT_PAUSE_KEY;
    PAUSE_BUTTON = DEFAULT_PAUSE_BUTTON;
    START_KEY = DEFAULT_START_KEY;
    START_BUTTON = DEFAULT_START_BUTTON;
    SELECT_KEY = DEFAULT_SELECT_KEY;
    SELECT_BUTTON = DEFAULT_SELECT_BUTTON;
    LEFT_KEY = DEFAULT_LEFT_KEY;
    LEFT_BUTTON = DEFAULT_LEFT_BUTTON;
    RIGHT_KEY = DEFAULT_RIGHT_KEY;
    RIGHT_BUTTON = DEFAULT_RIGHT_BUTTON;
    UP_KEY = DEFAULT_UP_KEY;
    UP_BUTTON = DEFAULT_UP_BUTTON;
    DOWN_KEY = DEFAULT_DOWN_KEY;
    DOWN_BUTTON = DEFAULT_DOWN_BUTTON;
}

void checkInput()
{
    mouseX = -1;
    mouseY = -1;
    lastKeyTyped = 0;
    sysBeginPoll();
    int windowLeft = 0;
    SDL_Event event;
    while (sysPollEvent(&event)) {
        if (event.type == SDL_KEYDOWN || padPushed(event))
            otherInputUsed();
        switch (event.type) {
        case SDL_KEYDOWN: keyPressed(event.key.keysym); break;
        case SDL_KEYUP: keyReleased(event.key.keysym); break;
        case SDL_MOUSEMOTION: mouseUsed(); break;
        case SDL_MOUSEBUTTONDOWN:
            mouseUsed();
            windowToScreen(event.button.x, event.button.y, &mouseX, &mouseY);
            lastKey |= INPUT_JUMP;
            lastKeyTyped = INPUT_JUMP;
            break;
        case SDL_MOUSEBUTTONUP: lastKey &= ~INPUT_JUMP; break;
        case SDL_JOYAXISMOTION: axisMoved(event.jaxis.axis, event.jaxis.value); break;
        case SDL_JOYHATMOTION: hatMoved(event.jhat.value); break;
        case SDL_JOYBUTTONDOWN: buttonPressed(event.jbutton.button); break;
        case SDL_JOYBUTTONUP: buttonReleased(event.jbutton.button); break;
        case SDL_QUIT: done = 1; break;
        case SDL_ACTIVEEVENT: windowActivity(event.active, &windowLeft); break;
        default: break;
        }
    }
    lookedAway = sysTakeAway() || windowLeft;
    hideRestingPointer();
}

void waitKeyUp()
{
    if (joystick) {
        for (;;) {
            sysDelay(10);
            // A close request ends the wait even with a button stuck down.
            if (sysQuitRequested())
                break;
            int buttons = SDL_JoystickNumButtons(joystick);
            if (buttons <= 0)
                break;
            int held = 0;
            for (int b = 0; b < buttons; b++)
                held += SDL_JoystickGetButton(joystick, b);
            if (held == 0 || sysQuitRequested())
                break;   // a close request must not wait for a stuck button
        }
    } else {
        sysDelay(10);
        sysPumpEvents();
    }
    SDL_Event event;
    while (sysPollEvent(&event)) {
        if (event.type == SDL_QUIT)
            done = 1;   // the only event that is not dropped: the window was closed
    }
    lastJButton = -1;
    lastKeySym = 0;
    lastKeyTyped = 0;
    lastKey = 0;
}
