#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "bracket/bracket.h"
#include "console/console.h"
#include "pool_format/tournament.h"
#include "pools.h"
#include "session/session.h"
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
    console::QueueKeys(std::string(pool::GamesInRound(round), '1'));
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

// Whatever a cut-off entry left under the temporary name gives way to the new version: a link is not
// written through, so the file it leads to keeps what it holds.
TEST_F(ResultsEntryTest, ALinkLeftUnderTheTemporaryNameIsNotWrittenThrough) {
  WriteFile("HOOPLAN.DAT", "picks\r\n");
  std::filesystem::create_hard_link("HOOPLAN.DAT", "ROUND1.TMP");
  console::QueueKeys(std::string(32, '1'));
  EnterResults();
  std::filesystem::create_symlink("HOOPLAN.DAT", "ROUND2.TMP");
  console::QueueKeys(std::string(16, '1'));
  EnterResults();
  EXPECT_EQ(ReadFile("HOOPLAN.DAT"), "picks\r\n");
  EXPECT_EQ(LastRound, 2);
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status("ROUND2.DAT")));
}

// A results file kept elsewhere behind an absolute link, not entered yet: the round is written to the file
// the link leads to, the link stays and the next load reads the round through it.
TEST_F(ResultsEntryTest, TheRoundIsWrittenToTheFileThatTheLinkLeadsTo) {
  std::filesystem::create_directory("kept");
  const std::filesystem::path kept = std::filesystem::absolute("kept/round1");
  std::filesystem::create_symlink(kept, "ROUND1.DAT");
  console::QueueKeys(std::string(32, '1'));
  EnterResults();
  EXPECT_TRUE(RunFlag);
  EXPECT_EQ(LastRound, 1);
  EXPECT_EQ(std::filesystem::read_symlink("ROUND1.DAT"), kept);
  EXPECT_EQ(Count(ReadFile(kept), "\r\n"), 32u);
  EXPECT_FALSE(FileExists("ROUND1.TMP"));
  EXPECT_FALSE(FileExists("kept/round1.TMP"));
}

// A link into a folder that does not exist fails before the first game, as the file that cannot be
// created.
TEST_F(ResultsEntryTest, ALinkIntoAMissingFolderShowsNoGameAndEndsTheSession) {
  std::filesystem::create_symlink("missing/ROUND1.DAT", "ROUND1.DAT");
  console::QueueKeys(std::string(32, '1'));
  EnterResults();
  EXPECT_TRUE(console::KeysLeft());
  const std::vector<std::string> expected = {"", "", "  Unable to open file ROUND1.DAT due to error 2", ""};
  EXPECT_EQ(ScreenLines(1, 4), expected);
  EXPECT_EQ(ScreenLines(5, 25), std::vector<std::string>(21));
  EXPECT_FALSE(RunFlag);
  EXPECT_EQ(LastRound, 0);
  EXPECT_EQ(std::filesystem::read_symlink("ROUND1.DAT"), "missing/ROUND1.DAT");
  EXPECT_FALSE(FileExists("ROUND1.TMP"));
}

// Files of the bracket changed by hand while the program runs, before menu R: the change is told on one
// line, everything is read again, no round is written, and the menu offers the round of the files as
// they are now.
struct ChangedFilesCase {
  const char* what;
  const char* file;
  void (*change)();
  int lastRound;          // after the new reading
  const char* firstTeam;  // slot 1 of round 1 after it
};

void KeepingTheTime(void (*change)()) {
  const auto time = std::filesystem::last_write_time("ROUND1.DAT");
  change();
  std::filesystem::last_write_time("ROUND1.DAT", time);
}

class ChangedFilesTest : public ResultsEntryTest, public testing::WithParamInterface<ChangedFilesCase> {};

