// zestrel-levels -- makes, checks, shows, converts and solves level files.
// Usage:
//   zestrel-levels generate FILE              write the game's level set
//   zestrel-levels verify FILE                replay every stored solution in the game code
//   zestrel-levels show FILE N                print stage N (counted from 1)
//   zestrel-levels decode FILE OUT.txt        level file to the text form
//   zestrel-levels encode IN.txt FILE         text form to a level file
//   zestrel-levels solve FILE N [--depth D] [--nodes B]
//                                             shortest picks for stage N, up to D picks
//   zestrel-levels stats FILE [--nodes B]     which stored solutions are proven shortest
//   zestrel-levels --help                     this usage on standard output
#include "content/levels/levelfile.h"
#include "content/levels/levelgen.h"
#include "content/levels/levelplay.h"
#include "content/levels/levelsolve.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Turns one command line into one job on a level file and returns the exit status: 0 when the job
// ran, 1 when a file, a level or a replay failed, 2 for bad arguments. The entry point picks the
// job by the command word and the number of arguments, and the job prints its own results and
// errors. Jobs that replay or search first load the file and install it as the current level set,
// because the replay calls take only a stage index and no records. Converting to and from text
// works on the records alone. Stages are counted from 1 in arguments and output, from 0 inside.
constexpr long DEFAULT_SOLVE_NODES = 20000000;
constexpr int STATS_BLOCK = 20;   // stats sums up the set in blocks of this many stages

// Figures of one block of stages for stats. A stage is proven by counting when the lower
// bound alone reaches its stored length, else by the search below it.
struct Block {
    // kinds is a sum over the block's stages and is divided by stages only when printed.
    int stages = 0, kinds = 0, byCount = 0, bySearch = 0;
    // Start values for std::min and std::max, replaced as stages come in. A stage without a stored
    // solution enters as 0 picks and so pulls fewestPicks down to 0.
    int fewestPicks = LEVEL_MAX_STEPS, mostPicks = 0;
};
// Used by solve only when the stage has no stored solution and --depth is not given.
constexpr int DEFAULT_SOLVE_DEPTH = 12;

constexpr const char* USAGE =
    "usage: zestrel-levels generate FILE\n"
    "       zestrel-levels verify FILE\n"
    "       zestrel-levels show FILE N\n"
    "       zestrel-levels decode FILE OUT.txt\n"
    "       zestrel-levels encode IN.txt FILE\n"
    "       zestrel-levels solve FILE N [--depth D] [--nodes B]\n"
    "       zestrel-levels stats FILE [--nodes B]\n"
    "       zestrel-levels --help\n"
    "N counts stages from 1.\n";

// Bad arguments: the usage on standard error, status 2.
int usage()
{
    fputs(USAGE, stderr);
    return 2;
}

// Accepts text only if all of it is a decimal number within low to high, both included. On failure
// out keeps its old value.
bool readNumber(const char* text, long low, long high, long& out)
{
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    // The test for empty text is needed because strtol then leaves end on the terminating null,
    // which *end alone would take for a complete number. "12x" stops at the x and is refused.
    if (!*text || *end || v < low || v > high)
        return false;
    out = v;
    return true;
}

// Loads FILE both as records and as the game's current level set.
int openSet(const char* path, std::vector<LevelRecord>& records)
{
    std::string why;
    if (readLevelFile(path, records, why) != 0) {
        fprintf(stderr, "zestrel-levels: %s\n", why.c_str());
        return -1;
    }
    if (installLevels(records) != 0) {
        fprintf(stderr, "zestrel-levels: %s: cannot be used as a level set\n", path);
        return -1;
    }
    return 0;
}

// Turns the stage number typed by the user into an index into records, so "1" gives 0. It returns
// -1 after printing the allowed range and the usage, and callers then exit with 2. With an empty
// set the range is 1 to 0, so every number is refused.
int stageArgument(const char* text, const std::vector<LevelRecord>& records)
{
    long n = 0;
    if (!readNumber(text, 1, long(records.size()), n)) {
        fprintf(stderr, "zestrel-levels: stage must be 1 to %zu\n", records.size());
        usage();
        return -1;
    }
    return int(n) - 1;
}

