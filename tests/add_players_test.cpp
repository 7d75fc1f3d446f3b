/*
 * Drives the adding of players with queued keys, then compares the picks file byte for byte and
 * the screen row by row. The fixture prepares the field and the rounds before each test. Cases
 * that depend on file permissions or a file size limit run inside EXPECT_EXIT, in a child process,
 * so that dropped privileges and limits do not reach the other tests. Such a child inherits the
 * keys and the screen, which therefore have to be set up before it starts, and the parent then
 * looks at the file left behind.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>

#include "bracket/bracket.h"
#include "console/console.h"
#include "picks/picks.h"
#include "pool_format/file_names.h"
#include "pool_format/tournament.h"
#include "pools.h"
#include "session/session.h"
#include "shell/shell.h"
#include "support.h"

using namespace testing_support;

namespace {

class AddPlayersTest : public PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    WriteTestField();
    LoadAllRounds();
  }
};

// Counts CR LF pairs, not pieces of text: "a\r\nb" gives 1, and an empty text 0. The search goes
// on two characters after each find, past the whole pair.
std::size_t LineCount(const std::string& text) {
  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  return lines;
}

TEST_F(AddPlayersTest, TwoPlayersAreAppendedAsTwoRecords) {
  WriteFile(pool::kPicksFileName, "");
  // After each bracket come two answers: whether the responses are right, then whether to add
  // another player. Both y and yes are taken as agreement.
  console::QueueKeys("Pat Doe [151]\n" + ConfirmedBracketKeys('1') + "y\n" + "y\n" + "Lee Roe\n" +
                     ConfirmedBracketKeys('2') + "yes\n" + "n\n");
  AddPlayersInteractively();
  EXPECT_FALSE(console::KeysLeft());
  std::vector<std::string> expected = FirstTeamRecord("Pat Doe [151]");
  for (const auto& line : SecondTeamRecord("Lee Roe"))
    expected.push_back(line);
  // A record is 64 lines, the name and 63 picks, so the second one starts at index 64 and ends at
  // index 127; together they give the 128 line ends checked below.
  EXPECT_EQ(expected[64], "Lee Roe");
  EXPECT_EQ(expected[127], "Team 64");
  const std::string file = ReadFile(pool::kPicksFileName);
  EXPECT_EQ(LineCount(file), 128u);
  EXPECT_EQ(file, CrLfLines(expected));
  const std::vector<std::string> screen = {
      "",
      "  Are you satisfied with all responses for Lee Roe? yes",
      "  Player Lee Roe added to picks file.",
      "  Want to add another player? n",
      "",
  };
  EXPECT_EQ(ScreenLines(1, 5), screen);
}

TEST_F(AddPlayersTest, NoAtTheEndLeavesTheFileAsItWasAndOffersAnother) {
  // The file starts with a record in it, so the comparison at the end would show an added record
  // as well as a lost one.
  const std::string before = CrLfLines(SecondTeamRecord("Old Hand"));
  WriteFile(pool::kPicksFileName, before);
  // The bare return after the bracket answers the question about the responses and counts as no;
  // the n then declines another player.
  console::QueueKeys("Pat Doe\n" + ConfirmedBracketKeys('1') + "\n" + "n\n");
  AddPlayersInteractively();
  EXPECT_FALSE(console::KeysLeft());
  EXPECT_EQ(ReadFile(pool::kPicksFileName), before);
  const std::vector<std::string> screen = {
      "",
      "  Are you satisfied with all responses for Pat Doe?",
      "  Player Pat Doe NOT added to picks file.",
      "  Want to add another player? n",
      "",
  };
  EXPECT_EQ(ScreenLines(1, 5), screen);
}

TEST_F(AddPlayersTest, EmptyNameAfterAnotherPlayerClosesTheFile) {
  WriteFile(pool::kPicksFileName, "");
  // The second y asks for another player, and the empty name that follows ends the adding without
  // a further question. The first player's record stays in the file.
  console::QueueKeys("Pat Doe\n" + ConfirmedBracketKeys('1') + "y\n" + "y\n" + "\n");
  AddPlayersInteractively();
  EXPECT_FALSE(console::KeysLeft());
  EXPECT_EQ(ReadFile(pool::kPicksFileName), CrLfLines(FirstTeamRecord("Pat Doe")));
  EXPECT_EQ(ScreenLines(1, 3), (std::vector<std::string>{
                                   "",
                                   "  Enter the player's name or just hit return to exit:",
                                   "",
                               }));
}

TEST_F(AddPlayersTest, MissingFileDeclinedUnderTheMenu) {
  // The i chooses from the menu, n and return decline the new file, and the space answers the
  // request to hit any key.
  console::QueueKeys("in\n ");
  MainMenu();
  EXPECT_FALSE(console::KeysLeft());
  EXPECT_FALSE(FileExists(pool::kPicksFileName));
  // Declining the file returns from the menu without ending the session.
  EXPECT_TRUE(RunFlag);
  const std::vector<std::string> expected = {
      "  C) Create a .BKT file of your picks",
      "",
      "  The picks file - HOOPLAN.DAT - could not be opened.",
      "  Should I try creating a new one? n",
      "",
      "  Hit any key to continue ...",
      "",
  };
  EXPECT_EQ(ScreenLines(17, 23), expected);
}

TEST_F(AddPlayersTest, MissingFileCreatedAndLeftEmpty) {
  // A capital Y also agrees to the new file. The empty name then ends the adding at once, leaving
  // a file of no bytes.
  console::QueueKeys("Y\n\n");
  AddPlayersInteractively();
  EXPECT_FALSE(console::KeysLeft());
  EXPECT_TRUE(FileExists(pool::kPicksFileName));
  EXPECT_EQ(ReadFile(pool::kPicksFileName), "");
  EXPECT_EQ(console::ScreenLine(2), "  Enter the player's name or just hit return to exit:");
}

// In a child process as a user without the privileges of root, so that file permissions bite; exits 0
// when the screen rows from the first one on are the expected ones.
[[noreturn]] void AddAsUnprivilegedUser(int firstRow, const std::vector<std::string>& expected) {
  DropPrivileges();
  AddPlayersInteractively();
  // Keys left over fail the check as well as wrong rows, and either gives status 3. The last row
  // is counted in: six expected rows from row 1 on compare rows 1 to 6. _exit ends the child at
  // once, without the exit handlers it shares with the test program.
  _exit(!console::KeysLeft() &&
                ScreenLines(firstRow, firstRow + static_cast<int>(expected.size()) - 1) == expected
            ? 0
            : 3);
}

TEST_F(AddPlayersTest, FailedCreateIsReported) {
  // A folder in which no file can be made.
  chmod(".", 0555);
  console::QueueKeys("y\n");
  // Error 13 is EACCES, as the folder gives nobody the right to write in it.
  const std::vector<std::string> expected = {
      "  The picks file - HOOPLAN.DAT - could not be opened.",
      "  Should I try creating a new one? y",
      "",
      "  Unable to open file HOOPLAN.DAT due to error 13",
      "",
      "",
  };
  EXPECT_EXIT(AddAsUnprivilegedUser(1, expected), ::testing::ExitedWithCode(0), "");
  // Gives the owner the right to change the folder again after the child has ended.
  chmod(".", 0700);
  EXPECT_FALSE(FileExists(pool::kPicksFileName));
}

TEST_F(AddPlayersTest, PicksFileThatOnlyTakesWritingIsAppendedTo) {
  const std::string before = CrLfLines(SecondTeamRecord("Old Hand"));
  WriteFile(pool::kPicksFileName, before);
  // Write permission without read permission: opening the file for both would fail for the
  // unprivileged child.
  chmod(pool::kPicksFileName, 0222);
  // Lets the child's user enter the folder and reach the file, but not make files there.
  chmod(".", 0755);
  console::QueueKeys("Pat Doe\n" + ConfirmedBracketKeys('1') + "y\n" + "n\n");
  // Row 3 holds the outcome, below the question about the responses in row 2.
  EXPECT_EXIT(AddAsUnprivilegedUser(3, {"  Player Pat Doe added to picks file."}),
              ::testing::ExitedWithCode(0), "");
  chmod(".", 0700);
  EXPECT_EQ(ReadFile(pool::kPicksFileName), before + CrLfLines(FirstTeamRecord("Pat Doe")));
}

// An existing picks file that cannot be opened is reported with its error and never offered for
// creation, which would empty it.
TEST_F(AddPlayersTest, ExistingPicksFileThatCannotBeOpenedIsReportedAndKept) {
  // Each call starts on a fresh screen, so the report is expected in the same rows every time,
  // whatever the call before has shown.
  const auto check = [](int error) {
    console::UseMemoryScreen();
    AddPlayersInteractively();
    const std::vector<std::string> expected = {
        "", "  Unable to open file HOOPLAN.DAT due to error " + std::to_string(error), "", ""};
    EXPECT_EQ(ScreenLines(1, 4), expected);
    EXPECT_EQ(console::CursorRow(), 4);
    EXPECT_TRUE(FileExists(pool::kPicksFileName));
  };
  // A folder under the file's name exists but cannot be opened for writing, which gives EISDIR.
  std::filesystem::create_directory(pool::kPicksFileName);
  check(EISDIR);
  std::filesystem::remove(pool::kPicksFileName);
  // Opening a FIFO for writing ordinarily waits for a reader, so the expected EINVAL also shows
  // that the call comes back instead of hanging.
  mkfifo(pool::kPicksFileName, 0666);
  check(EINVAL);
  // Without read access as well as without write access.
  std::filesystem::remove(pool::kPicksFileName);
  WriteFile(pool::kPicksFileName, "");
  // Mode 0 does not stop root, so this case needs the unprivileged child, unlike the two above.
  chmod(pool::kPicksFileName, 0);
  chmod(".", 0755);
  console::UseMemoryScreen();
  EXPECT_EXIT(AddAsUnprivilegedUser(1, {"", "  Unable to open file HOOPLAN.DAT due to error 13", "", ""}),
              ::testing::ExitedWithCode(0), "");
  chmod(".", 0700);
}

TEST_F(AddPlayersTest, FailedAppendIsTheRunTimeErrorAndLeavesNoPartOfTheRecord) {
  WriteFile(pool::kPicksFileName, "");
  console::QueueKeys("Pat Doe\n" + ConfirmedBracketKeys('1') + "y\n");
  // Files may grow to 200 bytes only: enough for the error report, too little for the record.
  const auto addUnderSizeLimit = [] {
    // With the signal ignored, a write beyond the limit fails with EFBIG; by default the signal
    // would kill the child before it could report anything.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit size{200, 200};
    setrlimit(RLIMIT_FSIZE, &size);
    AddPlayersInteractively();
  };
  // EFBIG is 27 on Linux, so the exit status and the number in the message on standard error are
  // the same error.
  EXPECT_EXIT(addUnderSizeLimit(), ::testing::ExitedWithCode(EFBIG), "run-time error 27");
  // The limit leaves room for the start of the record, so an empty file shows that no such part
  // remains.
  EXPECT_EQ(ReadFile(pool::kPicksFileName), "");
}

}  // namespace
