#pragma once
// levelsolve -- shortest pick sequences for a level, by iterative deepening (IDA*).
//
// The search runs on a compact board that settles a pick at once: the picked fruit drops two
// kinds (a kind-1 fruit one), its four neighbours one, and every touched column closes up from
// the bottom keeping its order. That is where the game's animated morphs and falls come to rest.
// The compact board is only a search aid: every sequence the tool stores or reports is replayed
// through the game's own pick and queue code (levelplay) before it is trusted.
//
// Pruning uses what the rules guarantee: values only go down and a column keeps its order, so
// each target column must embed, bottom up, into the current one with no value raised; and a
// pick lowers the board's total by at most 6, its own column by at most 4 and each side column by
// at most 1, which gives the lower bounds. Picks on columns three or more apart do not interact,
// so of two such picks in a row only the one with the lower column first is tried; the first
// pick on a start with gaps closes up every column, so it commutes with nothing.
#include "content/levels/levelfile.h"

#include <vector>

enum { SOLVE_FOUND, SOLVE_NONE, SOLVE_BUDGET };

struct SolveResult {
    int status = SOLVE_NONE;    // FOUND: picks is a shortest sequence; NONE: none up to maxDepth;
                                // BUDGET: the node budget ran out first
    std::vector<Pick> picks;
    int provenAbove = -1;       // no sequence of this many picks or fewer exists
    long nodes = 0;             // boards visited
};

// Shortest sequence of at most maxDepth picks from start to target, visiting at most nodeBudget boards.
SolveResult solveShortest(const Grid& start, const Grid& target, int maxDepth, long nodeBudget);
// The settled board after picks on the compact board; legal is false (and the board is that
// before the bad pick) when a pick is outside the board or on an empty cell.
Grid settlePicks(const Grid& start, const std::vector<Pick>& picks, bool* legal);
// Admissible lower bound on the picks from board to target; -1 when the target is out of reach.
int picksLowerBound(const Grid& board, const Grid& target);
