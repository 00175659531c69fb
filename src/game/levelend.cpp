#include "game/levelend.h"

#include "app/fpshelper.h"
#include "app/random.h"
#include "app/screens.h"
#include "app/startup.h"
#include "app/sysclock.h"
#include "app/translation.h"
#include "audio/music.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levels.h"
#include "game/queues.h"
#include "game/savegame.h"
#include "gfx/fonts.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "menu/hiscoreentry.h"
#include "scenes/bganims.h"
#include "scenes/gamescreen.h"
#include "scenes/sprites.h"
#include "scenes/tutorial.h"

#include <cstdio>
#include <cstdlib>

int tallyPhase = 0;

namespace {

constexpr int TITLES = TEXT_GREAT - TEXT_CONGRATULATIONS + 1;   // the tally's titles, one at random
constexpr int LINE_SIZE = 64;

enum { PHASE_TIME = 30, PHASE_LIFE = 60, PHASE_MOVE = 90 };

// phase counts ticks from the end of the cheer and decides which lines show; pending holds points
// earned but not yet paid into the score; next is the index of the following level.
struct Tally {
    int phase, pending, next;
    int title;
    char lines[3][LINE_SIZE];   // time, life and move bonus
};

int cheerIsOver()
{
    return curLionAnim != LION_JUMP;
}

// Start or action after the cheer jumps to the next line; past the last one it ends.
bool skipAhead(Tally& t)
{
    // A press at phase 12 jumps to 30, at 30 to 60 and at 60 to 90. At exactly 90 the phase stays
    // put, and only beyond it does a press end the tally.
    if (t.phase <= PHASE_TIME - 1)
        t.phase = PHASE_TIME;
    else if (t.phase <= PHASE_LIFE - 1)
        t.phase = PHASE_LIFE;
    else if (t.phase <= PHASE_MOVE)
        t.phase = PHASE_MOVE;
    else
        return true;
    return false;
}

void drawTally(const Tally& t, int level)
{
    drawScreen(level, 0, lives, movesUsed);
    if (!cheerIsOver())
        return;
    darken();
    drawTextCenterAt(screen, getText(t.title), 70, fontbig);
    const int ys[3] = {100, 118, 136};
    const int from[3] = {PHASE_TIME, PHASE_LIFE, PHASE_MOVE};
    for (int k = 0; k < 3; k++)
        if (t.phase >= from[k])
            drawTextCenterAt(screen, t.lines[k], ys[k], fontbig);
    if (t.next < levelCount && !(t.phase & 32)) {
        char stage[LINE_SIZE];
        snprintf(stage, sizeof stage, getText(TEXT_STAGE_NEXT), level + 2);
        drawTextCenterAt(screen, stage, 186, fontbig);
    }
}

// The points of the bonus line that shows from phase p.
int bonusAt(int p, int seconds, int moves)
{
    if (p == PHASE_TIME)
        return seconds;
    if (p == PHASE_LIFE)
        return lives * 10;   // the lives of this moment, which the count may have raised
    if (p == PHASE_MOVE)
        return moves;
    return 0;
}

void runTally(Tally& t, int level, int seconds, int moves)
{
    ScreenName name("tally");
    initFPS();
    while (t.phase < TALLY_END_PHASE) {
        tallyPhase = t.phase;
        checkInput();
        if (done)
            escape = 1;
        bool ended = false;
        if (cheerIsOver() && (lastKeyTyped == INPUT_START || lastKeyTyped == INPUT_JUMP)) {
            // A line's points are normally added further down, when phase equals its start. A
            // press at phase 30 jumps to 60 and would miss the time bonus, so it is added here. A
            // press at 90 leaves the phase at 90, and the later call adds the move bonus just
            // once.
            int before = t.phase;
            ended = skipAhead(t);
            // A skip on the very tick a line is due still adds that line's points.
            for (int p : {PHASE_TIME, PHASE_LIFE, PHASE_MOVE})
                if (p == before && (ended || t.phase > p))
                    t.pending += bonusAt(p, seconds, moves);
        }
        // Points still pending on leaving are not lost: levelSolved adds them in one go.
        if (ended || escape)
            break;
        if (curShine > 0)
            doShine();
        if (curEject > 0)
            doEject();
        doLionAnim();
        doBgAnims();
        if (controlFPS()) {
            drawTally(t, level);
            flipScreen();
        }
        t.pending += bonusAt(t.phase, seconds, moves);
        if (t.pending > 0) {
            addScore(1);
            t.pending--;
        }
        // The phase is held at 0 during the cheer, so the first line is due 30 ticks after it
        // ends.
        if (cheerIsOver())
            t.phase++;
    }
}

void formatLines(Tally& t, int seconds, int moves)
{
    snprintf(t.lines[0], LINE_SIZE, "%s: %03d", getText(TEXT_TIME_BONUS), seconds);
    snprintf(t.lines[1], LINE_SIZE, "%s: %03d", getText(TEXT_LIFE_BONUS), lives * 10);
    snprintf(t.lines[2], LINE_SIZE, "%s: %03d", getText(TEXT_MOVE_BONUS), moves);
}

void endTheGameWithName()
{
    hsRank = checkHiscore();
    if (hsRank >= 0)
        workflow = -3;
}

// A modal screen over the dimmed game until a key is typed; lines of text in the middle.
void waitOnScreen(const char* screenName, int level, const char* title, int titleY, const char* hint, int hintY, SDL_Surface* picture)
{
    ScreenName name(screenName);
    initFPS();
    for (;;) {
        doLionAnim();
        doBgAnims();
        checkInput();
        if (done)
            escape = 1;
        if (controlFPS()) {
            drawScreen(level, 0, lives, movesUsed);
            darken();
            if (picture)
                blitImage(picture, (screen->w - picture->w) / 2, 48, screen);
            drawTextCenterAt(screen, title, titleY, fontbig);
            drawTextCenterAt(screen, hint, hintY, font);
            flipScreen();
        }
        // A close request has to end the wait as well, since no key may ever follow it.
        if (isSpace() || done)
            return;
    }
}

const char* loseReason()
{
    // Time is named first when several causes coincide. With time and moves both left, an empty
    // board is the only cause remaining.
    if (currentTime >= endTime)
        return getText(TEXT_TIME_UP);
    if (movesUsed < currentMoves)
        return getText(TEXT_ALL_GONE);
    return getText(TEXT_NO_MOVE_LEFT);
}

// CONTINUE?: INPUT_LEFT to go on, INPUT_RIGHT to end; a click counts by its half.
int askContinue()
{
    ScreenName name("continue");
    initFPS();
    for (;;) {
        checkInput();
        if (done) {
            escape = 1;
            return INPUT_RIGHT;
        }
        if (mouseX != -1)
            lastKeyTyped = mouseX <= 159 ? INPUT_LEFT : INPUT_RIGHT;
        if (controlFPS()) {
            fillRect(screen, 0, 0, screen->w, screen->h, BLACK);
            drawTextCenterAt(screen, getText(TEXT_CONTINUE_ASK), 96, fontbig);
            drawTextCenterAt(screen, getText(TEXT_CONTINUE_CHOICE), 128, font);
            flipScreen();
        }
        if (lastKeyTyped == INPUT_LEFT || lastKeyTyped == INPUT_RIGHT)
            return lastKeyTyped;
    }
}

int gameOver(int level, int keyHeld)
{
    if (keyHeld)
        waitRelease();
    stopMusic(gameMusic);
    curMusic = 0;
    gameMusic = loadMusic(0);
    MP_PlayMusic(gameMusic, -1);
    char line[LINE_SIZE];
    snprintf(line, sizeof line, "%s: %d", getText(TEXT_SCORE), score);
    lastKeyTyped = 0;
    waitOnScreen("gameover", level, line, 160, getText(TEXT_HIT_KEY), 192, gameover);
    waitRelease();
    hsRank = checkHiscore();
    int choice = done ? INPUT_RIGHT : askContinue();
    if (choice == INPUT_RIGHT) {
        if (hsRank >= 0)
            workflow = -3;
        return 0;
    }
    escape = 0;
    score = 0;
    restartRequested = 0;
    lives = START_LIVES;
    currentBonus = gameRand() % 5 + 1;
    chooseSpriteSets();
    waitRelease();
    return escape ? 0 : 1;
}

}  // namespace

