/*
 * Checks the text table that getText serves: each id below TEXT_COUNT gives a non-empty string of
 * printable ASCII, and some ids keep an exact wording or shape. Code that formats or scrolls these
 * texts relies on that.
 */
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