TEST_P(ChangedFilesTest, TheChangeIsToldAndTheFilesAreReadAgainBeforeAnyRoundIsWritten) {
  console::QueueKeys(std::string(32, '1'));
  EnterResults();
  ASSERT_EQ(LastRound, 1);
  GetParam().change();
  const bool roundTwoMade = FileExists("ROUND2.DAT");
  const std::string roundTwo = roundTwoMade ? ReadFile("ROUND2.DAT") : "";
  console::QueueKeys(std::string(16, '1'));
  EnterResults();
  EXPECT_EQ(ScreenLines(1, 3), (std::vector<std::string>{"",
                                                         std::string("  ") + GetParam().file +
                                                             " has changed since it was read: the "
                                                             "results are read again.",
                                                         ""}));
  EXPECT_TRUE(console::KeysLeft());
  EXPECT_TRUE(RunFlag);
  EXPECT_EQ(FileExists("ROUND2.DAT"), roundTwoMade);
  EXPECT_EQ(roundTwoMade ? ReadFile("ROUND2.DAT") : "", roundTwo);
  EXPECT_FALSE(FileExists("ROUND2.TMP"));
  EXPECT_EQ(LastRound, GetParam().lastRound);
  EXPECT_EQ(BracketTable[1][1], GetParam().firstTeam);
  // Read afresh, the files are taken as they are: the next entry goes through.
  console::UseMemoryScreen();
  const int next = LastRound + 1;
  console::QueueKeys(std::string(pool::GamesInRound(next), '1'));
  EnterResults();
  EXPECT_FALSE(console::KeysLeft());
  EXPECT_EQ(LastRound, next);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedFilesTest,
    testing::Values(ChangedFilesCase{"same_size_and_time", "ROUND1.DAT",
                                     [] {
                                       KeepingTheTime([] {
                                         std::string text = ReadFile("ROUND1.DAT");
                                         text.replace(text.find("Team 01"), 7, "Team 02");
                                         WriteFile("ROUND1.DAT", text);
                                       });
                                     },
                                     1, "Team 02"},
                    ChangedFilesCase{"only_touched", "ROUND1.DAT",
                                     [] {
                                       std::filesystem::last_write_time(
                                           "ROUND1.DAT", std::filesystem::last_write_time("ROUND1.DAT") -
                                                             std::chrono::hours(1));
                                     },
                                     1, "Team 01"},
                    ChangedFilesCase{"removed", "ROUND1.DAT", [] { std::filesystem::remove("ROUND1.DAT"); },
                                     0, ""},
                    ChangedFilesCase{"field_changed", "FIELD.DAT",
                                     [] {
                                       std::vector<std::string> field = TestField();
                                       field[0] = "New Team";
                                       WriteLines("FIELD.DAT", field);
                                       std::vector<std::string> winners;
                                       for (int game = 1; game <= 32; ++game)
                                         winners.push_back(field[2 * game - 2]);
                                       WriteLines("ROUND1.DAT", winners);
                                     },
                                     1, "New Team"},
                    ChangedFilesCase{"next_round_made", "ROUND2.DAT",
                                     [] {
                                       std::vector<std::string> winners;
                                       for (int game = 1; game <= 16; ++game)
                                         winners.push_back(BracketTable[1][2 * game]);
                                       WriteLines("ROUND2.DAT", winners);
                                     },
                                     2, "Team 01"}),
    [](const auto& info) { return std::string(info.param.what); });

// As an ordinary user, with the entry's keys queued; exits 0 when the session goes on with the round
// entered, or, with no keys, when it ends before the first game with the failed create of the file.
[[noreturn]] void EnterResultsAsUnprivilegedUser(const std::string& keys, const std::string& failure) {
  DropPrivileges();
  console::QueueKeys(keys);
  const int round = LastRound + 1;
  EnterResults();
  const bool entered = RunFlag && LastRound == round;
  const bool refused = !RunFlag && console::ScreenLine(3) == failure && console::CursorRow() == 5;
  _exit(!console::KeysLeft() && (failure.empty() ? entered : refused) ? 0 : 3);
}

TEST_F(ResultsEntryTest, WhatAnotherUsersEntryLeftIsReplacedUnlessTheFolderTakesNoChange) {
  // Left by root, and open to nobody else.
  WriteFile("ROUND1.TMP", "Team 01\r\n");
  chmod(".", 0777);
  EXPECT_EXIT(EnterResultsAsUnprivilegedUser(std::string(32, '1'), ""), ::testing::ExitedWithCode(0), "");
  LoadAllRounds();
  ASSERT_EQ(LastRound, 1);
  // In a folder that takes no new file the results file cannot be made, even where the temporary
  // name may be written: that fails before the first game, as it did when the file itself was written.
  WriteFile("ROUND2.TMP", "");
  chmod("ROUND2.TMP", 0666);
  chmod(".", 0555);
  EXPECT_EXIT(EnterResultsAsUnprivilegedUser("", "  Unable to open file ROUND2.DAT due to error 13"),
              ::testing::ExitedWithCode(0), "");
  chmod(".", 0700);
}

}  // namespace
