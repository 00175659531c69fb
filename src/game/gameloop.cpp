#include "game/gameloop.h"

#include "app/fpshelper.h"
#include "app/random.h"
#include "app/screens.h"
#include "app/sysclock.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "game/board.h"
#include "game/levelend.h"
#include "game/levels.h"
#include "game/pausemenu.h"
#include "game/queues.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "scenes/bganims.h"
#include "scenes/gamescreen.h"
#include "scenes/sprites.h"
#include "scenes/tutorial.h"
#include "store/hiscores.h"

#include <cstdlib>
#include <cstring>

int score = 0;
int lives = 0;
uint32_t currentTime = 0;
uint32_t endTime = 0;
int slowMode = 0, lameMode = 0;
int canSolve = 1;
int canUndo = 0;
int currentUndo[BOARD_ROWS][BOARD_COLS];
int paused = 0;
int escape = 0;
int hsRank = -1;
int workflow = 0;

int movesUsed = 0;
int autoResolving = 0;
int autoStep = 0;
int restartRequested = 0;
int musicChanging = 0;
ModPlugFile* gameMusic = nullptr;

namespace {

constexpr int RELEASE_POLL_MS = 100;
constexpr int SLEEP_ANIM_RANDOM = 511, LONG_BLINK_RANDOM = 1023;

enum AttemptEnd { ATTEMPT_SOLVED, ATTEMPT_LOST, ATTEMPT_LEFT };

int hurryCountdown = 0;

int levelMusic(int level)
{
    // Twelve levels share a tune and ten tunes repeat: levels 0 to 11 give id 1, level 12 gives 2,
    // level 120 gives 1 again. Id 0 never comes from here.
    return level < 0 ? 1 : (level / MUSIC_STAGES) % 10 + 1;
}

void applyCheats()
{
    // The cheats are rebuilt from the hiscore names for each attempt. The sprite sets are not
    // reset first, so the random choice stands unless a code overrides it; with both set codes in
    // the table, the later entry wins.
    skipLevel = 0;
    slowMode = 0;
    lameMode = 0;
    skipX = -1;
    for (const HiscoreEntry& entry : hiscores) {
        if (strcmp(entry.name, CHEAT_EASY) == 0) {
            lameMode = 1;
            skipX = 1;
        } else if (strcmp(entry.name, CHEAT_SLOW) == 0) {
            slowMode = 1;
        } else if (strcmp(entry.name, CHEAT_FIRST_SET) == 0) {
            curBlock = curBirdsBlock = curFlowersBlock = 0;
        } else if (strcmp(entry.name, CHEAT_SECOND_SET) == 0) {
            curBlock = curBirdsBlock = curFlowersBlock = 1;
        }
    }
}

void chooseLevelMusic(int level)
{
    int id = levelMusic(level);
    musicChanging = 0;
    if (id == curMusic)
        return;
    curMusic = id;
    if (gameMusic) {
        MP_FadeOutMusic(300);
        musicChanging = 1;   // the new tune starts once the fade has ended
    } else {
        gameMusic = loadMusic(id);
        MP_FadeInMusic(gameMusic, -1, 300);
    }
}

void startAttempt(int level)
{
    // The cheats come first because the time limit set at the end depends on slowMode.
    applyCheats();
    loadLevel(level);
    chooseLevelMusic(level);
    autoResolving = 0;
    lastKeyTyped = 0;
    canUndo = 0;
    initFPS();
    currentTime = sysTicks();
    hurryCountdown = 0;
    movesUsed = 0;
    endTime = currentTime + (slowMode ? SLOW_LEVEL_TIME_MS : LEVEL_TIME_MS);
}

// A fade that cannot finish (music volume 0) or music that has already stopped ends the
// change at once, so a level never waits for it.
void finishMusicChange()
{
    if (MP_PlayingMusic() && mp_volume.load() > 0)
        return;
    musicChanging = 0;
    // The old module has to be released before gameMusic is overwritten, since this is the pointer
    // the game releases it by.
    stopMusic(gameMusic);
    gameMusic = loadMusic(curMusic);
    MP_FadeInMusic(gameMusic, -1, 300);
}

int attemptIsLost()
{
    if (curEject != 0)
        return 0;   // a lost attempt waits for the last fruit piece
    // An empty board is a loss only because playAttempt tries haveMadeit first: a last move that
    // completes the target wins even with no moves or time left.
    return currentTime >= endTime || movesUsed >= currentMoves || currentCount < 1;
}

void hurryBeep()
{
    if (currentTime >= endTime || endTime - currentTime > uint32_t(HURRY_MS))
        return;
    if (hurryCountdown == 0) {
        playSFX(SFX_TIMER_LAST_10_SEC);
        // The count runs from 66 down to 0 and the next beep comes on the tick after that, so
        // beeps are 67 ticks apart.
        hurryCountdown = HURRY_TICKS;
    } else {
        hurryCountdown--;
    }
}

void applyPick()
{
    int before[BOARD_ROWS][BOARD_COLS];
    // The copy is taken before the pick so that the undo board holds none of its effects. A pick
    // on an empty cell returns 0, costs no move and leaves the earlier undo board in place.
    memcpy(before, currentLevel, sizeof before);
    if (doSwitch() > 0) {
        movesUsed++;
        memcpy(currentUndo, before, sizeof currentUndo);
        canUndo = 1;
    }
}

void advanceEffects()
{
    // Only one of these three advances per tick: falls wait until the morphs are done, and the
    // pick countdown stands still while anything morphs or falls. Shines and ejected pieces run
    // alongside.
    if (curTrans > 0) {
        doTrans();
    } else if (curMove > 0) {
        doMove();
    } else if (curAction > 0) {
        if (--curAction == 0)
            applyPick();
    }
    if (curShine > 0)
        doShine();
    if (curEject > 0)
        doEject();
    doLionAnim();
    doBgAnims();
}

int boardBusy()
{
    return curTrans != 0 || curMove != 0 || curAction != 0;
}

void startPickAtCursor()
{
    // The cell is fixed here, so moving the cursor during the countdown does not move the pick.
    actionX = cursorX;
    actionY = cursorY;
    curAction = PICK_COUNTDOWN;
    playSFX(SFX_LION_HAND);
    setLionAnim(LION_PICK);
}

// A click on a board cell moves the cursor there; false when it missed the board.
bool clickToCursor()
{
    if (mouseX == -1)
        return true;
    if (mouseX < BOARD_X || mouseY < BOARD_Y)
        return false;
    int column = (mouseX - BOARD_X) / CELL;
    int row = (mouseY - BOARD_Y) / CELL;
    mouseX = column;
    mouseY = row;
    if (row > BOARD_ROWS - 1 || column > BOARD_COLS - 1)
        return false;
    cursorX = column;
    cursorY = row;
    return true;
}

void handleAction()
{
    if (!clickToCursor()) {
        lastKeyTyped = 0;
        lionWakeUp();
        return;
    }
    // The move budget is tested here too, because attemptIsLost holds back while pieces are still
    // ejecting and keys are read in those ticks.
    if (!boardBusy() && movesUsed < currentMoves)
        startPickAtCursor();
    else
        lionWakeUp();
}

void handleKey()
{
    switch (lastKeyTyped) {
    case INPUT_DOWN: if (cursorY < BOARD_ROWS - 1) cursorY++; lionWakeUp(); break;
    case INPUT_UP: if (cursorY > 0) cursorY--; lionWakeUp(); break;
    case INPUT_RIGHT: if (cursorX < BOARD_COLS - 1) cursorX++; lionWakeUp(); break;
    case INPUT_LEFT: if (cursorX > 0) cursorX--; lionWakeUp(); break;
    case INPUT_JUMP: handleAction(); break;
    default:
        // The test is for equality so that the sleep animation starts once as the count passes,
        // not again on every later idle tick.
        if (++sleepTime == LION_SLEEP_TICKS)
            setLionAnim(LION_SLEEP);
        break;
    }
}

// The replay restarts from the start board once nothing is left moving from the
// player's own picks, so the stored solution always meets the board it was made for.
void resetForReplay()
{
    currentCount = 0;
    for (int r = 0; r < BOARD_ROWS; r++)
        for (int c = 0; c < BOARD_COLS; c++) {
            currentLevel[r][c] = currentSource[LEVEL_ROW_BYTES * r + c];
            currentCount += currentLevel[r][c] != 0;
        }
    autoStep = 0;
    // The replay gets the full move budget back, but the clock is left alone, so it plays in
    // whatever time remained.
    movesUsed = 0;
}

void endReplay()
{
    autoResolving = 0;
    skipLevel = 0;
}

// The player can neither pause nor pick during the replay; a close request still ends
// the game at the next tick.
void replayStep()
{
    paused = 0;
    lastKeyTyped = 0;
    if (boardBusy())
        return;
    if (autoStep < 0) {
        resetForReplay();
        return;
    }
    // Steps are pairs of column and row bytes, hence the factor 2 in the limit and the advance by
    // 2 after each pick.
    if (!currentSol || autoStep >= 2 * LEVEL_MAX_STEPS) {
        endReplay();
        return;
    }
    int column = currentSol[autoStep], row = currentSol[autoStep + 1];
    if (column >= BOARD_COLS || row >= BOARD_ROWS) {
        endReplay();   // the terminator, or a step outside the board
        return;
    }
    // The cursor walks one cell per tick, columns first: from column 4, row 5 to column 2, row 6
    // takes three ticks, and the pick starts on the fourth.
    if (cursorX != column)
        cursorX += cursorX < column ? 1 : -1;
    else if (cursorY != row)
        cursorY += cursorY < row ? 1 : -1;
    else {
        startPickAtCursor();
        autoStep += 2;
    }
}

void startReplay()
{
    autoStep = -1;
    autoResolving = 1;
}

void idleScene()
{
    cursorA++;
    startShines();
    if (curLionAnim != LION_IDLE)
        return;
    if ((gameRand() & SLEEP_ANIM_RANDOM) == 0)
        setLionAnim(LION_BLINK_SHORT);
    else if ((gameRand() & LONG_BLINK_RANDOM) == 0)
        setLionAnim(LION_BLINK_LONG);
}

// The level's clock follows the tick counter, but a jump of more than AWAY_GAP_MS since
// the last tick is time the game did not run (the process stopped, the machine
// suspended): the level does not charge it. The input poll reports the same jump, which
// opens the pause menu.
void followLevelClock()
{
    uint32_t now = sysTicks();
    uint32_t gap = now - currentTime;
    if (gap > AWAY_GAP_MS)
        endTime += gap;
    currentTime = now;
}

// Runs one attempt at level until it is solved, lost or left.
AttemptEnd playAttempt(int level)
{
    ScreenName name("play");
    startAttempt(level);
    for (;;) {
        // Leaving (EXIT, or the window closed) does not wait for the old tune's fade:
        // that takes seconds, and the game would go on meanwhile.
        if (escape)
            return ATTEMPT_LEFT;
        if (musicChanging) {
            finishMusicChange();
        } else {
            if (restartRequested) {
                if (lives <= 0)
                    return ATTEMPT_LOST;
                restartRequested = 0;
                waitRelease();
                if (escape)
                    return ATTEMPT_LEFT;
                startAttempt(level);
                continue;
            }
            if (curTrans == 0 && curMove == 0) {
                if (haveMadeit())
                    return ATTEMPT_SOLVED;
                if (attemptIsLost())
                    return ATTEMPT_LOST;
            }
        }
        gameTick(level);
        followLevelClock();
        if (controlFPS()) {
            drawScreen(level, 1, lives, movesUsed);
            flipScreen();
        }
    }
}

void leaveGame()
{
    waitRelease();
    if (gameMusic)
        stopMusic(gameMusic);
    gameMusic = nullptr;
}

}  // namespace

