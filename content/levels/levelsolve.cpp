/*
 * Finds shortest solutions by depth-first search under a limit that grows by one pick per round.
 * solveShortest packs start and target, takes the first limit from bound and calls Search::dfs,
 * which copies the board for each candidate pick, settles it with applyPick and drops branches
 * that columnReachable, bound or alreadySeen rule out. The sums kept beside the packed columns
 * must stay in step with them, because bound reads only the sums. The table of seen boards
 * outlives a call, so two solves must not run at once.
 */
#include "content/levels/levelsolve.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Column c packs its ten cells at 3 bits each, row r in bits 3r..3r+2.
struct Node {
    uint32_t col[BOARD_COLS];
    int sum[BOARD_COLS];
};

inline int cellOf(uint32_t col, int r) { return int(col >> (3 * r)) & 7; }
inline uint32_t withCell(uint32_t col, int r, int v)
{
    return (col & ~(7u << (3 * r))) | (uint32_t(v) << (3 * r));
}

// Scans from the bottom and writes each fruit to the next free row: 3, 0, 2 in rows 7 to 9 becomes
// 0, 3, 2.
uint32_t closeUp(uint32_t col)
{
    uint32_t out = 0;
    int dst = BOARD_ROWS - 1;
    for (int r = BOARD_ROWS - 1; r >= 0; r--) {
        int v = cellOf(col, r);
        if (v)
            out |= uint32_t(v) << (3 * dst--);
    }
    return out;
}

Node toNode(const Grid& g)
{
    Node n{};
    for (int c = 0; c < BOARD_COLS; c++)
        for (int r = 0; r < BOARD_ROWS; r++) {
            n.col[c] = withCell(n.col[c], r, g[r][c] & 7);
            n.sum[c] += g[r][c] & 7;
        }
    return n;
}

Grid toGrid(const Node& n)
{
    Grid g{};
    for (int c = 0; c < BOARD_COLS; c++)
        for (int r = 0; r < BOARD_ROWS; r++)
            g[r][c] = uint8_t(cellOf(n.col[c], r));
    return g;
}

bool isSettled(const Node& n)
{
    for (int c = 0; c < BOARD_COLS; c++)
        if (closeUp(n.col[c]) != n.col[c])
            return false;
    return true;
}

void lower(Node& n, int c, int r, int steps)
{
    if (c < 0 || c >= BOARD_COLS || r < 0 || r >= BOARD_ROWS)
        return;
    int v = cellOf(n.col[c], r);
    if (v == 0)
        return;
    // The value stops at 0, and the sum loses only what was really taken: a 1 lowered by 2 takes 1
    // off the sum.
    int nv = v > steps ? v - steps : 0;
    n.col[c] = withCell(n.col[c], r, nv);
    n.sum[c] -= v - nv;
}

// Picks (c, r) and settles; the first pick of a level whose start floats closes up every column,
// as the game fills start gaps with the first completed morph.
bool applyPick(Node& n, int c, int r, bool closeAll)
{
    if (c < 0 || c >= BOARD_COLS || r < 0 || r >= BOARD_ROWS || cellOf(n.col[c], r) == 0)
        return false;
    // All five cells are lowered before any column closes up; closing earlier would move other
    // fruit into the neighbour cells.
    lower(n, c, r, 2);
    lower(n, c - 1, r, 1);
    lower(n, c + 1, r, 1);
    lower(n, c, r - 1, 1);
    lower(n, c, r + 1, 1);
    int from = closeAll ? 0 : std::max(0, c - 1), to = closeAll ? BOARD_COLS - 1 : std::min(BOARD_COLS - 1, c + 1);
    for (int k = from; k <= to; k++)
        n.col[k] = closeUp(n.col[k]);
    return true;
}

struct Target {
    uint32_t col[BOARD_COLS];
    int sum[BOARD_COLS];
    int seq[BOARD_COLS][BOARD_ROWS];   // fruits bottom up
    int len[BOARD_COLS];
};

Target toTarget(const Grid& g)
{
    Target t{};
    Node n = toNode(g);
    for (int c = 0; c < BOARD_COLS; c++) {
        t.col[c] = n.col[c];
        t.sum[c] = n.sum[c];
        for (int r = BOARD_ROWS - 1; r >= 0; r--)
            if (g[r][c])
                t.seq[c][t.len[c]++] = g[r][c];
    }
    return t;
}

