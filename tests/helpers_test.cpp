/*
 * Checks the small helpers that clean up text and talk to the user: removing quotes, changing to
 * capitals, the yes/no question and the pause for a key. The text helpers run on tables of input
 * and result. The console ones use the PoolTest fixture, whose queued keys stand in for typing.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "pool_format/names.h"
#include "session/session.h"
#include "support.h"

using namespace testing_support;

namespace {

TEST(StripQuotesTest, RemovesAtMostOneQuoteFromEachEnd) {
  // A lone quote is the first and the last character at once and must be removed only once. Quotes
  // inside the text, or behind a blank, stay.
  const struct {
    const char* text;
    const char* stripped;
  } cases[] = {
      {"\"Team 01\"", "Team 01"},
      {"\"Team 01", "Team 01"},
      {"Team 01\"", "Team 01"},
      {"\"", ""},
      {"\"\"", ""},
      {"\"\"Team\"\"", "\"Team\""},
      {"", ""},
      {"Te\"am", "Te\"am"},
      {" \"Team\" ", " \"Team\" "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pool::StripQuotes(c.text), c.stripped) << c.text;
}

TEST(UpperCaseTextTest, OnlyLettersAToZChange) {
  // Bytes above 127 stay as they are: in "\xe9t\xe9" only the t changes, whatever the locale.
  const struct {
    const char* text;
    const char* upper;
  } cases[] = {
      {"/debug", "/DEBUG"},
      {"/DeBuG", "/DEBUG"},
      {"az AZ 09 [x]", "AZ AZ 09 [X]"},
      {"\xe9t\xe9", "\xe9T\xe9"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pool::UpperCaseText(c.text), c.upper) << c.text;
}

class YesNoQuestionTest : public PoolTest {};

TEST_F(YesNoQuestionTest, YesOnlyWhenTheFirstCharacterIsY) {
  const struct {
    const char* typed;
    bool yes;
  } cases[] = {
      {"", false},     {"y", true},   {"Y", true},  {"yes", true},
      {"Yikes", true}, {" y", false}, {"n", false}, {"no y", false},
  };
  for (const auto& c : cases) {
    console::QueueKeys(std::string(c.typed) + "\n");
    EXPECT_EQ(YesNoQuestion("  Sure? "), c.yes) << '"' << c.typed << '"';
    // Answer keeps the whole line as typed, not just the character that decided the result.
    EXPECT_EQ(Answer, c.typed);
  }
}

TEST_F(YesNoQuestionTest, AnswerIsTypedOnTheQuestionRow) {
  console::QueueKeys("yep\n");
  YesNoQuestion("  Should I try creating a new one? ");
  EXPECT_EQ(console::ScreenLine(1), "  Should I try creating a new one? yep");
  EXPECT_EQ(console::CursorRow(), 2);
  EXPECT_EQ(console::CursorColumn(), 1);
}

class WaitForKeyTest : public PoolTest {};

TEST_F(WaitForKeyTest, WritesThePauseAndTakesAnyKeyIncludingEscape) {
  console::WriteText("  Done.");
  console::QueueKeys(
      "\x1b"
      "x");
  WaitForKey();
  EXPECT_EQ(ScreenLines(1, 4),
            (std::vector<std::string>{"  Done.", "  Hit any key to continue ...", "", ""}));
  // The pause leaves the cursor at the start of fresh output, one empty row below its own message
  // in row 2.
  EXPECT_EQ(console::CursorRow(), 4);
  // The Escape was taken by the pause; the next key is still there.
  EXPECT_EQ(console::ReadKey(), 'x');
}

}  // namespace
