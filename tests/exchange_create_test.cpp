/*
 * Checks how a player's picks become an exchange file ending in .BKT. The first part tests the
 * file name made from the name line; the second runs CreateExchangeFile from the name prompt to
 * the last question. Keys have to be queued in the order of the prompts: the name line, one key
 * for the pause after the file name, the picks of the bracket and the final answer. The file is
 * made before the first game is asked, so a failure ends the program early and a refusal leaves an
 * empty file.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "bracket/bracket.h"
#include "console/console.h"
#include "picks/picks.h"
#include "pool_format/tournament.h"
#include "pools.h"
#include "session/session.h"
#include "support.h"

using namespace testing_support;

namespace {

class ExchangeFileNameTest : public PoolTest {};

TEST_F(ExchangeFileNameTest, TakesTheFirstEightAsciiLettersUpperCased) {
  // Only the letters A to Z in either case count; digits, blanks, punctuation and accented letters
  // are dropped before eight are taken. "Jos\xe9 \xc1lvarez" gives JOS and then LVARE. A line
  // without letters leaves just the extension.
  const struct {
    std::string nameLine;
    std::string fileName;
  } cases[] = {
      {"Lorin Vastmoor [151]", "LORINVAS.BKT"},
      {"Team Blue [88]", "TEAMBLUE.BKT"},
      {"Abcdefghijklmnop", "ABCDEFGH.BKT"},
      {"a1b2-c3.d'e(f)g h!i", "ABCDEFGH.BKT"},
      {"Jos\xe9 \xc1lvarez [70]", "JOSLVARE.BKT"},
      {"[151]", ".BKT"},
      {"", ".BKT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nameLine);
    // A new screen for each case, so that the messages start in row 1 again.
    console::UseMemoryScreen();
    // ExchangeFileName has no parameter and takes the name from this global.
    PlayerName = c.nameLine;
    console::QueueKeys("x");
    EXPECT_EQ(ExchangeFileName(), c.fileName);
    EXPECT_EQ(ScreenLines(1, 5), (std::vector<std::string>{"  Creating BKT file " + c.fileName, "",
                                                           "  Hit any key to continue ...", "", ""}));
    EXPECT_FALSE(console::KeysLeft());
  }
}

class CreateExchangeFileTest : public PoolTest {
 protected:
  // The override hides the base fixture's SetUp, so it has to call it. The field must be written
  // before LoadAllRounds, which reads it.
  void SetUp() override {
    PoolTest::SetUp();
    WriteTestField();
    LoadAllRounds();
  }
};

// The keys of the name prompt and the pause after the file name.
std::string NameKeys(const std::string& nameLine) {
  // The line end closes the name prompt and the x answers the pause.
  return nameLine + "\nx";
}

TEST_F(CreateExchangeFileTest, ConfirmedPicksMakeTheSixtyFourLineFile) {
  console::QueueKeys(NameKeys("Lorin Vastmoor [151]") + ConfirmedBracketKeys('2') + "yes\n");
  CreateExchangeFile();
  // An empty queue shows that the prompts took exactly the keys prepared for them.
  EXPECT_FALSE(console::KeysLeft());
  EXPECT_EQ(ReadFile("LORINVAS.BKT"), CrLfLines(SecondTeamRecord("Lorin Vastmoor [151]")));
  EXPECT_EQ(ScreenLines(1, 4), (std::vector<std::string>{
                                   "",
                                   "  Are you satisfied with all responses for Lorin Vastmoor [151]? yes",
                                   "  Player Lorin Vastmoor [151] created picks file LORINVAS.BKT",
                                   "",
                               }));
  // Making the exchange file does not add the player to the pool's own picks file.
  EXPECT_FALSE(FileExists("HOOPLAN.DAT"));
  EXPECT_TRUE(RunFlag);
}

TEST_F(CreateExchangeFileTest, AnsweringNoLeavesAnEmptyFileInPlaceOfAnEarlierOne) {
  // The tiebreaker is no part of the file name, so [151] and [160] lead to the same file.
  WriteLines("LORINVAS.BKT", SecondTeamRecord("Lorin Vastmoor [151]"));
  // Enter alone counts as no.
  console::QueueKeys(NameKeys("Lorin Vastmoor [160]") + ConfirmedBracketKeys('2') + "\n");
  CreateExchangeFile();
  EXPECT_FALSE(console::KeysLeft());
  EXPECT_EQ(ReadFile("LORINVAS.BKT"), "");
  EXPECT_EQ(ScreenLines(1, 4), (std::vector<std::string>{
                                   "",
                                   "  Are you satisfied with all responses for Lorin Vastmoor [160]?",
                                   "  Player Lorin Vastmoor [160] aborted creation of BKT file.",
                                   "",
                               }));
}

// Carries the exit code out of the run-time error handler to the test.
struct CreateFailed {
  int code;
};

// Leaves by an exception instead of ending the process, so the test can go on and look at the
// screen.
[[noreturn]] void ThrowCreateFailed(int code) {
  throw CreateFailed{code};
}

TEST_F(CreateExchangeFileTest, FileThatCannotBeMadeEndsTheProgramBeforeAnyGame) {
  // A directory of that name makes creating the file fail with EISDIR, which is 21 on Linux and
  // serves both as the exit code and as the number in the message.
  std::filesystem::create_directory("TEAMBLUE.BKT");
  console::QueueKeys(NameKeys("Team Blue [88]"));
  EXPECT_EXIT(CreateExchangeFile(), ::testing::ExitedWithCode(EISDIR), "run-time error 21");

  // The prompts and the file name stay on the screen up to the end, and no pick is asked for.
  console::QueueKeys(NameKeys("Team Blue [88]") + ConfirmedBracketKeys('2'));
  console::SetRunTimeErrorHandler(ThrowCreateFailed);
  // Stays 0 if nothing is thrown, and the comparison below then fails.
  int code = 0;
  try {
    CreateExchangeFile();
  } catch (const CreateFailed& failure) {
    code = failure.code;
  }
  // The handler outlives this test unless it is taken out again.
  console::SetRunTimeErrorHandler(nullptr);
  EXPECT_EQ(code, EISDIR);
  EXPECT_EQ(ScreenLines(1, 11), (std::vector<std::string>{
                                    "  Enter your name (first and last) followed by",
                                    "  your tiebreaker guess (total points in final game)",
                                    "  in brackets. For example \"Lorin Vastmoor [151]\".",
                                    "",
                                    "  Team Blue [88]",
                                    "",
                                    "  Creating BKT file TEAMBLUE.BKT",
                                    "",
                                    "  Hit any key to continue ...",
                                    "",
                                    "",
                                }));
  // The keys for the bracket are still waiting, so no game was asked.
  EXPECT_TRUE(console::KeysLeft());
}

}  // namespace
