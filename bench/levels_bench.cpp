// Level set generation and checking, and the solver's speed in boards visited per second.
#include "content/levels/levelfile.h"
#include "content/levels/levelgen.h"
#include "content/levels/levelplay.h"
#include "content/levels/levelsolve.h"

#include <benchmark/benchmark.h>

namespace {

const std::vector<LevelRecord>& levelSet()
{
    static const std::vector<LevelRecord> set = generateLevelSet(nullptr);
    return set;
}

void BM_GenerateLevelSet(benchmark::State& state)
{
    LevelSetStats stats;
    for (auto _ : state) {
        std::vector<LevelRecord> set = generateLevelSet(&stats);
        benchmark::DoNotOptimize(set.data());
    }
    state.counters["levels"] = double(LEVEL_SET_SIZE);
    state.counters["proven"] = double(stats.proven);
    state.counters["solver_nodes"] = double(stats.nodes);
}
BENCHMARK(BM_GenerateLevelSet)->Unit(benchmark::kMillisecond);

// Replays every stored solution through loadLevel, doSwitch and the queue ticks.
void BM_VerifyLevelSet(benchmark::State& state)
{
    installLevels(levelSet());
    int failed = 0;
    for (auto _ : state) {
        for (int i = 0; i < levelCount; i++) {
            std::string why;
            failed += verifyLevel(i, why) != 0;
        }
    }
    state.counters["failed"] = double(failed);
    state.SetItemsProcessed(state.iterations() * levelCount);
}
BENCHMARK(BM_VerifyLevelSet)->Unit(benchmark::kMillisecond);

// A full-depth search on one of the last stages: finds a shortest solution from scratch.
void BM_SolverNodes(benchmark::State& state)
{
    const LevelRecord& rec = levelSet()[size_t(state.range(0) - 1)];
    int depth = int(solutionOf(rec).size());
    long nodes = 0;
    for (auto _ : state) {
        SolveResult r = solveShortest(startGrid(rec), targetGrid(rec), depth, 50000000);
        nodes += r.nodes;
        benchmark::DoNotOptimize(r.picks.data());
    }
    state.counters["nodes_per_s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolverNodes)->Arg(90)->Arg(120)->Unit(benchmark::kMillisecond);

// Proving the stored solutions shortest, as the generator and `stats` do.
void BM_ProveSetShortest(benchmark::State& state)
{
    long nodes = 0;
    int proven = 0;
    for (auto _ : state) {
        proven = 0;
        for (const LevelRecord& rec : levelSet()) {
            SolveResult r = solveShortest(startGrid(rec), targetGrid(rec), int(solutionOf(rec).size()) - 1,
                                          PROOF_NODE_BUDGET);
            nodes += r.nodes;
            proven += r.status == SOLVE_NONE;
        }
    }
    state.counters["proven"] = double(proven);
    state.counters["nodes_per_s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProveSetShortest)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