// The target column must embed bottom up into the current one without raising a value.
bool columnReachable(const Node& n, const Target& t, int c)
{
    // Taking the lowest fruit that fits leaves the most above it for the rest. Bottom up, 2, 5, 3
    // can become 3, 3 (the 2 vanishes, the 5 drops), but not 3, 4, as nothing above the 5 is large
    // enough.
    int j = 0;
    for (int r = BOARD_ROWS - 1; r >= 0 && j < t.len[c]; r--) {
        int v = cellOf(n.col[c], r);
        if (v >= t.seq[c][j] && v != 0)
            j++;
    }
    return j == t.len[c];
}

// Takes the largest of four bounds, each rounded up. A pick lowers the even columns together by at
// most 4, and likewise the odd ones. With only column 2 in excess, by 9, the total asks for 2
// picks, the even columns for 3 and the cover for 1, so the result is 3.
int bound(const Node& n, const Target& t)
{
    int total = 0, even = 0, odd = 0, cover = 0;
    int deficit[BOARD_COLS];
    for (int c = 0; c < BOARD_COLS; c++) {
        deficit[c] = n.sum[c] - t.sum[c];
        total += deficit[c];
        (c & 1 ? odd : even) += deficit[c];
    }
    for (int c = 0; c < BOARD_COLS;) {
        if (deficit[c] > 0) {
            // One pick reaches three neighbouring columns at most, so the pick that serves this
            // column can help none beyond c + 2.
            cover++;
            c += 3;
        } else {
            c++;
        }
    }
    return std::max({(total + 5) / 6, (even + 3) / 4, (odd + 3) / 4, cover});
}

bool sameBoard(const Node& n, const Target& t)
{
    // The sums follow from the columns, so comparing the packed cells is enough.
    return memcmp(n.col, t.col, sizeof n.col) == 0;
}

// Boards seen in this iteration, keyed by board and the column of the pick that led there
// (which limits the picks tried next); a hit at the same or a smaller depth is pruned.
struct Seen {
    uint32_t col[BOARD_COLS];
    int32_t lastColumn;
    int32_t depth;
    uint32_t stamp;
};
constexpr size_t SEEN_SIZE = size_t(1) << 18;

struct Search {
    Target target;
    int limit = 0;
    long budget = 0;
    long nodes = 0;
    bool aborted = false;
    bool closeAllFirst = false;
    uint32_t stamp = 0;
    Seen* seen = nullptr;
    std::vector<Pick> path;

    bool alreadySeen(const Node& n, int lastColumn, int depth)
    {
        uint64_t h = 1469598103934665603ull ^ uint64_t(uint32_t(lastColumn + 1));
        for (uint32_t v : n.col)
            h = (h ^ v) * 1099511628211ull;
        h ^= h >> 29;
        // Each hash has one slot, and a different board overwrites it. That costs repeated work
        // but never a wrong prune, since a hit needs the whole board, the last column and the
        // stamp to match.
        Seen& s = seen[h & (SEEN_SIZE - 1)];
        if (s.stamp == stamp && s.lastColumn == lastColumn && memcmp(s.col, n.col, sizeof n.col) == 0) {
            if (s.depth <= depth)
                return true;
            // Reached with more picks left than before, so the board must be searched again.
            s.depth = depth;
            return false;
        }
        memcpy(s.col, n.col, sizeof n.col);
        s.lastColumn = lastColumn;
        s.depth = depth;
        s.stamp = stamp;
        return false;
    }

