#pragma once
// levelfile -- level records in plain form for the level tool: building and reading
// data/levels.bin, and the text form people edit.
//
// Text form (decode writes it, encode reads it):
//   # a comment; blank lines are ignored
//   level 7                    starts a level; the number is only a label
//   ..1..... ........          ten lines, top row first: 8 start cells, a space, 8 target
//   .122.... ..1.....          cells; '.' (or '0') is empty, '1'..'5' a fruit kind
//   ...
//   solution 3,9 2,8           the picks in order, each column,row counted from 0
//                              ("solution" alone: no stored solution)
// Up to 255 levels and 64 picks a level.
#include "content/writers/qma_writer.h"
#include "game/board.h"
#include "game/levels.h"

#include <array>
#include <string>
#include <vector>

struct Pick { int column, row; };
using Grid = std::array<std::array<uint8_t, BOARD_COLS>, BOARD_ROWS>;   // [row][column]
using LevelRecord = std::array<uint8_t, LEVEL_RECORD_SIZE>;

Grid startGrid(const LevelRecord& record);
Grid targetGrid(const LevelRecord& record);
// The stored picks, up to the 255 end mark or 64 picks; columns and rows are raw bytes.
std::vector<Pick> solutionOf(const LevelRecord& record);
// A record from its boards and picks (at most 64); unused step bytes hold 255.
LevelRecord makeRecord(const Grid& start, const Grid& target, const std::vector<Pick>& picks);

// The descrambled file image: count byte, then the records.
Bytes plainLevelImage(const std::vector<LevelRecord>& records);
// The scrambled file as the game reads it.
Bytes encodeLevelFile(const std::vector<LevelRecord>& records);
// Reads and descrambles a level file; 0, or -1 with the reason in why.
int readLevelFile(const std::string& path, std::vector<LevelRecord>& records, std::string& why);
// Makes records the game's current level set (for loadLevel); 0 on success.
int installLevels(const std::vector<LevelRecord>& records);

std::string gridRow(const Grid& grid, int row);     // "..12...." for one row
int fruitCount(const Grid& grid);                   // non-empty cells
int kindCount(const Grid& grid);                    // distinct fruit kinds present
std::string picksText(const std::vector<Pick>& picks);   // "3,9 2,8"
// How alike two boards look, in percent: the cells holding the same fruit in both, out of the
// cells holding a fruit in either, at the best of every horizontal shift of the second board
// and of its mirror image (cells shifted past the edge still count as cells of the board).
int boardSimilarity(const Grid& a, const Grid& b);
// How alike two stages look: the higher similarity of their start boards and of their targets.
int stageSimilarity(const LevelRecord& a, const LevelRecord& b);
// Level stage (counted from 1) as shown by the tool: both boards side by side, then the picks.
std::string showLevel(const LevelRecord& record, int stage);
std::string levelsToText(const std::vector<LevelRecord>& records);
// 0 when the text form can hold every level (cells 0..5, every pick inside the board), so that
// the text levelsToText writes parses back; else -1 with the first stage and fault in why.
int checkTextForm(const std::vector<LevelRecord>& records, std::string& why);
// Parses the text form; 0, or -1 with the line and the reason in why.
int levelsFromText(const std::string& text, std::vector<LevelRecord>& records, std::string& why);
