#include "app/translation.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(TextTable, EveryIdHasADrawableText)
{
    // The wordings below belong to language 0, so another selection stops the test here.
    ASSERT_EQ(lang_id, 0);
    for (int id = 0; id < TEXT_COUNT; id++) {
        SCOPED_TRACE(id);
        const char* text = getText(id);
        ASSERT_NE(text, nullptr);
        EXPECT_GT(strlen(text), 0u);
        for (const char* p = text; *p; p++) {
            // Without the cast, codes above 127 could turn negative where char is signed.
            unsigned char c = static_cast<unsigned char>(*p);
            EXPECT_TRUE(c >= 32 && c <= 126) << "code " << int(c);
        }
    }
}

TEST(TextTable, RepeatedTextsAndFixedWording)
{
    EXPECT_STREQ(getText(10), getText(5));
    EXPECT_STREQ(getText(29), getText(11));
    EXPECT_STREQ(getText(84), getText(57));
    EXPECT_STREQ(getText(4), "EXIT");
    EXPECT_STREQ(getText(52), "<--- CONTINUE    EXIT --->");
    EXPECT_STREQ(getText(81), "BELOW, TO THE LEFT and TO THE");
    EXPECT_STREQ(getText(88), "HIT ACTION BUTTON OR ANY KEY");
}

// The names are a list of their own beside the table: one left out or put in shifts every
// name after it onto its neighbour's text. The first and last of each screen's names.
TEST(TextTable, EachNameFetchesItsText)
{
    struct Case {
        int id;
        const char* text;
    };
    const Case cases[] = {
        {TEXT_BACK_TO_GAME, "BACK TO GAME"},
        {TEXT_EXIT, "EXIT"},
        {TEXT_PRESS_START, "PRESS START"},
        {TEXT_OPTIONS, "OPTIONS"},
        {TEXT_OPTIONS_PRESS_START, "PRESS START"},
        {TEXT_NOT_AVAILABLE, "NOT AVAILABLE"},
        {TEXT_PRESS_START_KEY, "PRESS START KEY"},
        {TEXT_PRESS_ACTION_KEY, "PRESS ACTION KEY"},
        {TEXT_CONFIGURE_PAD, "CONFIGURE PAD"},
        {TEXT_SCALING_NOT_AVAILABLE, "NOT AVAILABLE"},
        {TEXT_BACK_TO_MENU, "BACK TO MENU"},
        {TEXT_ENTER_NAME, "ENTER YOUR NAME:"},
        {TEXT_TIME_UP, "TIME UP"},
        {TEXT_AT_STAGE, "AT STAGE"},
        {TEXT_CONTINUE_CHOICE, "<--- CONTINUE    EXIT --->"},
        {TEXT_CONGRATULATIONS, "CONGRATULATIONS"},
        {TEXT_GREAT, "GREAT"},
        {TEXT_SCORE, "SCORE"},
        {TEXT_CONTINUE_ASK, "CONTINUE?"},
        {TEXT_CREDITS, "CREDITS"},
        {TEXT_NOTICE_9, "HOMEPAGES."},
        {TEXT_HOW_TO_PLAY, "HOW TO PLAY"},
        {TEXT_RULES_7, "RIGHT MORPHS ONE STEP."},
        {TEXT_LEVEL_ONE, "LEVEL ONE AHEAD..."},
        {TEXT_ENDING_TITLE, "CONGRATULATIONS"},
        {TEXT_ENDING_3, "WHAT ADVENTURES MIGHT BE UP NEXT?"},
        {TEXT_HIT_KEY, "HIT ACTION BUTTON OR ANY KEY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(getText(c.id), c.text);
    }
}

TEST(TextTable, StageNextFormatsTheStage)
{
    char line[32];
    snprintf(line, sizeof line, getText(TEXT_STAGE_NEXT), 12);
    EXPECT_STREQ(line, "STAGE 12 NEXT");
}

// The scroller's timing depends on the line's exact shape.
TEST(TextTable, CreditsLineHasItsFixedShape)
{
    std::string line = getText(TEXT_CREDITS_LINE);
    ASSERT_EQ(line.size(), 1261u);
    EXPECT_EQ(line.find_first_not_of(' '), 41u);
    // The last visible character sits at 1211, leaving 49 trailing blanks; with 41 leading ones
    // the body is 1171 characters long.
    EXPECT_EQ(line.find_last_not_of(' '), 1261u - 49 - 1);
    std::string body = line.substr(41, 1261 - 41 - 49);
    EXPECT_EQ(body.substr(body.size() - 4), " ---");
    EXPECT_NE(body.find("ZESTREL"), std::string::npos);
    EXPECT_NE(body.find("2026"), std::string::npos);
    EXPECT_NE(body.find(" --- "), std::string::npos);
    for (char c : body)
        EXPECT_FALSE(c >= 'a' && c <= 'z') << "lower case in the credits";
}

}  // namespace
