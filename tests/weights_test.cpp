/*
 * Tests how the six round weights are asked for, stored in WEIGHTS.DAT and read back.
 * ModifyWeights takes queued keystrokes and writes the file; LoadWeights fills the global Weights
 * array from it. Both report failure by clearing RunFlag and printing a message, while an unusable
 * number in the file ends the process with an exit code. Expectations are therefore split between
 * the screen, RunFlag, Weights, the bytes on disk and, where the process ends, a child process.
 * Keys have to be queued before ModifyWeights runs, and files put in place before either call.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/console.h"
#include "reports/reports.h"
#include "session/session.h"
#include "support.h"

using namespace testing_support;

namespace {

class WeightsTest : public PoolTest {};

// Weights is indexed by round number, so element 0 is left out and the result holds rounds 1 to 6
// in order.
std::vector<std::int16_t> LoadedWeights() {
  return {Weights.begin() + 1, Weights.end()};
}

TEST_F(WeightsTest, TypedWeightsGoToTheFileAndReadBack) {
  // Seven answers serve six rounds: the blank one for round 4 is not taken as a weight and brings
  // no message, so the next line, "4 and more", answers the same question and counts as 4.
  console::QueueKeys("1\n2\n3\n  \n4 and more\n-5\n+6\n");
  ModifyWeights();
  const std::vector<std::string> expected = {
      "",
      "  You may enter a multiplier for each round if you want to give more (or less)",
      "  credit for correct picks in the later rounds. There are two weights that",
      "  are commonly used: 1-2-3-4-5-6 and 1-1-1-1-1-1. Choose one of these or",
      "  create your own. You can change the weights at any point to play \"what if\"",
      "  games.",
      "",
      "  Enter an integer value for round 1: 1",
      "  Enter an integer value for round 2: 2",
      "  Enter an integer value for round 3: 3",
      "  Enter an integer value for round 4:",
      "4 and more",
      "  Enter an integer value for round 5: -5",
      "  Enter an integer value for round 6: +6",
  };
  // Seven lines of introduction, six questions and the extra line on which round 4 was finally
  // answered make 14.
  EXPECT_EQ(ScreenLines(1, 14), expected);
  // The file holds the parsed numbers, not the typed text: "+6" is stored as 6 and "4 and more" as
  // 4, one per line with CR LF endings.
  EXPECT_EQ(ReadFile("WEIGHTS.DAT"), "1\r\n2\r\n3\r\n4\r\n-5\r\n6\r\n");
  // Clearing the array first proves that the values compared below came from the file and were not
  // left over from ModifyWeights.
  Weights.fill(0);
  LoadWeights();
  EXPECT_TRUE(RunFlag);
  EXPECT_EQ(LoadedWeights(), (std::vector<std::int16_t>{1, 2, 3, 4, -5, 6}));
}

TEST_F(WeightsTest, ATypedAnswerThatIsNoWeightIsAskedAgain) {
  // Nine answers, three of them refused: "two", 32768 (one above the 16-bit maximum) and "1x". The
  // other six become the weights, with both ends of the range, -32768 and 32767, accepted for
  // rounds 1 and 2.
  console::QueueKeys("two\n32768\n-32768\n32767\n1x\n0\n0\n0\n0\n");
  ModifyWeights();
  const std::vector<std::string> expected = {
      "  Enter an integer value for round 1: two",    "  Please type a whole number from -32768 to 32767.",
      "  Enter an integer value for round 1: 32768",  "  Please type a whole number from -32768 to 32767.",
      "  Enter an integer value for round 1: -32768", "  Enter an integer value for round 2: 32767",
      "  Enter an integer value for round 3: 1x",     "  Please type a whole number from -32768 to 32767.",
      "  Enter an integer value for round 3: 0",
  };
  EXPECT_EQ(ScreenLines(8, 16), expected);
  EXPECT_EQ(ReadFile("WEIGHTS.DAT"), "-32768\r\n32767\r\n0\r\n0\r\n0\r\n0\r\n");
}

TEST_F(WeightsTest, WeightsFileThatCannotBeCreatedEndsTheSession) {
  // A directory of that name cannot be opened for writing, even by root, which gives error 21
  // (EISDIR on Linux) in the message.
  std::filesystem::create_directory("WEIGHTS.DAT");
  ModifyWeights();
  EXPECT_FALSE(RunFlag);
  EXPECT_EQ(ScreenLines(1, 4),
            (std::vector<std::string>{"", "  Unable to open file WEIGHTS.DAT due to error 21", "", ""}));
  EXPECT_EQ(console::CursorRow(), 4);
}

// One file to be read and the weights expected from it. The text in what becomes part of the test
// name, so it must be unique and hold only letters, digits and underscores.
struct WeightsFileCase {
  const char* what;
  const char* content;
  std::vector<std::int16_t> weights;
};

class WeightsFileTest : public WeightsTest, public testing::WithParamInterface<WeightsFileCase> {};

TEST_P(WeightsFileTest, ReadsSixWeights) {
  // 99 is in none of the expected lists, so a round that LoadWeights failed to set would show up.
  Weights.fill(99);
  WriteFile("WEIGHTS.DAT", GetParam().content);
  LoadWeights();
  EXPECT_TRUE(RunFlag);
  EXPECT_EQ(LoadedWeights(), GetParam().weights);
  EXPECT_EQ(console::ScreenLine(1), "");
}

// Blank lines before a number are skipped, and whatever follows a number after a blank is dropped,
// so "3 4" gives 3. An empty sixth line with no number after it counts as 0, unlike a file that
// simply stops early. Reading ends after six weights, so "not read" does no harm, and a 0x1A byte
// directly behind the 6 does not spoil that number.
INSTANTIATE_TEST_SUITE_P(
    Files, WeightsFileTest,
    testing::Values(
        WeightsFileCase{
            "blank_lines", "\r\n1\r\n\r\n  \r\n2\r\n3\r\n\t4\r\n5\r\n\r\n6\r\n", {1, 2, 3, 4, 5, 6}},
        WeightsFileCase{
            "trailing_text", "1 point\r\n2\tpoints\r\n3 4\r\n4\r\n5\r\n6 !\r\n", {1, 2, 3, 4, 5, 6}},
        WeightsFileCase{
            "negative", "-1\r\n-2\r\n+3\r\n-32768\r\n32767\r\n0\r\n", {-1, -2, 3, -32768, 32767, 0}},
        WeightsFileCase{
            "longest_word", "0000000000000000000000001\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", {1, 2, 3, 4, 5, 6}},
        WeightsFileCase{"sixth_line_empty", "1\r\n2\r\n3\r\n4\r\n5\r\n\r\n", {1, 2, 3, 4, 5, 0}},
        WeightsFileCase{
            "more_than_six", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\nnot read\r\n", {1, 2, 3, 4, 5, 6}},
        WeightsFileCase{"end_of_text_mark", "1\r\n2\r\n3\r\n4\r\n5\r\n6\x1a\r\n7\r\n", {1, 2, 3, 4, 5, 6}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(WeightsTest, ShortFileSaysSoOnceAndEndsTheSession) {
  Weights.fill(99);
  WriteFile("WEIGHTS.DAT", "1\r\n2\r\n3\r\n");
  LoadWeights();
  EXPECT_FALSE(RunFlag);
  // Weights read before the end of the file stay in the array, and the rounds without a line keep
  // their earlier 99: a failed load does not restore the old values.
  EXPECT_EQ(LoadedWeights(), (std::vector<std::int16_t>{1, 2, 3, 99, 99, 99}));
  EXPECT_EQ(ScreenLines(1, 3),
            (std::vector<std::string>{"  Did not find enough weights in the weights file.",
                                      "  This indicates a fatal error in your WEIGHTS.DAT file", ""}));
}

TEST_F(WeightsTest, MissingFileSaysToUseTheWeightsOption) {
  LoadWeights();
  EXPECT_FALSE(RunFlag);
  EXPECT_EQ(console::BellCount(), 1);
  EXPECT_EQ(
      ScreenLines(1, 3),
      (std::vector<std::string>{"  Unable to open the file containing round weights.",
                                "  You must go through the weights option before using this option.", ""}));
}

TEST_F(WeightsTest, TheProgramEndingWhileAskingKeepsTheOldWeights) {
  const std::string old = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n";
  WriteFile("WEIGHTS.DAT", old);
  // EXPECT_EXIT runs the block in a child process. Its five answers leave round 6 without one, and
  // running out of keys ends the program with code 1. The child's files remain on disk, but its
  // queued keys and Weights do not reach this process.
  EXPECT_EXIT(
      {
        console::QueueKeys("7\n8\n9\n10\n11\n");
        ModifyWeights();
      },
      testing::ExitedWithCode(1), "");
  EXPECT_EQ(ReadFile("WEIGHTS.DAT"), old);
  // A new version left behind by the cut-off run is made afresh by the next one.
  console::QueueKeys("2\n2\n2\n2\n2\n2\n");
  ModifyWeights();
  EXPECT_EQ(ReadFile("WEIGHTS.DAT"), "2\r\n2\r\n2\r\n2\r\n2\r\n2\r\n");
  EXPECT_FALSE(FileExists("WEIGHTS.TMP"));
}

TEST_F(WeightsTest, TheNewWeightsKeepThePermissionsOwnerAndGroupOfTheFile) {
  WriteFile("WEIGHTS.DAT", "1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n");
  std::filesystem::permissions("WEIGHTS.DAT",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Another user's file, which only root may give away; run by root, the new version is that user's too,
  // so that the user can still change the weights.
  constexpr uid_t kOwner = 65534;
  constexpr gid_t kGroup = 65534;
  // Only root can give a file away, so under any other user the test still checks the permissions,
  // but the owner and group are simply those of the process.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown("WEIGHTS.DAT", kOwner, kGroup), 0);
  }
  console::QueueKeys("2\n2\n2\n2\n2\n2\n");
  ModifyWeights();
  EXPECT_EQ(std::filesystem::status("WEIGHTS.DAT").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  struct stat status {};
  ASSERT_EQ(stat("WEIGHTS.DAT", &status), 0);
  EXPECT_EQ(status.st_uid, root ? kOwner : geteuid());
  EXPECT_EQ(status.st_gid, root ? kGroup : getegid());
}

// WEIGHTS.DAT kept elsewhere, behind a chain of two links: the links stay, and the file at the end of the
// chain is replaced whole by the new weights, so that a second name of the old file keeps the old ones.
TEST_F(WeightsTest, TheNewWeightsReplaceTheFileThatTheLinksLeadTo) {
  const std::string old = "1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n";
  std::filesystem::create_directory("kept");
  WriteFile("kept/weights", old);
  // A hard link is a second name for the same data. Writing into the old file in place would
  // change kept/weights.old as well, so its unchanged content shows that a new file took over the
  // name.
  std::filesystem::create_hard_link("kept/weights", "kept/weights.old");
  // A relative target is resolved from the folder holding the link, so "weights" here means
  // kept/weights.
  std::filesystem::create_symlink("weights", "kept/current");
  std::filesystem::create_symlink("kept/current", "WEIGHTS.DAT");
  console::QueueKeys("2\n2\n2\n2\n2\n2\n");
  ModifyWeights();
  EXPECT_TRUE(RunFlag);
  EXPECT_EQ(std::filesystem::read_symlink("WEIGHTS.DAT"), "kept/current");
  EXPECT_EQ(std::filesystem::read_symlink("kept/current"), "weights");
  EXPECT_EQ(ReadFile("kept/weights"), "2\r\n2\r\n2\r\n2\r\n2\r\n2\r\n");
  EXPECT_EQ(ReadFile("kept/weights.old"), old);
  EXPECT_FALSE(FileExists("WEIGHTS.TMP"));
  EXPECT_FALSE(FileExists("kept/weights.TMP"));
}

// A link into a folder that does not exist fails before the first question, as the file that cannot be
// created, and stays as it was.
TEST_F(WeightsTest, ALinkIntoAMissingFolderEndsTheSessionBeforeTheFirstQuestion) {
  std::filesystem::create_symlink("missing/WEIGHTS.DAT", "WEIGHTS.DAT");
  console::QueueKeys("2\n2\n2\n2\n2\n2\n");
  ModifyWeights();
  // Keys still waiting show that the failure came before any answer was read, so the user does not
  // type six weights in vain.
  EXPECT_TRUE(console::KeysLeft());
  EXPECT_FALSE(RunFlag);
  EXPECT_EQ(ScreenLines(1, 4),
            (std::vector<std::string>{"", "  Unable to open file WEIGHTS.DAT due to error 2", "", ""}));
  EXPECT_EQ(std::filesystem::read_symlink("WEIGHTS.DAT"), "missing/WEIGHTS.DAT");
  EXPECT_FALSE(FileExists("WEIGHTS.TMP"));
}

// A link to a pipe, which a reader holds open: the pipe is no file that a new version could replace, so W
// fails before the first question and leaves the pipe where it is.
TEST_F(WeightsTest, ALinkToSomethingOtherThanAFileEndsTheSessionBeforeTheFirstQuestion) {
  std::filesystem::create_directory("kept");
  ASSERT_EQ(mkfifo("kept/pipe", 0600), 0);
  // Without O_NONBLOCK this open would wait for a writer. With a reader present, opening the pipe
  // for writing would succeed, so the refusal has to come from what kind of file it is, and the
  // test cannot hang on it.
  const int reader = open("kept/pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::filesystem::create_symlink("kept/pipe", "WEIGHTS.DAT");
  console::QueueKeys("2\n2\n2\n2\n2\n2\n");
  ModifyWeights();
  close(reader);
  EXPECT_TRUE(console::KeysLeft());
  EXPECT_FALSE(RunFlag);
  EXPECT_EQ(console::ScreenLine(2),
            "  Unable to open file WEIGHTS.DAT due to error " + std::to_string(EPERM));
  EXPECT_TRUE(std::filesystem::is_fifo("kept/pipe"));
  EXPECT_FALSE(FileExists("kept/pipe.TMP"));
}

// GoogleTest runs suites whose names end in DeathTest before the others, so the name matters.
class WeightsFileDeathTest : public WeightsTest, public testing::WithParamInterface<const char*> {};

TEST_P(WeightsFileDeathTest, ValueThatIsNoWeightIsTheBadNumberError) {
  WriteFile("WEIGHTS.DAT", GetParam());
  // The empty pattern matches any error output, so only the exit code is checked. LoadWeights runs
  // in a child process, which keeps the exit from ending the test program.
  EXPECT_EXIT(LoadWeights(), testing::ExitedWithCode(console::kBadNumberCode), "");
}

// A number must fill its whole word, so "2,5", "1.5" and "+-2" fail, as does a sign without
// digits. 32768 and -32769 lie just outside the range. The last entry has the value 1 but more
// leading zeros than the longest_word case accepts, so the length of the word counts as well as
// its value.
INSTANTIATE_TEST_SUITE_P(Files, WeightsFileDeathTest,
                         testing::Values("1\r\n2\r\nthree\r\n4\r\n5\r\n6\r\n",
                                         "1\r\n2,5\r\n3\r\n4\r\n5\r\n6\r\n",
                                         "1\r\n2\r\n3\r\n32768\r\n5\r\n6\r\n",
                                         "-32769\r\n2\r\n3\r\n4\r\n5\r\n6\r\n",
                                         "1\r\n2\r\n3\r\n4\r\n5\r\n99999999999999999999999\r\n",
                                         "-\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", "1.5\r\n2\r\n3\r\n4\r\n5\r\n6\r\n",
                                         "+-2\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", "+\r\n2\r\n3\r\n4\r\n5\r\n6\r\n",
                                         "00000000000000000000000001\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"));

}  // namespace
