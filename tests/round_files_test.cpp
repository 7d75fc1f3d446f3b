/*
 * Checks how LoadAllRounds() fills BracketTable from FIELD.DAT and the round files, and how team
 * names survive being written and read back. The table counts rounds from 0, which is the field,
 * and slots from 1; the winner of game k must be one of the teams in slots 2k-1 and 2k of the
 * round before. The tests put files in place, load them, then look at the shared state: RunFlag,
 * LastRound, the table and the screen. A file with a wrong winner or too few lines clears RunFlag,
 * yet LastRound still names its round.
 */
#include <gtest/gtest.h>

#include "bracket/bracket.h"
#include "console/console.h"
#include "pool_format/names.h"
#include "pool_format/tournament.h"
#include "pools.h"
#include "session/session.h"
#include "support.h"

using namespace testing_support;

namespace {

class RoundFilesTest : public PoolTest {
 protected:
  // Round 1 won by the first team of every game, round 2 by the second.
  static std::vector<std::string> RoundOneWinners() {
    std::vector<std::string> winners;
    // The vector counts from 0, so the first team of game k is at 2k-2: game 1 takes index 0, Team
    // 01, and game 32 takes index 62, Team 63.
    for (int k = 1; k <= 32; ++k)
      winners.push_back(TestField()[2 * k - 2]);
    return winners;
  }
  static std::vector<std::string> RoundTwoWinners() {
    std::vector<std::string> winners;
    // Here 2k-1 is the second team of game k: game 1 takes index 1 of the round 1 winners, Team
    // 03, and game 16 takes index 31, Team 63.
    for (int k = 1; k <= 16; ++k)
      winners.push_back(RoundOneWinners()[2 * k - 1]);
    return winners;
  }
};

TEST_F(RoundFilesTest, LoadsConsistentRoundsAndSetsLastRound) {
  WriteTestField();
  WriteLines("ROUND1.DAT", RoundOneWinners());
  WriteLines("ROUND2.DAT", RoundTwoWinners());
  LoadAllRounds();
  EXPECT_TRUE(RunFlag);
  EXPECT_EQ(LastRound, 2);
  EXPECT_EQ(BracketTable[0][1], "Team 01");
  EXPECT_EQ(BracketTable[0][64], "Team 64");
  EXPECT_EQ(BracketTable[1][32], "Team 63");
  EXPECT_EQ(BracketTable[2][1], "Team 03");
  EXPECT_EQ(BracketTable[2][16], "Team 63");
  // Round 3 has no file, so its slots stay empty and nothing is reported.
  EXPECT_EQ(BracketTable[3][1], "");
  EXPECT_EQ(console::ScreenLine(1), "");
}

TEST_F(RoundFilesTest, DebugTellsAboutEveryRound) {
  WriteTestField();
  WriteLines("ROUND1.DAT", RoundOneWinners());
  StartUpWith({"/debug"});
  LoadAllRounds();
  std::vector<std::string> expected = {
      "  Debug is TRUE",
      "  Executing " + console::ProgramPath(),
      "  Looking for results file FIELD.DAT for the results of the 64 games in round 0",
      "  Results for round 0 already entered",
      "  Looking for results file ROUND1.DAT for the results of the 32 games in round 1",
      "  Results for round 1 already entered"};
  const int games[] = {16, 8, 4, 2, 1};
  // A missing file doesn't end the search: rounds 2 to 6 are each looked for, though none of them
  // has a file.
  for (int r = 2; r <= 6; ++r) {
    expected.push_back("  Looking for results file ROUND" + std::to_string(r) +
                       ".DAT for the results of the " + std::to_string(games[r - 2]) + " games in round " +
                       std::to_string(r));
    expected.push_back("  Results for round " + std::to_string(r) + " have not been entered yet");
  }
  // Lines longer than 80 columns wrap onto the next row; compare the text as written.
  std::string shown;
  for (const auto& line : ScreenLines())
    shown += line;
  std::string written;
  for (const auto& line : expected)
    written += line;
  // Rows below the text are empty and add nothing to the joined string, so they need no entry in
  // the expected list.
  EXPECT_EQ(shown, written);
}

TEST_F(RoundFilesTest, RoundTwoWithoutRoundOneIsCheckedAgainstEmptyTeams) {
  WriteTestField();
  WriteLines("ROUND2.DAT", RoundTwoWinners());
  LoadAllRounds();
  EXPECT_FALSE(RunFlag);
  EXPECT_EQ(LastRound, 2);
  // Without ROUND1.DAT the slots of round 1 are empty, so game 1 has two nameless teams and Team
  // 03 matches neither. The gaps in "between  and ," are those empty names.
  EXPECT_EQ(ScreenLines(1, 6), (std::vector<std::string>{
                                   "",
                                   "  The results file for round 2 contains inconsistent data!",
                                   "  In the game between  and ,",
                                   "  the results file indicates the winner is Team 03.",
                                   "",
                                   "",
                               }));
  EXPECT_EQ(console::BellCount(), 1);
}

TEST_F(RoundFilesTest, ShortFieldEndsTheSessionWithTheEndOfFileMessage) {
  auto field = TestField();
  field.pop_back();
  WriteLines("FIELD.DAT", field);
  LoadAllRounds();
  EXPECT_FALSE(RunFlag);
  EXPECT_EQ(LastRound, 0);
  EXPECT_EQ(ScreenLines(1, 2),
            (std::vector<std::string>{"  Unexpected end of file in results file for round0!", ""}));
  EXPECT_EQ(console::BellCount(), 1);
  // The 63 names read before the end of the file stay in the table.
  EXPECT_EQ(BracketTable[0][63], "Team 63");
  EXPECT_EQ(BracketTable[0][64], "");
}

TEST_F(RoundFilesTest, FieldOfSixtyFiveLinesLoadsTheFirstSixtyFour) {
  auto field = TestField();
  field.push_back("Team 65");
  WriteLines("FIELD.DAT", field);
  LoadAllRounds();
  EXPECT_TRUE(RunFlag);
  EXPECT_EQ(LastRound, 0);
  EXPECT_EQ(BracketTable[0][64], "Team 64");
}

TEST_F(RoundFilesTest, ReadingRulesOfNames) {
  // Long lines are cut to 19 characters before the quotes are stripped; blanks count; LF alone ends a line.
  std::string field =
      CrLfLines({"\"Team 01\"", "Twenty characters xx", "\"Nineteen characters", " Team 04 "});
  // With the four lines above and the 58 below, these two make the full 64, so the load doesn't
  // run into the end of the file.
  field += "Team 05\nTeam 06\n";
  for (int k = 7; k <= 64; ++k)
    field += TestField()[k - 1] + "\r\n";
  WriteFile("FIELD.DAT", field);
  LoadAllRounds();
  EXPECT_EQ(BracketTable[0][1], "Team 01");
  EXPECT_EQ(BracketTable[0][2], "Twenty characters x");
  EXPECT_EQ(BracketTable[0][3], "Nineteen character");
  EXPECT_EQ(BracketTable[0][4], " Team 04 ");
  EXPECT_EQ(BracketTable[0][5], "Team 05");
  EXPECT_EQ(BracketTable[0][6], "Team 06");
  EXPECT_EQ(BracketTable[0][64], "Team 64");
}

TEST_F(RoundFilesTest, QuotedWinnerMatchesButCutQuotedNameDoesNot) {
  auto field = TestField();
  field[0] = "Nineteen characters";
  WriteLines("FIELD.DAT", field);
  auto winners = RoundOneWinners();
  winners[1] = "\"Team 03\"";
  // With its quotes the name takes 21 characters. The cut to 19 drops the last "s" and the closing
  // quote, so what is left no longer equals the 19-character name in the field.
  winners[0] = "\"Nineteen characters\"";
  WriteLines("ROUND1.DAT", winners);
  LoadAllRounds();
  EXPECT_FALSE(RunFlag);
  EXPECT_EQ(BracketTable[1][1], "Nineteen character");
  EXPECT_EQ(ScreenLines(2, 4), (std::vector<std::string>{
                                   "  The results file for round 1 contains inconsistent data!",
                                   "  In the game between Nineteen characters and Team 02,",
                                   "  the results file indicates the winner is Nineteen character.",
                               }));
}

TEST_F(RoundFilesTest, InconsistentWinnerInGameThreeStopsTheFileThere) {
  WriteTestField();
  // The file is short too, but nothing after the bad line is read.
  WriteLines("ROUND1.DAT", {"Team 01", "Team 04", "team 05"});
  // Team 01 would be a valid winner here, so slot 1 of round 2 stays empty only because the
  // loading stopped at round 1.
  WriteLines("ROUND2.DAT", {"Team 01"});
  LoadAllRounds();
  EXPECT_FALSE(RunFlag);
  EXPECT_EQ(LastRound, 1);
  EXPECT_EQ(ScreenLines(1, 7), (std::vector<std::string>{
                                   "",
                                   "  The results file for round 1 contains inconsistent data!",
                                   "  In the game between Team 05 and Team 06,",
                                   "  the results file indicates the winner is team 05.",
                                   "",
                                   "",
                                   "",
                               }));
  EXPECT_EQ(BracketTable[1][2], "Team 04");
  // The name is stored before it is checked, so the rejected one remains in its slot. It differs
  // from Team 05 only in case, which counts.
  EXPECT_EQ(BracketTable[1][3], "team 05");
  EXPECT_EQ(BracketTable[1][4], "");
  EXPECT_EQ(BracketTable[2][1], "");
}

TEST_F(RoundFilesTest, RoundOneWithoutFieldIsInconsistentButNoNotice) {
  WriteLines("ROUND1.DAT", RoundOneWinners());
  LoadAllRounds();
  EXPECT_FALSE(RunFlag);
  EXPECT_EQ(LastRound, 1);
  // The field's slots are empty, so game 1 already fails. No key is queued, as the pause that
  // follows the missing file notice must not come.
  EXPECT_EQ(console::ScreenLine(3), "  In the game between  and ,");
}

TEST_F(RoundFilesTest, NoFileAtAllGivesTheNoticeAndPause) {
  console::QueueKeys(" ");
  LoadAllRounds();
  EXPECT_FALSE(RunFlag);
  // Not even round 0 was found, which sets this apart from a field without results, where
  // LastRound is 0.
  EXPECT_EQ(LastRound, -1);
  EXPECT_EQ(console::ScreenLine(1), "HOOPLAN is missing a critical file that came with");
  EXPECT_EQ(console::ScreenLine(6), "  Hit any key to continue ...");
  // The pause took the one queued key.
  EXPECT_FALSE(console::KeysLeft());
}

TEST_F(RoundFilesTest, ReloadKeepsSlotsThatNoFileOverwrites) {
  WriteTestField();
  LoadAllRounds();
  BracketTable[3][1] = "Left over";
  LoadAllRounds();
  // Loading writes only the slots it reads from a file and doesn't clear the table first.
  EXPECT_EQ(BracketTable[3][1], "Left over");
}

// Reading cuts a line to 19 characters and then strips one quote from either end, so a name with a
// quote of its own at an end needs a spare one there to lose.
TEST(TeamNameLineTest, EveryNameReadsBackAsItself) {
  const std::string seventeen = "Seventeen Letters";
  struct Case {
    TeamName name;
    std::string line;
  };
  const Case cases[] = {
      {"Alder Creek Otters", "Alder Creek Otters"},
      {"", ""},
      {"Nineteen Characters", "Nineteen Characters"},
      {"Al\"pha", "Al\"pha"},
      {"\"Alpha\"", "\"\"Alpha\"\""},
      {"\"Alpha", "\"\"Alpha\""},
      {"Alpha\"", "\"Alpha\"\""},
      {"\"", "\"\"\""},
      // Eighteen characters: quoted, the closing quote falls at the cut, so only a name that does not end
      // in a quote itself may be quoted.
      {"\"" + seventeen, "\"\"" + seventeen + "\""},
      {seventeen + "\"", seventeen + "\"\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pool::TeamNameLine(c.name), c.line) << c.name;
    // For a quote followed by seventeen letters the line has 20 characters. The cut drops the
    // closing quote, stripping takes the first one, and the name is whole again. With its quote at
    // the end, the name gets just one more there, which makes 19 and survives the cut.
    EXPECT_EQ(pool::StripQuotes(pool::CutTeamName(c.line)), c.name) << c.line;
  }
}

TEST(GamesInRoundTest, HalvesPerRound) {
  const int expected[] = {64, 32, 16, 8, 4, 2, 1};
  for (int r = 0; r <= 6; ++r)
    EXPECT_EQ(pool::GamesInRound(r), expected[r]) << r;
  // LastRound is -1 when no file was found; that value gives 64 like round 0, not a doubled 128.
  EXPECT_EQ(pool::GamesInRound(-1), 64);
}

}  // namespace
