/*
 * Drives the entry of a player's picks with queued keys and checks the screen, the picks table and
 * the record written from it. Row 0 of the tables holds the field and rows 1 to 6 the winners of
 * the rounds, with games counted from 1, so a round can be entered once the row before it is
 * filled. Tests of a later round fill that row by hand or enter the earlier rounds first. Checking
 * that no keys are left shows that the entry asked for exactly as many as expected.
 */
#include <gtest/gtest.h>

#include "bracket/bracket.h"
#include "console/console.h"
#include "picks/picks.h"
#include "pool_format/tournament.h"
#include "pools.h"
#include "session/session.h"
#include "support.h"

using namespace testing_support;

namespace {

class PickEntryTest : public PoolTest {
 protected:
  // The base set-up has to run first. The table counts slots from 1 and the field from 0, hence
  // the shift by one.
  void SetUp() override {
    PoolTest::SetUp();
    const auto field = TestField();
    for (int slot = 1; slot <= pool::kTeams; ++slot)
      BracketTable[0][slot] = field[slot - 1];
    PlayerName = "Pat Doe";
  }
};

// Every pick of rows 1 to 6 is one of the two teams of its game.
void ExpectConsistentBracket() {
  for (int round = 1; round <= pool::kRounds; ++round) {
    for (int game = 1; game <= pool::GamesInRound(round); ++game) {
      // Game g is played by the winners of games 2g - 1 and 2g of the row before: game 3 of round
      // 2 takes its teams from games 5 and 6.
      const TeamName& pick = PicksTable[round][game];
      EXPECT_TRUE(pick == PicksTable[round - 1][2 * game - 1] || pick == PicksTable[round - 1][2 * game])
          << "round " << round << " game " << game << ": " << pick;
    }
  }
}

TEST_F(PickEntryTest, ReviewOfRoundOneFillsBothColumns) {
  std::string keys;
  // Odd games go to the first team and even ones to the second, so game 1 gives Team 01 and game 2
  // gives Team 04. The review lists games 1 to 16 on the left and 17 to 32 on the right.
  for (int game = 1; game <= 32; ++game)
    keys += game % 2 == 1 ? '1' : '2';
  console::QueueKeys(keys + "y\n");
  EXPECT_TRUE(EnterRoundPicks(1));
  const std::vector<std::string> expected = {
      "",
      "    Round 1 picks for Pat Doe",
      "",
      "",
      "       Team 01                           Team 33",
      "       Team 04                           Team 36",
      "       Team 05                           Team 37",
      "       Team 08                           Team 40",
      "       Team 09                           Team 41",
      "       Team 12                           Team 44",
      "       Team 13                           Team 45",
      "       Team 16                           Team 48",
      "       Team 17                           Team 49",
      "       Team 20                           Team 52",
      "       Team 21                           Team 53",
      "       Team 24                           Team 56",
      "       Team 25                           Team 57",
      "       Team 28                           Team 60",
      "       Team 29                           Team 61",
      "       Team 32                           Team 64",
      "",
      "  Are you satisfied that these picks are entered correctly? y",
      "",
      "",
      "",
  };
  EXPECT_EQ(ScreenLines(), expected);
  // This fixture fills row 0 of BracketTable, so finding the field in PicksTable shows that
  // entering round 1 brings it over.
  EXPECT_EQ(PicksTable[0][64], "Team 64");
  EXPECT_FALSE(console::KeysLeft());
}

TEST_F(PickEntryTest, ReviewOfRoundThreeAsksOnRow14) {
  // Round 3 needs just the winners of round 2, so the test fills that row and skips the earlier
  // rounds.
  for (int game = 1; game <= 16; ++game)
    PicksTable[2][game] = "Second round " + std::to_string(game);
  console::QueueKeys(ConfirmedRoundKeys(3, '2'));
  EXPECT_TRUE(EnterRoundPicks(3));
  const std::vector<std::string> expected = {
      "",
      "    Round 3 picks for Pat Doe",
      "",
      "",
      "       Second round 2",
      "       Second round 4",
      "       Second round 6",
      "       Second round 8",
      "       Second round 10",
      "       Second round 12",
      "       Second round 14",
      "       Second round 16",
      "",
      "  Are you satisfied that these picks are entered correctly? y",
  };
  EXPECT_EQ(ScreenLines(1, 14), expected);
  // Eight picks on rows 5 to 12 and a blank row put the question on row 14; the rows below must
  // keep nothing of the game prompts.
  EXPECT_EQ(ScreenLines(15, 25), std::vector<std::string>(11));
}

TEST_F(PickEntryTest, NoAtTheReviewEntersTheRoundAgain) {
  PicksTable[5][1] = "Finalist A";
  PicksTable[5][2] = "Finalist B";
  // Three passes through the one game: Finalist A refused with n, Finalist B followed by an empty
  // answer, which counts as no, and Finalist B again, confirmed with Yes.
  console::QueueKeys(
      "1n\n"
      "2\n"
      "2Yes\n");
  EXPECT_TRUE(EnterRoundPicks(6));
  EXPECT_EQ(PicksTable[6][1], "Finalist B");
  const std::vector<std::string> expected = {
      "",
      "    Round 6 picks for Pat Doe",
      "",
      "",
      "       Finalist B",
      "",
      "  Are you satisfied that these picks are entered correctly? Yes",
  };
  EXPECT_EQ(ScreenLines(1, 7), expected);
  EXPECT_EQ(ScreenLines(8, 25), std::vector<std::string>(18));
  EXPECT_FALSE(console::KeysLeft());
}

TEST_F(PickEntryTest, RoundTwoOffersThePlayersOwnWinners) {
  for (int game = 1; game <= 32; ++game) {
    // The real results and the player's picks are made to differ in all the games, so offering the
    // wrong table would show: game 1 would then give Team 04 instead of Team 03.
    BracketTable[1][game] = BracketTable[0][2 * game];  // the real results
    PicksTable[1][game] = BracketTable[0][2 * game - 1];
  }
  // Escape at game 5 goes back to game 1 of round 2.
  console::QueueKeys("1111\x1b" + ConfirmedRoundKeys(2, '2'));
  EXPECT_TRUE(EnterRoundPicks(2));
  for (int game = 1; game <= 16; ++game)
    EXPECT_EQ(PicksTable[2][game], PicksTable[1][2 * game]) << game;
  EXPECT_EQ(PicksTable[2][1], "Team 03");
  EXPECT_FALSE(console::KeysLeft());
}

TEST_F(PickEntryTest, EscapeAtGameOneBacksOutOfTheRound) {
  console::QueueKeys("\x1b");
  // The false result is how a caller learns that the round was left without picks; the screen is
  // left blank.
  EXPECT_FALSE(EnterRoundPicks(4));
  EXPECT_EQ(ScreenLines(), std::vector<std::string>(console::kScreenRows));
}

TEST_F(PickEntryTest, BackingOutReturnsToTheRoundBefore) {
  // Escape at game 1 of round 1 shows round 1 again; at game 1 of round 4 it returns to round 3, whose new
  // picks round 4 is then entered from.
  console::QueueKeys("\x1b" + ConfirmedRoundKeys(1, '1') + ConfirmedRoundKeys(2, '1') +
                     ConfirmedRoundKeys(3, '1') + "\x1b" + ConfirmedRoundKeys(3, '2') +
                     ConfirmedRoundKeys(4, '1') + ConfirmedRoundKeys(5, '1') + ConfirmedRoundKeys(6, '1'));
  EnterAllPicks();
  EXPECT_FALSE(console::KeysLeft());
  ExpectConsistentBracket();
  // The first pass through round 3 picks Team 01 in game 1 and the second picks Team 05, the
  // winner of game 2 of round 2. Team 05 as champion shows that the later rounds were built on the
  // new picks.
  EXPECT_EQ(PicksTable[3][1], "Team 05");
  EXPECT_EQ(PicksTable[4][1], "Team 05");
  EXPECT_EQ(PicksTable[6][1], "Team 05");
}

TEST_F(PickEntryTest, RecordIsTheNameAndTheSixRoundsInOneWrite) {
  console::QueueKeys(ConfirmedBracketKeys('2'));
  EnterAllPicks();
  // The name is changed after the picks are entered, and the record must carry the name as it
  // stands when it is written.
  PlayerName = "Pat Doe [151]";
  console::TextWriter file;
  int error;
  ASSERT_TRUE(console::CreateTextFile(file, "RECORD.DAT", error));
  WritePlayerRecord(file, RecordFile::kPicksFile);
  // The record is in the file before it is closed.
  const std::vector<std::string> expected = SecondTeamRecord("Pat Doe [151]");
  // One line for the name and 63 for the games: 32 + 16 + 8 + 4 + 2 + 1.
  ASSERT_EQ(expected.size(), 64u);
  EXPECT_EQ(expected[63], "Team 64");
  EXPECT_EQ(ReadFile("RECORD.DAT"), CrLfLines(expected));
  console::CloseTextFile(file);
}

TEST_F(PickEntryTest, ThePicksFileQuotesANameThatItsReaderWouldStripAnExchangeFileDoesNot) {
  // The quoted team sits in slot 1 and the key 1 picks the first team throughout, so it wins game
  // 1 and the championship and appears on the first and last pick lines.
  BracketTable[0][1] = "\"Alpha\"";
  console::QueueKeys(ConfirmedBracketKeys('1'));
  EnterAllPicks();
  // The picks file gets an extra pair of quotes, so that the name's own pair is still there after
  // its reader strips one. Names without quotes, such as Team 03, are written bare in both kinds.
  const std::pair<RecordFile, std::string> files[] = {{RecordFile::kPicksFile, "\"\"Alpha\"\""},
                                                      {RecordFile::kExchangeFile, "\"Alpha\""}};
  for (const auto& [kind, pickLine] : files) {
    console::TextWriter file;
    int error;
    ASSERT_TRUE(console::CreateTextFile(file, "RECORD.DAT", error));
    WritePlayerRecord(file, kind);
    console::CloseTextFile(file);
    const std::string record = ReadFile("RECORD.DAT");
    // Game 1 of round 1 and the champion.
    EXPECT_TRUE(record.starts_with(CrLfLines({"Pat Doe", pickLine, "Team 03"})));
    EXPECT_TRUE(record.ends_with(CrLfLines({pickLine}))) << record;
  }
}

TEST_F(PickEntryTest, FailedRecordWriteIsTheRunTimeError) {
  console::TextWriter file;
  int error;
  // On Linux /dev/full can be opened, but writing to it fails with ENOSPC, which is error 28. The
  // creation therefore succeeds and the failure comes from the write.
  ASSERT_TRUE(console::CreateTextFile(file, "/dev/full", error));
  // The call ends the program, so it runs in a child process whose exit code and error output are
  // checked.
  EXPECT_EXIT(WritePlayerRecord(file, RecordFile::kPicksFile), ::testing::ExitedWithCode(ENOSPC),
              "run-time error 28");
}

}  // namespace
