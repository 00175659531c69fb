#include "content/levels/levelgen.h"

#include "content/levels/levelplay.h"
#include "content/levels/levelsolve.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// splitmix64: small, fast and the same everywhere, unlike rand().
struct Rng {
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 1 ? 0 : int(next() % uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
};

struct Ramp {
    int picks;
    int kinds;          // fruit kinds on the start board
    int maxValue;       // highest kind used
    int height;         // typical column height
    bool symmetric;     // mirrored picks keep the target symmetric
    int orderShare;     // percent of neighbouring picks whose order must matter
    int minKinds;       // fewest fruit kinds a start board may show
    int loose;          // moves that must not be full crosses, so only a search proves the length
};

// Mirror distance from the board's middle: columns 3 and 4 are 0, columns 0 and 7 are 3.
int mirrorDistance(int c) { return c < BOARD_COLS / 2 ? BOARD_COLS / 2 - 1 - c : c - BOARD_COLS / 2; }

constexpr int ORDER_FROM = 100;   // level (from 0) from which the order of picks must matter

enum Shape { FLAT, PYRAMID, VALLEY, CASTLE, TWIN, BLOCK, NOTCH, WAVE, RAMP_UP, RAMP_DOWN, SHAPE_COUNT };
enum Pattern { BANDS, STRIPES, CHECKER, RINGS, DIAMOND, CHEVRON, CROWN, CORE, DIAGONAL, PATTERN_COUNT };

// Busy patterns turn to noise with many kinds, so each has its own limit.
constexpr int patternKinds[PATTERN_COUNT] = {
    // BANDS STRIPES CHECKER RINGS DIAMOND CHEVRON CROWN CORE DIAGONAL
       5,    4,      2,      5,    4,      4,      5,    5,   4,
};

bool asymmetricShape(int s) { return s == RAMP_UP || s == RAMP_DOWN; }
bool asymmetricPattern(int p) { return p == DIAGONAL; }

int valueSum(const Grid& g)
{
    int n = 0;
    for (auto& row : g)
        for (int v : row)
            n += v;
    return n;
}

Grid mirrored(const Grid& g)
{
    Grid m{};
    for (int r = 0; r < BOARD_ROWS; r++)
        for (int c = 0; c < BOARD_COLS; c++)
            m[r][c] = g[r][BOARD_COLS - 1 - c];
    return m;
}

int kindsUsed(const Grid& g)
{
    bool seen[8] = {};
    for (auto& row : g)
        for (int v : row)
            seen[v] = true;
    int n = 0;
    for (int v = 1; v <= FRUIT_KINDS; v++)
        n += seen[v];
    return n;
}

Ramp rampFor(int level)
{
    Ramp p{};
    p.picks = rampPicks(level);
    p.kinds = level < 8 ? 2 : level < 26 ? 3 : level < 50 ? 4 : 5;
    p.maxValue = level < 4 ? 3 : level < 20 ? 4 : 5;
    p.kinds = std::min(p.kinds, p.maxValue);
    p.height = std::min(BOARD_ROWS, 2 + level * 8 / 80);
    p.symmetric = p.picks % 2 == 0 && level % 3 != 2 && level < 100;
    p.orderShare = level < 40 ? 0 : level < 80 ? 25 : level < 100 ? 45 : 55;
    p.minKinds = level < 60 ? 1 : level < 80 ? 3 : 4;
    // From the middle of the game on, stored solutions are made to spend a full cross or more
    // on picks short of one, so counting alone cannot prove them shortest: the player has to
    // find which picks to spend (candidates that counting proves are the fall-back).
    p.loose = level < SEARCH_FROM ? 0 : p.symmetric ? 1 : 2;
    return p;
}

std::array<int, BOARD_COLS> makeHeights(Rng& rng, int shape, int h)
{
    std::array<int, BOARD_COLS> hs{};
    int step = 1 + rng.below(2);
    int width = 1 + rng.below(2);
    for (int c = 0; c < BOARD_COLS; c++) {
        int d = mirrorDistance(c);
        int v = h;
        switch (shape) {
        case FLAT: v = h; break;
        case PYRAMID: v = h + 1 - step * d; break;
        case VALLEY: v = h - step * (3 - d) + 1; break;
        case CASTLE: v = d % 2 ? h - step : h + 1; break;
        case TWIN: v = d == 1 || d == 2 ? h + 1 : h - step; break;
        case BLOCK: v = d <= width ? h + 1 : 0; break;
        case NOTCH: v = d == 0 ? h - step - 1 : h; break;
        case WAVE: v = h + (d == 0 || d == 3 ? 1 : -1) * (step > 1 ? 1 : 0) + (d == 2 ? -1 : 0); break;
        case RAMP_UP: v = h - 2 + (c * step + 1) / 2 - 1; break;
        case RAMP_DOWN: v = h - 2 + ((BOARD_COLS - 1 - c) * step + 1) / 2 - 1; break;
        }
        hs[size_t(c)] = std::clamp(v, 0, BOARD_ROWS);
    }
    return hs;
}

int patternIndex(int pattern, int c, int y, int top, int bands, int phase)
{
    int d = mirrorDistance(c);
    int cy = 2;
    switch (pattern) {
    case BANDS: return (y / bands) + phase;
    case STRIPES: return d / bands + phase;
    case CHECKER: return d + y + phase;
    case RINGS: return std::max(d, std::abs(y - cy)) + phase;
    case DIAMOND: return (d + std::abs(y - cy)) / bands + phase;
    case CHEVRON: return y + d + phase;
    case CROWN: return y == top ? 0 : 1 + (y / bands + phase) % 7;
    case CORE: return (d <= 1 && y >= 1 && y + 1 < top) ? 0 : 1 + (y + phase) % 7;
    case DIAGONAL: return c + y + phase;
    }
    return 0;
}

Grid makeStart(Rng& rng, const Ramp& p, int shape, int pattern)
{
    std::array<int, BOARD_COLS> hs = makeHeights(rng, shape, p.height);
    int kinds = std::min(p.kinds, patternKinds[pattern]);
    int values[FRUIT_KINDS];
    for (int v = 0; v < FRUIT_KINDS; v++)
        values[v] = v + 1;
    for (int v = p.maxValue - 1; v > 0; v--)
        std::swap(values[v], values[rng.below(v + 1)]);
    int bands = 1 + rng.below(2);
    int phase = rng.below(kinds);
    Grid g{};
    for (int c = 0; c < BOARD_COLS; c++)
        for (int y = 0; y < hs[size_t(c)]; y++) {
            int k = patternIndex(pattern, c, y, hs[size_t(c)] - 1, bands, phase) % kinds;
            g[BOARD_ROWS - 1 - y][c] = uint8_t(values[k]);
        }
    return g;
}

int pickReduction(const Grid& g, int c, int r)
{
    auto at = [&](int cc, int rr) { return cc >= 0 && cc < BOARD_COLS && rr >= 0 && rr < BOARD_ROWS ? g[rr][cc] : 0; };
    int v = at(c, r);
    int n = std::min(v, 2);
    n += at(c - 1, r) > 0;
    n += at(c + 1, r) > 0;
    n += at(c, r - 1) > 0;
    n += at(c, r + 1) > 0;
    return n;
}

std::vector<Pick> makePicks(Rng& rng, const Grid& start, const Ramp& p, int efficiency)
{
    std::vector<Pick> picks;
    Grid g = start;
    // The moves (a pick, or a mirrored pair) that are planted short of a full cross.
    int moves = p.symmetric ? p.picks / 2 : p.picks;
    std::vector<bool> looseMove(size_t(moves), false);
    for (int k = 0; k < p.loose && k < moves; k++) {
        int at = rng.below(moves);
        while (looseMove[size_t(at)])
            at = (at + 1) % moves;
        looseMove[size_t(at)] = true;
    }
    while (int(picks.size()) < p.picks) {
        int move = p.symmetric ? int(picks.size()) / 2 : int(picks.size());
        bool loose = move < moves && looseMove[size_t(move)];
        std::vector<Pick> any, best, weak;
        bool pairing = p.symmetric && int(picks.size()) % 2 == 0;
        for (int r = 0; r < BOARD_ROWS; r++)
            for (int c = 0; c < BOARD_COLS; c++) {
                if (!g[r][c] || (pairing && c >= BOARD_COLS / 2 - 1))
                    continue;
                any.push_back({c, r});
                int reduction = pickReduction(g, c, r);
                if (reduction == 6)
                    best.push_back({c, r});
                else if (reduction >= 3)
                    weak.push_back({c, r});
            }
        if (any.empty() || (loose && weak.empty()))
            return {};
        const std::vector<Pick>& from = loose ? weak : !best.empty() && rng.chance(efficiency) ? best : any;
        Pick pick = from[size_t(rng.below(int(from.size())))];
        picks.push_back(pick);
        g = settlePicks(g, {pick}, nullptr);
        if (pairing) {
            Pick mirror{BOARD_COLS - 1 - pick.column, pick.row};
            picks.push_back(mirror);
            g = settlePicks(g, {mirror}, nullptr);
        }
    }
    return picks;
}

// Percent of neighbouring moves that cannot be swapped without changing the outcome. A move is
// one pick, or a mirrored pair of picks (unit 2), whose two halves never interact.
int orderShare(const Grid& start, const std::vector<Pick>& picks, const Grid& target, int unit)
{
    int moves = int(picks.size()) / unit;
    if (moves < 2)
        return 0;
    int matters = 0;
    for (int k = 0; k + 1 < moves; k++) {
        std::vector<Pick> swapped = picks;
        std::swap_ranges(swapped.begin() + k * unit, swapped.begin() + (k + 1) * unit,
                         swapped.begin() + (k + 1) * unit);
        bool legal = true;
        Grid g = settlePicks(start, swapped, &legal);
        if (!legal || g != target)
            matters++;
    }
    return matters * 100 / (moves - 1);
}

// The first stages teach the rule one pick at a time, so they are drawn by hand.
struct IntroLevel {
    const char* rows[4];   // the bottom four rows
    Pick pick;
};
constexpr IntroLevel introLevels[] = {
    // the cross: the picked fruit drops two kinds, each neighbour one
    {{"........", "...33...", "..3333..", ".333333."}, {3, 8}},
    // a fruit that empties lets the one above it fall
    {{"........", "...33...", "...11...", "..3333.."}, {3, 8}},
    // a kind-2 fruit empties in two steps
    {{"..4..4..", "..4..4..", "..2..2..", ".244442."}, {2, 8}},
    // in the corner only the two neighbours inside the board change
    {{"........", "2......2", "2......2", "12....21"}, {0, 9}},
};
constexpr int INTRO_COUNT = int(std::size(introLevels));

Grid introStart(const IntroLevel& intro)
{
    Grid g{};
    for (int k = 0; k < 4; k++)
        for (int c = 0; c < BOARD_COLS; c++) {
            char ch = intro.rows[k][c];
            g[BOARD_ROWS - 4 + k][c] = uint8_t(ch == '.' ? 0 : ch - '0');
        }
    return g;
}

struct Candidate {
    Grid start, target;
    std::vector<Pick> picks;
    int score = 0;
    int shape = 0, pattern = 0;
    bool orderKept = true;   // enough neighbouring moves depend on their order
};

int scoreCandidate(Candidate& k, const Ramp& p, int level)
{
    int startFruits = fruitCount(k.start), targetFruits = fruitCount(k.target);
    int score = 0;
    // A loss of at most 5 value points against six a pick proves the solution shortest at once.
    int slack = 6 * p.picks - (valueSum(k.start) - valueSum(k.target));
    if (p.loose == 0) {
        score -= 4 * std::max(0, slack - 5);
    } else {
        // Wasting 6 to 9 points in all leaves a search that proves the length quickly.
        if (picksLowerBound(k.start, k.target) >= p.picks)
            score -= 30;
        score -= 4 * std::max(0, slack - 9);
    }
    if (level >= 60)
        score += 8 * kindsUsed(k.start);
    if (p.symmetric && mirrored(k.target) == k.target)
        score += 20;
    int keep = targetFruits * 100 / std::max(1, startFruits);
    if (keep < 35)
        score -= (35 - keep) * 2;
    if (targetFruits < 3)
        score -= 50;
    if (level >= 3 && startFruits == targetFruits)
        score -= 15;   // nothing vanished, so nothing fell
    int share = orderShare(k.start, k.picks, k.target, p.symmetric ? 2 : 1);
    k.orderKept = share >= p.orderShare;
    if (share < p.orderShare)
        score -= 40 + (p.orderShare - share);
    else if (p.orderShare > 0)
        score += share / 5;
    return score;
}

bool sameAsEarlier(const Grid& start, const Grid& target, const std::vector<LevelRecord>& made)
{
    Grid mStart = mirrored(start);
    for (const LevelRecord& rec : made) {
        Grid s = startGrid(rec);
        if (s == start || s == mStart)
            return true;
        if (targetGrid(rec) == target)
            return true;
    }
    return false;
}

// Only the few candidates that get as far as a proof are compared, as a comparison is slow.
bool tooLikeEarlier(const LevelRecord& rec, const std::vector<LevelRecord>& made)
{
    for (const LevelRecord& earlier : made)
        if (stageSimilarity(rec, earlier) > MAX_STAGE_SIMILARITY)
            return true;
    return false;
}

}  // namespace

