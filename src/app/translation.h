#pragma once
// translation -- every text the player reads, by text id, in blocks of one language.
constexpr int TEXT_COUNT = 90;                 // texts per language
constexpr int TEXT_STAGE_NEXT = 62;            // printf format with one %d (the stage)
constexpr int TEXT_CREDITS_LINE = 89;          // the title menu's scrolling credits
constexpr int CREDITS_LINE_LENGTH = 1261;      // sets the scroller's timing

extern const char* const translation[];   // lang_id * TEXT_COUNT + id
extern int lang_id;                       // current language; 0 (English) is the only one

// The text of id in the current language; never freed or written by callers.
const char* getText(int id);
