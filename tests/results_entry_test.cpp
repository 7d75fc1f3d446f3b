#include <gtest/gtest.h>

#include <filesystem>

#include "bracket/bracket.h"
#include "console/console.h"
#include "shell/shell.h"
#include "support.h"

using namespace testing_support;

namespace {

class ResultsEntryTest : public PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    WriteTestField();
    LoadAllRounds();
    ASSERT_EQ(LastRound, 0);
  }
};

// The menu once more, left with Escape; tells whether it offers the results of that round.
bool MenuOffersRound(int round) {
  console::QueueKeys("\x1b");
  MainMenu();
  for (const auto& line : ScreenLines()) {
    if (line == "  R) Enter the results for round " + std::to_string(round))
      return true;
  }
  return false;
}

TEST_F(ResultsEntryTest, RoundOneWritesTheChosenWinnersAndTheMenuMovesOn) {
  // Odd games go to the first team, even games to the second; every key of the chooser is used.
  const std::string keys = "1.,2";
  std::string script;
  std::vector<std::string> winners;
  for (int game = 1; game <= 32; ++game) {
    const char key = keys[(game - 1) % keys.size()];
    script += key;
    winners.push_back(TestField()[key == '1' || key == ',' ? 2 * game - 2 : 2 * game - 1]);
  }
  console::QueueKeys(script);
  EnterResults();
  EXPECT_FALSE(console::KeysLeft());
  EXPECT_EQ(winners[0], "Team 01");
  EXPECT_EQ(winners[1], "Team 04");
  EXPECT_EQ(ReadFile("ROUND1.DAT"), CrLfLines(winners));
  EXPECT_TRUE(RunFlag);
  EXPECT_EQ(LastRound, 1);
  EXPECT_EQ(BracketTable[1][32], "Team 64");
  EXPECT_TRUE(MenuOffersRound(2));
  EXPECT_EQ(console::ScreenLine(4), "  Results are in through round 1");
}

TEST_F(ResultsEntryTest, ANameWithAQuoteAtAnEndIsWrittenSoThatItReadsBack) {
  std::vector<std::string> field = TestField();
  field[0] = "\"\"Alpha\"\"";
  field[2] = "Seventeen Letters\"\"";
  WriteLines("FIELD.DAT", field);
  LoadAllRounds();
  ASSERT_EQ(BracketTable[0][1], "\"Alpha\"");
  ASSERT_EQ(BracketTable[0][3], "Seventeen Letters\"");
  console::QueueKeys(std::string(32, '1'));
  EnterResults();
  EXPECT_TRUE(
      ReadFile("ROUND1.DAT").starts_with(CrLfLines({"\"\"Alpha\"\"", "Seventeen Letters\"\"", "Team 05"})));
  EXPECT_TRUE(RunFlag);
  EXPECT_EQ(LastRound, 1);
  EXPECT_EQ(BracketTable[1][1], "\"Alpha\"");
  EXPECT_EQ(BracketTable[1][2], "Seventeen Letters\"");
}

TEST_F(ResultsEntryTest, EntryCutOffLeavesThePoolAsItWas) {
  // The keys run out at game 6, which ends the process there; the five winners so far are in the new
  // version of the file, game by game, and the results file does not exist yet.
  EXPECT_EXIT(
      {
        console::QueueKeys("12121");
        EnterResults();
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_FALSE(FileExists("ROUND1.DAT"));
  EXPECT_EQ(ReadFile("ROUND1.TMP"), CrLfLines({"Team 01", "Team 04", "Team 05", "Team 08", "Team 09"}));
  StartUp();
  LoadAllRounds();
  EXPECT_TRUE(RunFlag);
  EXPECT_EQ(LastRound, 0);
  // The next entry makes the new version afresh and puts it in place.
  console::QueueKeys(std::string(32, '2'));
  EnterResults();
  std::vector<std::string> winners;
  for (int game = 1; game <= 32; ++game)
    winners.push_back(TestField()[2 * game - 1]);
  EXPECT_EQ(ReadFile("ROUND1.DAT"), CrLfLines(winners));
  EXPECT_FALSE(FileExists("ROUND1.TMP"));
  EXPECT_EQ(LastRound, 1);
}

TEST_F(ResultsEntryTest, EntryOfRoundTwoCutOffKeepsRoundOne) {
  console::QueueKeys(std::string(32, '1'));
  EnterResults();
  const std::string roundOne = ReadFile("ROUND1.DAT");
  EXPECT_EXIT(
      {
        console::QueueKeys("1");
        EnterResults();
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(ReadFile("ROUND1.DAT"), roundOne);
  EXPECT_FALSE(FileExists("ROUND2.DAT"));
}

TEST_F(ResultsEntryTest, RoundSixIsOneGameAndEndsTheResultsLine) {
  for (int round = 1; round <= 5; ++round) {
    console::QueueKeys(std::string(GamesInRound(round), '1'));
    EnterResults();
  }
  ASSERT_EQ(LastRound, 5);
  console::QueueKeys("2");
  EnterResults();
  // The two teams are the winners of round 5.
  EXPECT_EQ(console::ScreenLine(7), "                       Round: 6     Game: 1");
  EXPECT_EQ(console::ScreenLine(12), "               Team 01                 Team 33");
  EXPECT_EQ(ReadFile("ROUND6.DAT"), "Team 33\r\n");
  EXPECT_EQ(LastRound, 6);
  EXPECT_TRUE(RunFlag);
  EXPECT_FALSE(MenuOffersRound(7));
  EXPECT_EQ(console::ScreenLine(4), "  Results are in through round 6");
}

TEST_F(ResultsEntryTest, FailedCreateShowsNoGameAndEndsTheSession) {
  std::filesystem::create_directory("ROUND1.DAT");
  EnterResults();
  const std::vector<std::string> expected = {"", "", "  Unable to open file ROUND1.DAT due to error 21", ""};
  EXPECT_EQ(ScreenLines(1, 4), expected);
  EXPECT_EQ(ScreenLines(5, 25), std::vector<std::string>(21));
  EXPECT_EQ(console::CursorRow(), 5);
  EXPECT_FALSE(RunFlag);
  EXPECT_EQ(LastRound, 0);
}

}  // namespace
