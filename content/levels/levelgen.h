#pragma once
// levelgen -- the game's level set, made the same way on every run: start boards drawn from
// shape and pattern families, picks chosen on them, and a level kept only once its picks
// replay on the compact board and, where the solver manages within its node budget, are
// proven to be a shortest solution. generateLevelSet confirms every level through the game's
// own code before it returns.
#include "content/levels/levelfile.h"

#include <vector>

constexpr int LEVEL_SET_SIZE = 120;
constexpr long PROOF_NODE_BUDGET = 60000;   // per candidate, so generation stays quick
constexpr int MAX_STAGE_SIMILARITY = 50;    // percent (stageSimilarity) any two stages may share

struct LevelSetStats {
    int proven = 0;                     // levels whose stored solution is proven shortest
    long nodes = 0;                     // solver boards visited in all
    std::vector<bool> provenShortest;   // per level
};

// The 120 levels in stage order. Returns an empty set (and says why on stderr) only when a
// level fails to replay through the game code, which would be a bug.
std::vector<LevelRecord> generateLevelSet(LevelSetStats* stats);
// Picks of one level, from 1 for the first stage to 12 for the last.
int rampPicks(int level);
