/*
 * Converts puzzle levels between three forms: fixed-size byte records, the scrambled binary file
 * and a text that people can edit. The record is the hub: startGrid, targetGrid and solutionOf
 * unpack it, makeRecord packs it, and the display, text and comparison functions go through those
 * four for its layout. Text is parsed into boards and picks, packed into records, then joined
 * behind a count byte and scrambled; reading a file undoes the last two steps. Nothing is kept
 * here between calls, but installLevels replaces the level data held by the game. Run
 * checkTextForm before levelsToText when the text has to parse back.
 */
#include "content/levels/levelfile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Accepts digits up to 9, wider than the 1 to 5 that cellValue reads back, so an odd record can
// still be displayed. Anything above 9 becomes '?', which keeps every cell one character wide.
char cellChar(int value)
{
    return value == 0 ? '.' : value >= 1 && value <= 9 ? char('0' + value) : '?';
}

// Gives -1 for a character that is no cell, which cannot clash with a real value because those
// start at 0.
int cellValue(char c)
{
    if (c == '.' || c == '0')
        return 0;
    if (c >= '1' && c <= '5')
        return c - '0';
    return -1;
}

// Dropping '\r' as well lets text with Windows line ends parse, since getline removes only the
// '\n'.
std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r");
    // A line of nothing but blanks has no first character to cut from, and substr would throw if
    // given npos.
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// A whole number of decimal digits no larger than high; false for signs, spaces, other
// characters or a value past high (checked digit by digit, so it cannot overflow).
bool parseNumber(const std::string& text, int high, int& out)
{
    if (text.empty())
        return false;
    long v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return false;
        v = v * 10 + (ch - '0');
        if (v > high)
            return false;
    }
    // Written only on success, so a failed parse leaves the caller's value alone. Leading zeros
    // pass: "007" gives 7.
    out = int(v);
    return true;
}

// One "column,row" token; false when malformed or outside the board.
bool parsePick(const std::string& token, Pick& pick)
{
    // Splits at the first comma, so a second one ends up in the row part and is refused there as a
    // non-digit: "3,9" gives column 3, row 9, while "3,9,1" fails.
    size_t comma = token.find(',');
    if (comma == std::string::npos)
        return false;
    int column = 0, row = 0;
    if (!parseNumber(token.substr(0, comma), BOARD_COLS - 1, column) ||
        !parseNumber(token.substr(comma + 1), BOARD_ROWS - 1, row))
        return false;
    pick = {column, row};
    return true;
}

}  // namespace

Grid startGrid(const LevelRecord& record)
{
    Grid g{};
    for (int r = 0; r < BOARD_ROWS; r++)
        for (int c = 0; c < BOARD_COLS; c++)
            g[r][c] = record[LEVEL_ROW_BYTES * r + c];
    // Each record row holds start cells and target cells together, so the two boards are
    // interleaved row by row and do not follow one another.
    return g;
}

Grid targetGrid(const LevelRecord& record)
{
    Grid g{};
    for (int r = 0; r < BOARD_ROWS; r++)
        for (int c = 0; c < BOARD_COLS; c++)
            g[r][c] = record[LEVEL_ROW_BYTES * r + LEVEL_TARGET_OFFSET + c];
    return g;
}

// The picks follow the boards as byte pairs, column first. countSolutionSteps alone decides how
// many pairs are valid, and the values are not checked against the board here; checkTextForm does
// that.
std::vector<Pick> solutionOf(const LevelRecord& record)
{
    std::vector<Pick> picks;
    int n = countSolutionSteps(record.data());
    for (int s = 0; s < n; s++)
        picks.push_back({record[LEVEL_BOARD_BYTES + 2 * s], record[LEVEL_BOARD_BYTES + 2 * s + 1]});
    return picks;
}