int rampPicks(int level)
{
    static constexpr int firstLevelOf[] = {0, 6, 14, 24, 36, 48, 60, 72, 84, 94, 104, 113};
    int picks = 0;
    for (int start : firstLevelOf)
        if (level >= start)
            picks++;
    return picks;
}

std::vector<LevelRecord> generateLevelSet(LevelSetStats* stats)
{
    constexpr int STARTS = 24, PICK_TRIES = 6, PROOF_TRIES = 6;
    std::vector<LevelRecord> made;
    LevelSetStats local;
    std::vector<int> shapes, patterns;   // of the levels made so far, for variety
    for (int level = 0; level < INTRO_COUNT; level++) {
        Grid start = introStart(introLevels[level]);
        std::vector<Pick> picks = {introLevels[level].pick};
        made.push_back(makeRecord(start, settlePicks(start, picks, nullptr), picks));
        local.provenShortest.push_back(true);   // one pick, and the target differs from the start
        local.proven++;
    }
    for (int level = INTRO_COUNT; level < LEVEL_SET_SIZE; level++) {
        Ramp p = rampFor(level);
        Rng rng{0x2E57E1ull * 1000003ull + uint64_t(level) * 0x9E3779B9ull};
        std::vector<Candidate> candidates;
        int starts = level >= ORDER_FROM ? 3 * STARTS : STARTS;   // few late candidates keep their order
        for (int s = 0; s < starts; s++) {
            int shape = rng.below(SHAPE_COUNT);
            int pattern = rng.below(PATTERN_COUNT);
            if (p.symmetric && (asymmetricShape(shape) || asymmetricPattern(pattern)))
                continue;
            int repeat = 0;
            for (size_t back = 1; back <= 2 && back <= shapes.size(); back++)
                repeat += (shapes[shapes.size() - back] == shape) + (patterns[patterns.size() - back] == pattern);
            Grid start = makeStart(rng, p, shape, pattern);
            if (kindsUsed(start) < std::max(p.minKinds, std::min({p.kinds, patternKinds[pattern], 2})) ||
                fruitCount(start) < 4)
                continue;
            for (int t = 0; t < PICK_TRIES; t++) {
                Candidate k;
                k.start = start;
                k.picks = makePicks(rng, start, p, level < 10 ? 30 : 85);
                if (int(k.picks.size()) != p.picks)
                    continue;
                bool legal = true;
                k.target = settlePicks(start, k.picks, &legal);
                if (!legal || k.target == start || sameAsEarlier(start, k.target, made))
                    continue;
                int score = scoreCandidate(k, p, level);
                k.score = score - 10 * repeat;
                k.shape = shape;
                k.pattern = pattern;
                candidates.push_back(k);
            }
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
        const Candidate* chosen = nullptr;
        bool proven = false;
        // The last stages insist on picks whose order matters, unless no such candidate proves.
        for (int pass = level >= ORDER_FROM ? 0 : 1; pass < 2 && !proven; pass++) {
            int tries = 0;
            for (const Candidate& k : candidates) {
                if (tries >= PROOF_TRIES)
                    break;
                if ((pass == 0 && !k.orderKept) || tooLikeEarlier(makeRecord(k.start, k.target, k.picks), made))
                    continue;
                tries++;
                SolveResult r = solveShortest(k.start, k.target, p.picks - 1, PROOF_NODE_BUDGET);
                local.nodes += r.nodes;
                if (r.status == SOLVE_NONE) {
                    chosen = &k;
                    proven = true;
                    break;
                }
                if (r.status == SOLVE_BUDGET && !chosen)
                    chosen = &k;
            }
        }
        if (!chosen) {
            fprintf(stderr, "zestrel-levels: no level %d could be made\n", level + 1);
            return {};
        }
        made.push_back(makeRecord(chosen->start, chosen->target, chosen->picks));
        local.provenShortest.push_back(proven);
        local.proven += proven;
        shapes.push_back(chosen->shape);
        patterns.push_back(chosen->pattern);
    }

    // Every level must play out in the game itself, not only on the compact board.
    if (installLevels(made) != 0) {
        fprintf(stderr, "zestrel-levels: the level set cannot be installed\n");
        return {};
    }
    for (int level = 0; level < int(made.size()); level++) {
        std::string why;
        if (verifyLevel(level, why) != 0) {
            fprintf(stderr, "zestrel-levels: level %d does not replay: %s\n", level + 1, why.c_str());
            return {};
        }
    }
    if (stats)
        *stats = local;
    return made;
}