// One tick of play after the end tests: effects, input, the pause menu or the replay.
void gameTick(int level)
{
    hurryBeep();
    advanceEffects();
    checkKey(1);
    if (autoResolving) {
        replayStep();
    } else if (paused) {
        pauseMenu(level);
    } else {
        handleKey();
        if (skipLevel) {
            // Cleared either way, so a request on a level without a stored solution is dropped.
            skipLevel = 0;
            if (currentSol)
                startReplay();
        }
        idleScene();
    }
}

void chooseSpriteSets()
{
    curBlock = gameRand() & 1;
    curBirdsBlock = gameRand() & 1;
    curFlowersBlock = gameRand() & 1;
}

void resetGameFlags()
{
    escape = 0;
    paused = 0;
    hsRank = -1;
    workflow = 0;
}

void checkKey(int inPlay)
{
    checkInput();
    // Closing the window leaves every screen: the game ends and the program with it.
    if (done)
        escape = 1;
    // Looking away pauses as the start control does; nothing resumes by itself.
    if (inPlay && (lastKeyTyped == INPUT_START || lookedAway))
        paused = 1;
}

int isSpace()
{
    return lastKeyTyped == INPUT_JUMP || lastKeyTyped == INPUT_START || lastKeyTyped == INPUT_ANYKEY;
}

void waitRelease()
{
    while (isSpace() && !done) {
        // Polled with 0 so that a start key still held cannot open the pause menu.
        checkKey(0);
        sysDelay(RELEASE_POLL_MS);
    }
}

int run(int level, int a, int b)
{
    if (level == 0)
        tutorialScreen(a, b);
    hsRank = -1;
    lives = START_LIVES;
    score = 0;
    canSolve = 1;
    currentBonus = gameRand() % 5 + 1;
    chooseSpriteSets();
    if (escape || done)
        return 0;
    autoStep = 0;
    restartRequested = 0;
    gameMusic = nullptr;
    for (;;) {
        AttemptEnd end = playAttempt(level);
        if (end == ATTEMPT_LEFT)
            break;
        if (end == ATTEMPT_LOST && !haveMadeit()) {
            if (!attemptLost(level))
                break;
            continue;
        }
        if (!levelSolved(&level))
            break;
        chooseSpriteSets();
    }
    leaveGame();
    return 0;
}