int generate(const char* path)
{
    // A steady clock does not jump when the system time is changed. The time measured covers
    // writing the file as well as making the levels.
    auto begin = std::chrono::steady_clock::now();
    LevelSetStats stats;
    std::vector<LevelRecord> set = generateLevelSet(&stats);
    if (set.empty())
        return 1;
    if (writeBytes(path, encodeLevelFile(set)) != 0) {
        fprintf(stderr, "zestrel-levels: cannot write %s\n", path);
        return 1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    printf("zestrel-levels: %zu levels written to %s, %d proven shortest, %.2f s\n", set.size(), path,
           stats.proven, seconds);
    return 0;
}

// A failed stage does not stop the loop, so one run reports every bad stage. The status is 1 if at
// least one failed.
int verify(const char* path)
{
    std::vector<LevelRecord> records;
    if (openSet(path, records) != 0)
        return 1;
    int failed = 0;
    for (int i = 0; i < int(records.size()); i++) {
        std::string why;
        if (verifyLevel(i, why) == 0) {
            printf("stage %d: OK, %zu picks\n", i + 1, solutionOf(records[size_t(i)]).size());
        } else {
            printf("stage %d: FAILED: %s\n", i + 1, why.c_str());
            failed++;
        }
    }
    printf("%zu levels, %zu OK, %d failed\n", records.size(), records.size() - size_t(failed), failed);
    return failed ? 1 : 0;
}

int show(const char* path, const char* stage)
{
    std::vector<LevelRecord> records;
    if (openSet(path, records) != 0)
        return 1;
    int index = stageArgument(stage, records);
    if (index < 0)
        return 2;
    fputs(showLevel(records[size_t(index)], index + 1).c_str(), stdout);
    return 0;
}

int decode(const char* path, const char* out)
{
    std::vector<LevelRecord> records;
    std::string why;
    if (readLevelFile(path, records, why) != 0) {
        fprintf(stderr, "zestrel-levels: %s\n", why.c_str());
        return 1;
    }
    // Checked before anything is written, so records that the text form cannot take leave OUT.txt
    // untouched.
    if (checkTextForm(records, why) != 0) {
        fprintf(stderr, "zestrel-levels: %s: %s; not written\n", path, why.c_str());
        return 1;
    }
    std::string text = levelsToText(records);
    if (writeBytes(out, Bytes(text.begin(), text.end())) != 0) {
        fprintf(stderr, "zestrel-levels: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

int encode(const char* in, const char* path)
{
    std::ifstream file(in, std::ios::binary);
    if (!file) {
        fprintf(stderr, "zestrel-levels: cannot read %s\n", in);
        return 1;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::vector<LevelRecord> records;
    std::string why;
    // The whole text is parsed before FILE is opened for writing, so a mistake in the text leaves
    // an existing level file as it was.
    if (levelsFromText(text.str(), records, why) != 0) {
        fprintf(stderr, "zestrel-levels: %s: %s\n", in, why.c_str());
        return 1;
    }
    if (writeBytes(path, encodeLevelFile(records)) != 0) {
        fprintf(stderr, "zestrel-levels: cannot write %s\n", path);
        return 1;
    }
    printf("zestrel-levels: %zu levels written to %s\n", records.size(), path);
    return 0;
}

// --depth D and --nodes B after the fixed arguments.
bool readOptions(int argc, char** argv, int first, long& depth, long& nodes)
{
    for (int i = first; i < argc; i++) {
        bool isDepth = strcmp(argv[i], "--depth") == 0, isNodes = strcmp(argv[i], "--nodes") == 0;
        if ((!isDepth && !isNodes) || i + 1 >= argc)
            return false;
        if (isDepth ? !readNumber(argv[i + 1], 1, LEVEL_MAX_STEPS, depth)
                    : !readNumber(argv[i + 1], 1, 4000000000L, nodes))
            return false;
        // Steps over the value just read, so that the loop lands on the next option name.
        i++;
    }
    return true;
}

int solve(int argc, char** argv)
{
    std::vector<LevelRecord> records;
    if (openSet(argv[2], records) != 0)
        return 1;
    int index = stageArgument(argv[3], records);
    if (index < 0)
        return 2;
    const LevelRecord& rec = records[size_t(index)];
    int stored = int(solutionOf(rec).size());
    // The default depth is the stored length, so the search either finds something shorter or
    // confirms that length: with 7 stored picks it looks for solutions of up to 7. This needs the
    // record, which is why the options are read after the file is loaded.
    long depth = stored > 0 ? stored : DEFAULT_SOLVE_DEPTH, nodes = DEFAULT_SOLVE_NODES;
    if (!readOptions(argc, argv, 4, depth, nodes))
        return usage();

    auto begin = std::chrono::steady_clock::now();
    SolveResult r = solveShortest(startGrid(rec), targetGrid(rec), int(depth), nodes);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    printf("stage %d: stored solution %d picks; searched up to %ld picks, %ld boards in %.2f s\n", index + 1,
           stored, depth, r.nodes, seconds);
    if (r.status == SOLVE_FOUND) {
        std::string why;
        // The picks come from the solver's own grids, so they are played again by index in the
        // installed set; a solution that does not replay gives status 1.
        bool replays = playLevel(index, r.picks, why) == 0;
        printf("shortest: %zu picks: %s\n", r.picks.size(), picksText(r.picks).c_str());
        printf("replayed in the game code: %s\n", replays ? "solves the level" : why.c_str());
        if (!replays)
            return 1;
        if (stored > int(r.picks.size()))
            printf("the stored solution is longer than needed (%d > %zu)\n", stored, r.picks.size());
        else if (stored == int(r.picks.size()))
            printf("the stored solution is a shortest one\n");
        return 0;
    }
    // provenAbove is the number of picks up to which solutions are ruled out. If the node budget
    // ran out, longer ones within the depth may still exist, hence the weaker wording. Finding
    // none is a valid answer and still returns 0.
    printf("no solution of %d picks or fewer%s\n", r.provenAbove,
           r.status == SOLVE_BUDGET ? " is known: the node budget ran out" : " exists");
    if (stored > 0 && stored > r.provenAbove && r.status == SOLVE_BUDGET)
        printf("the stored solution (%d picks) is not proven shortest\n", stored);
    return 0;
}

int stats(int argc, char** argv)
{
    std::vector<LevelRecord> records;
    if (openSet(argv[2], records) != 0)
        return 1;
    long depth = 0, nodes = PROOF_NODE_BUDGET;
    if (!readOptions(argc, argv, 3, depth, nodes))
        return usage();
    int proven = 0, shorter = 0;
    // Rounds up so that a partly filled last block gets its own entry: 45 stages give (45 + 19) /
    // 20 = 3 blocks. Each block thus holds at least one stage, which keeps the average below from
    // dividing by zero.
    std::vector<Block> blocks((records.size() + STATS_BLOCK - 1) / STATS_BLOCK);
    for (int i = 0; i < int(records.size()); i++) {
        const LevelRecord& rec = records[size_t(i)];
        int stored = int(solutionOf(rec).size());
        Grid start = startGrid(rec), target = targetGrid(rec);
        int lower = picksLowerBound(start, target);
        const char* verdict = "no stored solution";
        long boards = 0;
        if (stored > 0) {
            // Searching one pick short of the stored length is enough for a proof: with 8 stored
            // picks, finding nothing up to 7 means 8 is shortest, while a hit means the stored
            // solution is too long.
            SolveResult r = solveShortest(start, target, stored - 1, nodes);
            boards = r.nodes;
            verdict = r.status == SOLVE_NONE ? "proven shortest"
                    : r.status == SOLVE_FOUND ? "longer than needed"
                                              : "not proven (budget)";
            proven += r.status == SOLVE_NONE;
            shorter += r.status == SOLVE_FOUND;
        }
        // Indexes 0 to 19 fall in block 0, and index 20, printed as stage 21, opens block 1.
        Block& b = blocks[size_t(i / STATS_BLOCK)];
        b.stages++;
        b.kinds += kindCount(start);
        b.fewestPicks = std::min(b.fewestPicks, stored);
        b.mostPicks = std::max(b.mostPicks, stored);
        // Comparing with a std::string compares the characters rather than the pointers. With 6
        // stored picks, a lower bound of 6 counts as proven by counting, a bound of 4 as proven by
        // search.
        if (verdict == std::string("proven shortest"))
            (lower >= stored ? b.byCount : b.bySearch)++;
        printf("stage %d: %d picks, %d fruits, %d kinds, lower bound %d, %ld boards searched: %s\n", i + 1, stored,
               fruitCount(start), kindCount(start), lower, boards, verdict);
    }
    for (size_t k = 0; k < blocks.size(); k++) {
        const Block& b = blocks[k];
        // For k = 2 this gives 41, and a last block of 5 stages is printed as 41-45.
        int first = int(k) * STATS_BLOCK + 1;
        printf("stages %d-%d: %d-%d picks, %.2f kinds on average, proven shortest %d (by counting %d, by search %d)\n",
               first, first + b.stages - 1, b.fewestPicks, b.mostPicks, double(b.kinds) / b.stages,
               b.byCount + b.bySearch, b.byCount, b.bySearch);
    }
    printf("proven shortest: %d of %zu levels; %d longer than needed\n", proven, records.size(), shorter);
    // -1 lets a pair that is 0% alike still be recorded. It stays -1 when there are fewer than two
    // stages, and the closing line is then left out.
    int closest = -1, first = 0, second = 0;
    for (int i = 0; i < int(records.size()); i++)
        for (int j = 0; j < i; j++) {
            int alike = stageSimilarity(records[size_t(j)], records[size_t(i)]);
            // Each pair is compared once, with j below i, and the strict test keeps the first pair
            // found when several are equally alike.
            if (alike > closest) {
                closest = alike;
                first = j + 1;
                second = i + 1;
            }
        }
    if (closest >= 0)
        printf("closest pair: stages %d and %d, %d%% alike (the generator allows %d%%)\n", first, second, closest,
               MAX_STAGE_SIMILARITY);
    return 0;
}

}  // namespace

// Commands with fixed arguments need the exact count, so a surplus argument ends in the usage.
// solve and stats set only a minimum, which guarantees the argv entries they read directly, and
// leave the rest to readOptions.
int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    std::string cmd = argv[1];
    if ((cmd == "--help" || cmd == "-h") && argc == 2) {
        fputs(USAGE, stdout);
        return 0;
    }
    if (cmd == "generate" && argc == 3)
        return generate(argv[2]);
    if (cmd == "verify" && argc == 3)
        return verify(argv[2]);
    if (cmd == "show" && argc == 4)
        return show(argv[2], argv[3]);
    if (cmd == "decode" && argc == 4)
        return decode(argv[2], argv[3]);
    if (cmd == "encode" && argc == 4)
        return encode(argv[2], argv[3]);
    if (cmd == "solve" && argc >= 4)
        return solve(argc, argv);
    if (cmd == "stats" && argc >= 3)
        return stats(argc, argv);
    return usage();
}
