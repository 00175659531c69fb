/*
 * Replays solutions on the game's global board and judges whether they reach the target.
 * verifyLevel checks a record's raw cells and picks, then hands the picks to playLevel, which
 * loads the level and feeds them one by one to playPick. A pick enters through actionX and
 * actionY, and the queue ticks run until morphs and falls are done, so the next pick meets settled
 * fruit. The board stays as the last pick left it.
 */
#include "content/levels/levelplay.h"

#include "game/gameloop.h"
#include "game/queues.h"

namespace {

void addReason(std::string& why, const std::string& reason)
{
    if (!why.empty())
        why += "; ";
    why += reason;
}

std::string cellName(int column, int row)
{
    return "(" + std::to_string(column) + "," + std::to_string(row) + ")";
}

// Counts the cells themselves, which gives playLevel a figure to hold against the running
// currentCount.
int liveFruits()
{
    int n = 0;
    for (auto& row : currentLevel)
        for (int v : row)
            n += v != 0;
    return n;
}

}  // namespace

Grid liveBoard()
{
    Grid g{};
    for (int r = 0; r < BOARD_ROWS; r++)
        for (int c = 0; c < BOARD_COLS; c++)
            g[r][c] = uint8_t(currentLevel[r][c]);
    return g;
}

long playPick(int column, int row)
{
    if (column < 0 || column >= BOARD_COLS || row < 0 || row >= BOARD_ROWS || currentLevel[row][column] == 0)
        return -1;
    // doSwitch takes no arguments: the picked cell reaches it through these two globals, so they
    // must be set first.
    actionX = column;
    actionY = row;
    if (doSwitch() <= 0)
        return -1;
    // The effect part of a game tick: morphs first, falls only once no morph is pending.
    long ticks = 0;
    // Shines and ejects are ticked along but do not keep the loop going, so some may still be
    // pending on return.
    while (curTrans > 0 || curMove > 0) {
        if (curTrans > 0)
            doTrans();
        else
            doMove();
        if (curShine > 0)
            doShine();
        if (curEject > 0)
            doEject();
        // Tick 20000 may still be the last one; tick 20001 gives up, so a queue that never drains
        // cannot hang the caller.
        if (++ticks > SETTLE_TICK_LIMIT)
            return -2;
    }
    return ticks;
}

int playLevel(int index, const std::vector<Pick>& picks, std::string& why)
{
    // Put back after the replay so that its picks leave no mark on either; the loaded level and
    // the board are not restored.
    int savedScore = score, savedLives = lives;
    int result = 0;
    if (loadLevel(index) != 0) {
        why = "no level " + std::to_string(index + 1) + " in the set";
        return -1;
    }
    for (size_t s = 0; s < picks.size() && result == 0; s++) {
        long ticks = playPick(picks[s].column, picks[s].row);
        if (ticks == -1) {
            why = "pick " + std::to_string(s + 1) + " " + cellName(picks[s].column, picks[s].row) +
                  (picks[s].column < BOARD_COLS && picks[s].row < BOARD_ROWS ? " is on an empty cell"
                                                                              : " is outside the board");
            result = -1;
        } else if (ticks == -2) {
            why = "pick " + std::to_string(s + 1) + " never settles";
            // Comparing after each pick names the pick where the count went astray, which a single
            // check at the end could not.
            result = -1;
        } else if (currentCount != liveFruits()) {
            why = "fruit count " + std::to_string(currentCount) + " differs from the board's " +
                  std::to_string(liveFruits()) + " after pick " + std::to_string(s + 1);
            result = -1;
        }
    }
    // haveMadeit alone decides; the scan below only finds the first differing cell, row by row,
    // for the message.
    if (result == 0 && !haveMadeit()) {
        why = "the board after " + std::to_string(picks.size()) + " picks differs from the target";
        for (int r = 0; r < BOARD_ROWS && result == 0; r++)
            for (int c = 0; c < BOARD_COLS && result == 0; c++)
                if (currentLevel[r][c] != targetCell(r, c)) {
                    why += " first at " + cellName(c, r) + ": " + std::to_string(currentLevel[r][c]) +
                           " instead of " + std::to_string(targetCell(r, c));
                    result = -1;
                }
        result = -1;
    }
    score = savedScore;
    lives = savedLives;
    return result;
}

int verifyLevel(int index, std::string& why)
{
    why.clear();
    if (index < 0 || index >= levelCount) {
        why = "no such level";
        return -1;
    }
    LevelRecord rec;
    // The range check above keeps this copy inside the levelCount records.
    std::copy(levels + long(index) * LEVEL_RECORD_SIZE, levels + long(index + 1) * LEVEL_RECORD_SIZE, rec.begin());
    Grid start = startGrid(rec), target = targetGrid(rec);

    bool cellsOk = true;
    for (int r = 0; r < BOARD_ROWS; r++)
        for (int c = 0; c < BOARD_COLS; c++) {
            if (start[r][c] > FRUIT_KINDS) {
                addReason(why, "start cell " + cellName(c, r) + " holds " + std::to_string(start[r][c]));
                cellsOk = false;
            }
            if (target[r][c] > FRUIT_KINDS) {
                addReason(why, "target cell " + cellName(c, r) + " holds " + std::to_string(target[r][c]));
                cellsOk = false;
            }
        }
    if (start == target)
        addReason(why, "the target equals the start");
    for (int c = 0; c < BOARD_COLS; c++)
        for (int r = 0; r + 1 < BOARD_ROWS; r++)
            if (start[r][c] != 0 && start[r + 1][c] == 0) {
                addReason(why, "start fruit " + cellName(c, r) + " floats above an empty cell");
                break;
            }

    // The list ends at a column byte of 255 or after 64 steps; anything else must be a cell.
    std::vector<Pick> picks = solutionOf(rec);
    bool picksOk = true;
    for (size_t s = 0; s < picks.size(); s++)
        if (picks[s].column >= BOARD_COLS || picks[s].row >= BOARD_ROWS) {
            addReason(why, "pick " + std::to_string(s + 1) + " " + cellName(picks[s].column, picks[s].row) +
                               " is outside the board");
            picksOk = false;
        }
    if (picks.empty())
        addReason(why, "no stored solution");

    // Out-of-range cells or picks rule out a replay, but a floating fruit or a target equal to the
    // start does not.
    if (cellsOk && picksOk && !picks.empty()) {
        // playLevel overwrites its reason string, so it gets one of its own and the reasons
        // gathered so far survive.
        std::string playWhy;
        if (playLevel(index, picks, playWhy) != 0)
            addReason(why, playWhy);
    }
    return why.empty() ? 0 : -1;
}