    // True leaves the winning picks in path; false leaves path as it was on entry. On entry each
    // column of n can still reach its target, which solveShortest checks for the root and the loop
    // below for each child.
    bool dfs(const Node& n, int depth, int lastColumn)
    {
        // The count runs on across all limits of one solve, so the budget covers the whole solve
        // and not a single round.
        if (++nodes > budget) {
            aborted = true;
            return false;
        }
        if (sameBoard(n, target))
            return true;
        if (depth + bound(n, target) > limit)
            return false;
        if (alreadySeen(n, lastColumn, depth))
            return false;
        bool closeAll = depth == 0 && closeAllFirst;
        for (int c = 0; c < BOARD_COLS; c++) {
            // After a pick in column 5, columns 0 to 2 are skipped: the same two picks are tried
            // with the lower column first.
            if (lastColumn >= 0 && c <= lastColumn - 3)
                continue;
            for (int r = 0; r < BOARD_ROWS; r++) {
                if (cellOf(n.col[c], r) == 0)
                    continue;
                Node child = n;
                applyPick(child, c, r, closeAll);
                bool ok = true;
                int from = closeAll ? 0 : std::max(0, c - 1);
                int to = closeAll ? BOARD_COLS - 1 : std::min(BOARD_COLS - 1, c + 1);
                // Only columns the pick could change need a new check; the others passed it on the
                // parent board.
                for (int k = from; k <= to && ok; k++)
                    ok = columnReachable(child, target, k);
                if (!ok)
                    continue;
                path.push_back({c, r});
                // The pick that fills a gapped start's columns commutes with no other pick, so
                // the pick after it may be on any column.
                if (dfs(child, depth + 1, closeAll ? -1 : c))
                    return true;
                path.pop_back();
                // path is already popped, so an abort unwinds through every level without leaving
                // picks behind.
                if (aborted)
                    return false;
            }
        }
        return false;
    }
};

std::unique_ptr<Seen[]> seenTable;
// Goes up for each round and is never reset between solves, so entries left by another limit or
// target cannot match and the table needs no clearing. The first stamp is 1, as zeroed entries
// carry 0.
uint32_t seenStamp = 0;

}  // namespace

Grid settlePicks(const Grid& start, const std::vector<Pick>& picks, bool* legal)
{
    Node n = toNode(start);
    // With no picks, a floating start comes back unchanged, because only a pick closes columns up.
    bool closeAll = !isSettled(n);
    if (legal)
        *legal = true;
    for (const Pick& p : picks) {
        Node next = n;
        if (!applyPick(next, p.column, p.row, closeAll)) {
            if (legal)
                *legal = false;
            break;
        }
        n = next;
        closeAll = false;
    }
    return toGrid(n);
}

int picksLowerBound(const Grid& board, const Grid& target)
{
    Node n = toNode(board);
    Target t = toTarget(target);
    // Comes before bound because a reachable column never sums to less than its target, which
    // keeps the deficits from going negative.
    for (int c = 0; c < BOARD_COLS; c++)
        if (!columnReachable(n, t, c))
            return -1;
    return bound(n, t);
}

SolveResult solveShortest(const Grid& start, const Grid& target, int maxDepth, long nodeBudget)
{
    SolveResult result;
    Search s;
    s.target = toTarget(target);
    s.budget = nodeBudget;
    Node root = toNode(start);
    s.closeAllFirst = !isSettled(root);
    // An already solved start gives an empty pick list and leaves provenAbove at -1, as even zero
    // picks suffice.
    if (sameBoard(root, s.target)) {
        result.status = SOLVE_FOUND;
        return result;
    }
    result.provenAbove = 0;
    int first = bound(root, s.target);
    // Puts the first limit past maxDepth, so the loop never runs and the result is SOLVE_NONE.
    for (int c = 0; c < BOARD_COLS; c++)
        if (!columnReachable(root, s.target, c))
            first = maxDepth + 1;
    first = std::max(first, 1);
    // The bound alone rules out the smaller counts: a bound of 4 with maxDepth 12 proves 3, and
    // the search starts at 4.
    result.provenAbove = std::min(first - 1, maxDepth);
    if (!seenTable)
        seenTable.reset(new Seen[SEEN_SIZE]());
    s.seen = seenTable.get();
    for (int limit = first; limit <= maxDepth; limit++) {
        s.limit = limit;
        s.stamp = ++seenStamp;
        s.path.clear();
        bool found = s.dfs(root, 0, -1);
        if (found) {
            result.status = SOLVE_FOUND;
            result.picks = s.path;
            result.nodes = s.nodes;
            return result;
        }
        if (s.aborted) {
            result.status = SOLVE_BUDGET;
            result.nodes = s.nodes;
            return result;
        }
        // Reached only when the round ran to its end without an abort, so a solution found at the
        // next limit is a shortest one.
        result.provenAbove = limit;
    }
    result.status = SOLVE_NONE;
    result.nodes = s.nodes;
    return result;
}
