/*
 * Checks the screen that asks for the winner of one game. Each test queues key strokes, calls
 * ChooseGameResult with the player, round, game, two team names and a flag that allows Escape, and
 * then compares the returned name and the screen. The result is one of the two team names or
 * EscapeMark.
 */
#include <gtest/gtest.h>

#include "bracket/bracket.h"
#include "console/console.h"
#include "support.h"

using namespace testing_support;

namespace {

class ChooserTest : public PoolTest {};

// Keys the chooser must ignore: letters, other digits, blank, Enter, a control and a high character.
const char kIgnoredKeys[] = "a9 0\r\nZ\x01\xff";

// The whole chooser screen, given its rows 5, 7, 12 and 20.
std::vector<std::string> ChooserScreen(const std::string& playerRow, const std::string& gameRow,
                                       const std::string& teamRow, const std::string& hintRow) {
  // The vector counts from 0 and the screen from 1, so screen[4] is row 5. Rows not set here stay
  // empty strings, and comparing all of them also catches output in a wrong place.
  std::vector<std::string> screen(console::kScreenRows);
  screen[4] = playerRow;
  screen[6] = gameRow;
  screen[11] = teamRow;
  screen[17] = "     Choose the first team by hitting either the \"1\" or \",\" key.";
  screen[18] = "     Choose the second team by hitting either the \"2\" or \".\" key.";
  screen[19] = hintRow;
  return screen;
}

TEST_F(ChooserTest, PlayerScreenShowsTheNameCutTo32AndTheHint) {
  // Had one of the ignored keys been taken as an answer, the comma would still be in the queue at
  // the end.
  console::QueueKeys(std::string(kIgnoredKeys) + ",");
  EXPECT_EQ(ChooseGameResult("Abigail Featherstonehaugh-Smythe the Third", 2, 3, "Alder Creek Otters",
                             "Nineteen Characters", true),
            "Alder Creek Otters");
  // The first 32 characters of the name end with "Smythe". The first team starts in column 16 and
  // the second in column 40, whatever the length of the first.
  EXPECT_EQ(ScreenLines(), ChooserScreen("                       Player: Abigail Featherstonehaugh-Smythe",
                                         "                       Round: 2     Game: 3",
                                         "               Alder Creek Otters      Nineteen Characters",
                                         "     Hit escape to return to game 1 of round 2."));
  EXPECT_EQ(console::CursorRow(), 21);
  EXPECT_EQ(console::CursorColumn(), 1);
  EXPECT_FALSE(console::KeysLeft());
}

TEST_F(ChooserTest, ResultsScreenHasNoPlayerNoHintAndIgnoresEscape) {
  // Escape comes before the full stop here: with the flag false it must be passed over, and the
  // full stop then picks the second team.
  console::QueueKeys(std::string(kIgnoredKeys) + "\x1b" + ".");
  EXPECT_EQ(ChooseGameResult("", 1, 32, "Team 63", "Nineteen Characters", false), "Nineteen Characters");
  EXPECT_EQ(ScreenLines(), ChooserScreen("", "                       Round: 1     Game: 32",
                                         "               Team 63                 Nineteen Characters", ""));
  // Nothing was echoed: the cursor still stands where the hint would go.
  EXPECT_EQ(console::CursorRow(), 20);
  // Column 6 follows the five blanks that also lead the hint when it is shown.
  EXPECT_EQ(console::CursorColumn(), 6);
  EXPECT_FALSE(console::KeysLeft());
}

TEST_F(ChooserTest, EachKeyPicksItsTeam) {
  // One key is queued for each call, so a choice needs no Enter after it.
  for (const auto& [key, winner] : std::vector<std::pair<std::string, std::string>>{
           {"1", "Upper"}, {",", "Upper"}, {"2", "Lower"}, {".", "Lower"}, {"\x1b", EscapeMark}}) {
    console::QueueKeys(key);
    EXPECT_EQ(ChooseGameResult("Pat", 3, 2, "Upper", "Lower", true), winner) << key;
  }
  EXPECT_EQ(EscapeMark, "\x1b");
}

// A game to ask for and the text expected in row 20.
struct HintCase {
  int round;
  int game;
  std::string hint;
};

class EscapeHintTest : public PoolTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(EscapeHintTest, NamesTheRoundThatEscapeReturnsTo) {
  const HintCase& c = GetParam();
  console::QueueKeys("\x1b");
  EXPECT_EQ(ChooseGameResult("Pat", c.round, c.game, "Upper", "Lower", true), EscapeMark);
  EXPECT_EQ(console::ScreenLine(20), c.hint);
}

// Within a round Escape leads to that round's first game, and from a first game to the first game
// of the round before. Game 1 of round 1 has nothing before it, so no hint is shown, though Escape
// still returns EscapeMark.
INSTANTIATE_TEST_SUITE_P(Hints, EscapeHintTest,
                         ::testing::Values(HintCase{2, 3, "     Hit escape to return to game 1 of round 2."},
                                           HintCase{4, 1, "     Hit escape to return to game 1 of round 3."},
                                           HintCase{1, 1, ""}));

}  // namespace
