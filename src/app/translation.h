#pragma once
// translation -- every text the player reads, by text id, in blocks of one language.

// The text ids, in the table's order: the name says what the text says, or whose it is.
// PRESS START and NOT AVAILABLE are in the table twice, and CONGRATULATIONS, because
// different screens show them; ids 20, 21, 24 to 37, 51 and 53 are shown by no screen and
// keep their places so that the others keep their numbers.
enum TextId : int {
    /*  0 */ TEXT_BACK_TO_GAME, TEXT_UNDO_LAST_MOVE, TEXT_RESTART_LEVEL, TEXT_AUTO_RESOLVE,
    /*  4 */ TEXT_EXIT, TEXT_PRESS_START, TEXT_NEW_GAME, TEXT_CONTINUE, TEXT_HISCORES, TEXT_OPTIONS,
    /* 10 */ TEXT_OPTIONS_PRESS_START, TEXT_NOT_AVAILABLE, TEXT_CONFIGURE_KEYS,
    /* 13 */ TEXT_PRESS_START_KEY, TEXT_PRESS_LEFT_KEY, TEXT_PRESS_RIGHT_KEY, TEXT_PRESS_UP_KEY,
    /* 17 */ TEXT_PRESS_DOWN_KEY, TEXT_PRESS_ACTION_KEY, TEXT_CONFIGURE_PAD,
    /* 20 */ TEXT_PRESS_START_BUTTON, TEXT_PRESS_ACTION_BUTTON, TEXT_MUSIC_VOLUME, TEXT_SFX_VOLUME,
    /* 24 */ TEXT_SCREEN_SETTINGS, TEXT_BOXED_320, TEXT_BOXED_640, TEXT_FULL_SCREEN,
    /* 28 */ TEXT_SCALING_SETTINGS, TEXT_SCALING_NOT_AVAILABLE, TEXT_SIMPLE, TEXT_SCALE2X,
    /* 32 */ TEXT_SCANLINE, TEXT_BILINEAR_AA, TEXT_ANTIALIASING, TEXT_APPLY_AND_BACK, TEXT_YES,
    /* 37 */ TEXT_NO, TEXT_SOUNDCHECK, TEXT_RESET_TO_DEFAULT, TEXT_RESET_HISCORES,
    /* 41 */ TEXT_BACK_TO_MENU, TEXT_ALREADY_USED, TEXT_ENTER_NAME, TEXT_TIME_UP, TEXT_NO_MOVE_LEFT,
    /* 46 */ TEXT_ALL_GONE, TEXT_MOVE, TEXT_LIVES, TEXT_LIFE, TEXT_AT_STAGE, TEXT_SURE_TO_QUIT,
    /* 52 */ TEXT_CONTINUE_CHOICE, TEXT_HISCORE_LOST, TEXT_TIME_BONUS, TEXT_LIFE_BONUS,
    /* 56 */ TEXT_MOVE_BONUS, TEXT_CONGRATULATIONS, TEXT_WONDERFUL, TEXT_EXCELLENT, TEXT_AWESOME,
    /* 61 */ TEXT_GREAT, TEXT_STAGE_NEXT, TEXT_SCORE, TEXT_CONTINUE_ASK, TEXT_CREDITS,
    /* 66 */ TEXT_NOTICE_1, TEXT_NOTICE_2, TEXT_NOTICE_3, TEXT_NOTICE_4, TEXT_NOTICE_5,
    /* 71 */ TEXT_NOTICE_6, TEXT_NOTICE_7, TEXT_NOTICE_8, TEXT_NOTICE_9, TEXT_HOW_TO_PLAY,
    /* 76 */ TEXT_RULES_1, TEXT_RULES_2, TEXT_RULES_3, TEXT_RULES_4, TEXT_RULES_5, TEXT_RULES_6,
    /* 82 */ TEXT_RULES_7, TEXT_LEVEL_ONE, TEXT_ENDING_TITLE, TEXT_ENDING_1, TEXT_ENDING_2,
    /* 87 */ TEXT_ENDING_3, TEXT_HIT_KEY, TEXT_CREDITS_LINE,
    TEXT_COUNT   // texts per language
};
static_assert(TEXT_COUNT == 90 && TEXT_STAGE_NEXT == 62 && TEXT_CREDITS_LINE == 89);

// TEXT_STAGE_NEXT is a printf format with one %d (the stage); TEXT_CREDITS_LINE, the
// title menu's scrolling credits, is CREDITS_LINE_LENGTH long, which sets its timing.
constexpr int CREDITS_LINE_LENGTH = 1261;

extern const char* const translation[];   // lang_id * TEXT_COUNT + id
extern int lang_id;                       // current language; 0 (English) is the only one

// The text of id in the current language; never freed or written by callers.
const char* getText(int id);
