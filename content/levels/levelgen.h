#pragma once
// levelgen -- the game's level set, made the same way on every run: start boards drawn from
// shape and pattern families, picks chosen on them, and a level kept only once its picks
// replay on the compact board and, where the solver manages within its node budget, are
// proven to be a shortest solution. generateLevelSet confirms every level through the game's
// own code before it returns.
//
// The ramp: one more pick every 6 to 12 stages, more fruit kinds (at least three from stage 61,
// four from stage 81), and from stage 51 on solutions that spend some picks short of a full
// cross, so only the solver's search, not counting, shows that no shorter one exists. The last
// 20 stages also need the order of most of their picks. No two stages share more than
// MAX_STAGE_SIMILARITY percent of their fruit.
#include "content/levels/levelfile.h"

#include <vector>

constexpr int LEVEL_SET_SIZE = 120;
constexpr long PROOF_NODE_BUDGET = 60000;   // per candidate, so generation stays quick
constexpr int MAX_STAGE_SIMILARITY = 50;
constexpr int SEARCH_FROM = 50;             // level (from 0) from which solutions waste picks on purpose    // percent (stageSimilarity) any two stages may share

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
