#include "menu/hiscoreentry.h"

#include "app/fpshelper.h"
#include "app/screens.h"
#include "app/sysclock.h"
#include "app/translation.h"
#include "game/gameloop.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "store/hiscores.h"

#include <cstring>

namespace {

constexpr int REPEAT_TICKS = 10;   // ticks without polling after a change
constexpr int NAME_X = 96;         // the name's eight 16-pixel cells start here
constexpr int LAST = NAME_LENGTH - 1;

// Both strings stay NAME_LENGTH characters long while editing, so that centring them puts the '-'
// exactly over and under its letter.
struct Editor {
    char name[NAME_LENGTH + 1];
    char cursor[NAME_LENGTH + 1];
    int k;        // cursor position 0..7; it never moves past the last letter
    int delay;
};

// The cyclic order space, A..Z, space.
char letterBack(char c)
{
    if (c == 'A') return ' ';
    if (c == ' ') return 'Z';
    if (c > 'A' && c <= 'Z') return char(c - 1);
    return 'A';
}

char letterForward(char c)
{
    if (c == 'Z') return ' ';
    if (c == ' ') return 'A';
    if (c >= 'A' && c < 'Z') return char(c + 1);
    return 'A';
}

void moveRight(Editor& e)
{
    e.cursor[e.k] = ' ';
    if (e.k >= LAST)
        return;
    e.k++;
    e.cursor[e.k] = '-';
    // A dot marks a cell not yet visited; a letter left behind by stepping back is kept.
    if (e.name[e.k] == '.')
        e.name[e.k] = 'A';
}

enum Outcome { EDITING, FINISH, SAVE_NOW };

// A click in the name area steps the letter under the cursor; beside it, it confirms.
void handleClick(Editor& e)
{
    if (mouseY < 0 || mouseY > 239) {
        lastKeyTyped = 0;
        return;
    }
    // Only tells inside from outside, as the letter changed is the one under the cursor. x 81..95
    // also gives 0 (-15 / 16), so the area reaches 15 pixels further left.
    int n = (mouseX - NAME_X) / 16;   // truncates toward zero
    if (n < 0 || n > LAST) {
        // Between these heights INPUT_JUMP is kept for handleKeys, which moves to the next letter
        // or finishes on the last.
        if (mouseY < 104 || mouseY > 180)
            lastKeyTyped = 0;
        return;
    }
    if (mouseY <= 135)
        e.name[e.k] = letterBack(e.name[e.k]);
    else if (mouseY >= 148)
        e.name[e.k] = letterForward(e.name[e.k]);
    lastKeyTyped = 0;
    e.delay = REPEAT_TICKS;
}

Outcome handleKeys(Editor& e)
{
    int typed = lastKeyTyped;
    // Down, up and left act on held bits and so repeat, once every REPEAT_TICKS + 1 ticks; the
    // controls below act on typed events, once per release.
    if (lastKey & INPUT_DOWN) {
        e.name[e.k] = letterBack(e.name[e.k]);
    } else if (lastKey & INPUT_UP) {
        e.name[e.k] = letterForward(e.name[e.k]);
    } else if ((lastKey & INPUT_LEFT) && e.k > 0) {
        e.cursor[e.k] = ' ';
        e.k--;
        e.cursor[e.k] = '-';
    } else if (typed == INPUT_JUMP || typed == INPUT_RIGHT) {
        if (e.k == LAST) {
            // The cursor never leaves the name: the last letter confirms it whole.
            return typed == INPUT_RIGHT ? SAVE_NOW : FINISH;
        }
        moveRight(e);
    } else if (typed == INPUT_START) {
        return FINISH;
    } else {
        return EDITING;
    }
    e.delay = REPEAT_TICKS;
    return EDITING;
}

void drawEditor(const Editor& e)
{
    // Nothing redraws the background: each frame halves what the buffer holds, so a brightness of
    // 200 sinks to 100, 50, 25 behind the fresh text.
    darken();
    drawTextCenterAt(screen, getText(TEXT_ENTER_NAME), 80, fontbig);
    fillRect(screen, NAME_X, 104, 128, 1, DGREY);
    drawTextCenterAt(screen, e.cursor, 124, fontbig);
    drawTextCenterAt(screen, e.name, 136, fontbig);
    drawTextAt(screen, ">", 240, 136, fontbig);
    drawTextCenterAt(screen, e.cursor, 148, fontbig);
    fillRect(screen, NAME_X, 180, 128, 1, DGREY);
    flipScreen();
}

Outcome edit(Editor& e)
{
    ScreenName name("name");
    initFPS();
    for (;;) {
        if (e.delay > 0) {
            e.delay--;
        } else {
            checkInput();
            if (done) {
                escape = 1;
                return FINISH;   // the window closes: keep the name as it stands
            }
            if (mouseX != -1)
                handleClick(e);
            Outcome o = handleKeys(e);
            if (o != EDITING)
                return o;
        }
        if (controlFPS())
            drawEditor(e);
    }
}

int confirmKeyTyped()
{
    return lastKeyTyped == INPUT_JUMP || lastKeyTyped == INPUT_START || lastKeyTyped == INPUT_ANYKEY;
}

}  // namespace

int checkHiscore()
{
    // Cleared before the early return, so that no row blinks in the table for a score that did not
    // enter it.
    hsRank = -1;
    if (score <= hiscores[HISCORE_COUNT - 1].score)
        return -1;
    Editor e = {};
    strcpy(e.name, "A.......");
    strcpy(e.cursor, "-       ");
    Outcome o = edit(e);
    if (o == FINISH) {
        // Polls on until no confirm is typed, so the one that ended the name does not act on the
        // next screen.
        do {
            checkInput();
            if (done)
                escape = 1;
            sysDelay(100);
        } while (confirmKeyTyped() && !done);
    }
    // With k at most 7 this writes index 8 at the furthest, the terminator. "ABCD...." with the
    // cursor moved back to B is saved as "AB".
    e.name[e.k + 1] = '\0';   // drop what lies after the cursor
    return saveHiscores(score, e.name);
}
