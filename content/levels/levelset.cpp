#include "content/members.h"

#include "game/board.h"
#include "game/levels.h"

#include <iterator>

namespace {

// The sample test level: a small step pyramid whose target is reached by picking the two
// kind-2 fruits of row 8 (columns 2 and 5); each empties and lets the fruit above it fall.
// Each line: 8 start cells, a space, 8 target cells, top row first.
constexpr const char* testLevelRows[] = {
    "........ ........",
    "........ ........",
    "........ ........",
    "........ ........",
    "........ ........",
    "........ ........",
    "...55... ...55...",
    "..4334.. ...33...",
    ".324423. .233332.",
    "21344312 21244212",
};
static_assert(std::size(testLevelRows) == BOARD_ROWS);

uint8_t cell(char c) { return c == '.' ? 0 : uint8_t(c - '0'); }

}  // namespace

Bytes testLevelBytes()
{
    Bytes out;
    for (const char* row : testLevelRows) {
        for (int c = 0; c < BOARD_COLS; c++)
            out.push_back(cell(row[c]));
        for (int c = 0; c < BOARD_COLS; c++)
            out.push_back(cell(row[BOARD_COLS + 1 + c]));
    }
    return out;
}