LevelRecord makeRecord(const Grid& start, const Grid& target, const std::vector<Pick>& picks)
{
    LevelRecord rec;
    // Filling first is what ends a short solution: the pairs that the loop below does not
    // overwrite keep the end mark that readers stop at.
    rec.fill(LEVEL_SOLUTION_END);
    for (int r = 0; r < BOARD_ROWS; r++)
        for (int c = 0; c < BOARD_COLS; c++) {
            rec[LEVEL_ROW_BYTES * r + c] = start[r][c];
            rec[LEVEL_ROW_BYTES * r + LEVEL_TARGET_OFFSET + c] = target[r][c];
        }
    // Picks past LEVEL_MAX_STEPS are dropped silently, as they would run over the end of the
    // record. levelsFromText refuses such a list before it gets here.
    for (size_t s = 0; s < picks.size() && s < LEVEL_MAX_STEPS; s++) {
        rec[LEVEL_BOARD_BYTES + 2 * s] = uint8_t(picks[s].column);
        rec[LEVEL_BOARD_BYTES + 2 * s + 1] = uint8_t(picks[s].row);
    }
    return rec;
}

Bytes plainLevelImage(const std::vector<LevelRecord>& records)
{
    Bytes out;
    // The count has a single byte, so the caller must pass no more than 255 records; installLevels
    // checks its limit before calling.
    out.push_back(uint8_t(records.size()));
    for (const LevelRecord& rec : records)
        out.insert(out.end(), rec.begin(), rec.end());
    return out;
}

Bytes encodeLevelFile(const std::vector<LevelRecord>& records)
{
    Bytes out = plainLevelImage(records);
    encodeLevelBytes(out.data(), long(out.size()));
    return out;
}

int readLevelFile(const std::string& path, std::vector<LevelRecord>& records, std::string& why)
{
    long size = 0;
    unsigned char* data = loadBINFile(path.c_str(), &size);
    if (!data) {
        why = path + ": cannot be read, or is empty";
        return -1;
    }
    // The whole buffer is descrambled in place, count byte included, so this must come before
    // data[0] is read.
    decodeLevelBytes(data, size);
    int count = data[0];
    // The size that the count byte calls for. Checking it before the copy keeps memcpy inside the
    // buffer; a longer file is accepted and its extra bytes are ignored. On failure records is
    // left as it was.
    long need = 1 + long(count) * LEVEL_RECORD_SIZE;
    if (count == 0 || size < need) {
        why = path + (count == 0 ? ": holds no levels"
                                 : ": " + std::to_string(size) + " bytes, but " + std::to_string(count) +
                                       " levels need " + std::to_string(need));
        free(data);
        return -1;
    }
    records.assign(size_t(count), LevelRecord{});
    for (int i = 0; i < count; i++)
        memcpy(records[size_t(i)].data(), data + 1 + long(i) * LEVEL_RECORD_SIZE, LEVEL_RECORD_SIZE);
    free(data);
    return 0;
}

// Hands the game the plain image, not the scrambled one. The copy comes from malloc because it
// outlives this call: on success it stays with the level data and must not be freed here, while on
// failure it is still ours to free.
int installLevels(const std::vector<LevelRecord>& records)
{
    if (records.empty() || records.size() > LEVEL_MAX_COUNT)
        return -1;
    Bytes image = plainLevelImage(records);
    auto* plain = static_cast<unsigned char*>(malloc(image.size()));
    if (!plain)
        return -1;
    memcpy(plain, image.data(), image.size());
    if (setLevelData(plain, long(image.size())) != LEVELS_OK) {
        free(plain);
        return -1;
    }
    return 0;
}

std::string gridRow(const Grid& grid, int row)
{
    std::string s;
    for (int c = 0; c < BOARD_COLS; c++)
        s += cellChar(grid[row][c]);
    return s;
}

std::string picksText(const std::vector<Pick>& picks)
{
    std::string s;
    for (const Pick& p : picks) {
        if (!s.empty())
            s += ' ';
        s += std::to_string(p.column) + "," + std::to_string(p.row);
    }
    return s;
}

std::string showLevel(const LevelRecord& record, int stage)
{
    Grid start = startGrid(record), target = targetGrid(record);
    std::vector<Pick> picks = solutionOf(record);
    std::string s = "stage " + std::to_string(stage) + ": " + std::to_string(picks.size()) + " picks\n";
    s += "  start     target\n";
    for (int r = 0; r < BOARD_ROWS; r++)
        s += "  " + gridRow(start, r) + "  " + gridRow(target, r) + "  " + std::to_string(r) + "\n";
    // Column numbers under both boards, matching the row numbers at the line ends, so a pick such
    // as 3,9 can be found by eye.
    s += "  01234567  01234567\n";
    s += "solution " + picksText(picks) + "\n";
    return s;
}