int timeBonus()
{
    // Whole seconds, rounded down: 45999 ms left gives 45. The comparison keeps the unsigned
    // difference from wrapping to a huge bonus once time has run out.
    return currentTime < endTime ? int((endTime - currentTime) / 1000) : 0;
}

int moveBonus()
{
    // With 10 moves allowed and currentBonus 3, solving in 7 or fewer earns the perfect bonus,
    // while 8 moves give (10 - 8) * 10 = 20.
    if (movesUsed <= currentMoves - currentBonus)
        return MOVE_BONUS_PERFECT;
    return (currentMoves - movesUsed) * 10;
}

int levelSolved(int* level)
{
    Tally t = {};
    int seconds = timeBonus(), moves = moveBonus();
    t.title = TEXT_CONGRATULATIONS + gameRand() % TITLES;
    formatLines(t, seconds, moves);
    curLionAnim = LION_JUMP;
    curLionFrame = 0;
    curLionLoop = lionAnims[LION_JUMP].loops;
    t.next = *level + 1;
    runTally(t, *level, seconds, moves);
    addScore(t.pending);
    currentBonus = gameRand() % 5 + 1;
    if (t.next >= levelCount) {
        waitRelease();
        if (!done)
            congratScreen();
        endTheGameWithName();
        return 0;
    }
    if (*level >= 0)   // the test level never overwrites the player's saved stage
        saveGame(t.next);
    *level = t.next;
    chooseSpriteSets();
    waitRelease();
    return escape ? 0 : 1;
}

int attemptLost(int level)
{
    // Sampled before input is polled again: a key still down from play must be let go first, or it
    // would dismiss the next screen unread.
    int keyHeld = isSpace();
    lives--;
    if (lives <= 0)
        return gameOver(level, keyHeld);
    if (keyHeld)
        waitRelease();
    lastKeyTyped = 0;
    waitOnScreen("lose", level, loseReason(), 112, getText(TEXT_HIT_KEY), 136, nullptr);
    waitRelease();
    // Only a close request ends the game here; any other escape is cleared and the level is tried
    // again.
    if (done)
        return 0;
    escape = 0;
    restartRequested = 0;
    return 1;
}