std::string levelsToText(const std::vector<LevelRecord>& records)
{
    std::string s = "# Zestrel level set: " + std::to_string(records.size()) + " levels.\n"
                    "# Each level: ten rows of start and target cells ('.' empty, 1-5 fruit kinds),\n"
                    "# then the solution as column,row picks counted from 0, row 0 at the top.\n";
    for (size_t i = 0; i < records.size(); i++) {
        Grid start = startGrid(records[i]), target = targetGrid(records[i]);
        // Levels are numbered by position from 1. The parser skips the number, so levels can be
        // moved or removed in the text without renumbering.
        s += "\nlevel " + std::to_string(i + 1) + "\n";
        for (int r = 0; r < BOARD_ROWS; r++)
            s += gridRow(start, r) + " " + gridRow(target, r) + "\n";
        std::string picks = picksText(solutionOf(records[i]));
        s += picks.empty() ? "solution\n" : "solution " + picks + "\n";
    }
    return s;
}

// Stops at the first fault, going level by level through the start board, the target board and
// then the picks. Messages count stages and picks from 1 but give cells as column,row from 0, as
// the text form does.
int checkTextForm(const std::vector<LevelRecord>& records, std::string& why)
{
    for (size_t i = 0; i < records.size(); i++) {
        std::string stage = "stage " + std::to_string(i + 1) + ": ";
        const Grid boards[2] = {startGrid(records[i]), targetGrid(records[i])};
        for (int b = 0; b < 2; b++)
            for (int r = 0; r < BOARD_ROWS; r++)
                for (int c = 0; c < BOARD_COLS; c++)
                    if (boards[b][size_t(r)][size_t(c)] > FRUIT_KINDS) {
                        why = stage + (b == 0 ? "start" : "target") + " cell (" + std::to_string(c) + "," +
                              std::to_string(r) + ") holds " + std::to_string(boards[b][size_t(r)][size_t(c)]) +
                              "; cells hold 0 to 5";
                        return -1;
                    }
        std::vector<Pick> picks = solutionOf(records[i]);
        // Columns and rows come from unsigned bytes, so they cannot be negative and only the upper
        // limits need a test.
        for (size_t k = 0; k < picks.size(); k++)
            if (picks[k].column >= BOARD_COLS || picks[k].row >= BOARD_ROWS) {
                why = stage + "pick " + std::to_string(k + 1) + " (" + std::to_string(picks[k].column) + "," +
                      std::to_string(picks[k].row) + ") is outside the board";
                return -1;
            }
    }
    return 0;
}

// Reads line by line with a small state: inLevel is set by "level" and cleared by "solution", and
// rowsRead counts the board rows between them. A record is added only at its solution line, once
// all rows are in. On failure records keeps the levels completed before the bad line, so callers
// should use it only when the result is 0.
int levelsFromText(const std::string& text, std::vector<LevelRecord>& records, std::string& why)
{
    records.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool inLevel = false;
    int rowsRead = 0;
    Grid start{}, target{};
    // Returns -1 so that an error can be reported and returned in one statement. lineNo counts
    // blank and comment lines too, so it matches what an editor shows.
    auto fail = [&](const std::string& reason) {
        why = "line " + std::to_string(lineNo) + ": " + reason;
        return -1;
    };
    while (std::getline(in, raw)) {
        lineNo++;
        std::string line = trim(raw);
        // Only a '#' that starts the line makes a comment; after a solution it would be read as a
        // bad pick.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "level") {
            if (inLevel)
                return fail("level without a solution line");
            if (records.size() >= LEVEL_MAX_COUNT)
                return fail("more than 255 levels");
            inLevel = true;
            rowsRead = 0;
            start = {};
            target = {};
        } else if (word == "solution") {
            if (!inLevel)
                return fail("solution outside a level");
            if (rowsRead != BOARD_ROWS)
                return fail("a level needs 10 board rows, found " + std::to_string(rowsRead));
            std::vector<Pick> picks;
            std::string token;
            while (words >> token) {
                Pick p{};
                if (!parsePick(token, p))
                    return fail("bad pick '" + token + "' (column 0-7, row 0-9)");
                if (picks.size() >= LEVEL_MAX_STEPS)
                    return fail("more than 64 picks");
                picks.push_back(p);
            }
            records.push_back(makeRecord(start, target, picks));
            inLevel = false;
        } else {
            if (!inLevel)
                return fail("expected 'level', found '" + word + "'");
            // Must come before the cells are stored, because rowsRead is the row index into both
            // boards.
            if (rowsRead >= BOARD_ROWS)
                return fail("more than 10 board rows");
            std::string second;
            words >> second;
            std::string extra;
            // A missing second board leaves second empty and fails the size test, and a third word
            // makes the last read succeed, so exactly two words of full width pass.
            if (word.size() != BOARD_COLS || second.size() != BOARD_COLS || (words >> extra))
                return fail("a board row is 8 start cells, a space and 8 target cells");
            for (int c = 0; c < BOARD_COLS; c++) {
                int s = cellValue(word[size_t(c)]), t = cellValue(second[size_t(c)]);
                if (s < 0 || t < 0)
                    return fail("cells are '.', '0' or '1'-'5'");
                start[rowsRead][c] = uint8_t(s);
                target[rowsRead][c] = uint8_t(t);
            }
            rowsRead++;
        }
    }
    if (inLevel)
        return fail("the last level has no solution line");
    if (records.empty()) {
        why = "no levels";
        return -1;
    }
    return 0;
}

int fruitCount(const Grid& grid)
{
    int n = 0;
    for (const auto& row : grid)
        for (int v : row)
            n += v != 0;
    return n;
}

int kindCount(const Grid& grid)
{
    // Cells are bytes, so 256 entries cover every value, even one that is no valid fruit kind.
    bool seen[256] = {};
    int n = 0;
    for (const auto& row : grid) {
        for (int v : row) {
            if (v && !seen[v]) {
                seen[v] = true;
                n++;
            }
        }
    }
    return n;
}

// Tries b and its mirror image at each shift from -7 to 7 and keeps the best score. A cell counts
// in either when one or both boards hold fruit there, and in same only when the kinds match. With
// 4 such cells and 3 matching, the score is 75; division rounds down, so 2 of 3 gives 66.
int boardSimilarity(const Grid& a, const Grid& b)
{
    int best = 0;
    for (int mirror = 0; mirror < 2; mirror++)
        for (int shift = 1 - BOARD_COLS; shift < BOARD_COLS; shift++) {
            // Columns of a run from 0 to 7; column c of the moved b lands on column c + shift.
            int same = 0, either = 0;
            // The range spans both boards at this shift, so fruit that sticks out still counts
            // against the match. At shift 2, x runs from 0 to 9 and bc from -2 to 7; at shift -3,
            // x runs from -3 to 7.
            for (int x = std::min(0, shift); x < BOARD_COLS + std::max(0, shift); x++) {
                int bc = x - shift;
                if (mirror)
                    bc = BOARD_COLS - 1 - bc;
                // Outside its own columns a board reads as empty. Mirroring keeps an outside
                // column outside: -2 becomes 9.
                for (int r = 0; r < BOARD_ROWS; r++) {
                    int va = x >= 0 && x < BOARD_COLS ? a[size_t(r)][size_t(x)] : 0;
                    int vb = bc >= 0 && bc < BOARD_COLS ? b[size_t(r)][size_t(bc)] : 0;
                    either += va != 0 || vb != 0;
                    same += va != 0 && va == vb;
                }
            }
            // Two empty boards never get past this test, which also avoids dividing by zero, so
            // they score 0 and not 100.
            if (either > 0)
                best = std::max(best, same * 100 / either);
        }
    return best;
}

int stageSimilarity(const LevelRecord& a, const LevelRecord& b)
{
    return std::max(boardSimilarity(startGrid(a), startGrid(b)), boardSimilarity(targetGrid(a), targetGrid(b)));
}
