/*
 * Drives OpenReport() and CloseReport() through the answers a user could give to the destination
 * question. A test queues its answers as keys first, because OpenReport() reads them while it runs
 * and asks again after a name it can't use. The report is then written through ReportFile, and the
 * outcome is read from ReportOpen, the rows of the memory screen and the bytes of the file.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "pools.h"
#include "reports/reports.h"
#include "support.h"

using namespace testing_support;

namespace {

class ReportDestinationTest : public PoolTest {};

// The question as it stands on the screen, without the empty rows around it, which the expected
// rows add. It comes up once for every answer, so a refused name followed by a good one shows it
// twice.
const std::vector<std::string> kDialogue = {
    "  Enter a file name to send report to a file, a device",
    "  to send to a device (for example, PRN), or just hit",
    "  return to send to report to the screen.",
};

TEST_F(ReportDestinationTest, FailedOpenStaysReadableAndTheQuestionComesAgain) {
  WriteFile("keep.txt", "old contents");
  QueueDestination("no/such/folder/report.txt");
  QueueDestination("keep.txt");
  OpenReport();
  EXPECT_TRUE(ReportOpen);
  // The report is far shorter than the old contents, so the exact comparison below also shows that
  // opening emptied the file.
  console::WriteLine(ReportFile, "a report line");
  CloseReport();
  EXPECT_FALSE(ReportOpen);
  EXPECT_EQ(ReadFile("keep.txt"), "a report line\r\n");
  std::vector<std::string> expected = {""};
  expected.insert(expected.end(), kDialogue.begin(), kDialogue.end());
  expected.insert(expected.end(), {"", "  Send report to: no/such/folder/report.txt", "", "",
                                   "  Unable to open file no/such/folder/report.txt due to error 2",
                                   "  Try again, or just hit return to send report to screen", "", ""});
  expected.insert(expected.end(), kDialogue.begin(), kDialogue.end());
  expected.insert(expected.end(), {"", "  Send report to: keep.txt"});
  // The list ends at row 17 with the second answer. The rest is filled with empty rows, so that
  // anything printed further down would fail the comparison.
  expected.resize(console::kScreenRows);
  EXPECT_EQ(ScreenLines(), expected);
  EXPECT_EQ(console::CursorRow(), 19);
}

TEST_F(ReportDestinationTest, AFolderCannotBeTheDestination) {
  std::filesystem::create_directory("folder");
  QueueDestination("folder");
  QueueDestination("report.txt");
  OpenReport();
  CloseReport();
  // On Linux 21 is EISDIR, and the 2 in the test above is ENOENT.
  EXPECT_EQ(console::ScreenLine(9), "  Unable to open file folder due to error 21");
  EXPECT_TRUE(FileExists("report.txt"));
}

// The pool's own files under every name that leads to them, and the names of files the pool will read
// once they exist, are refused before anything is emptied; the question comes again.
TEST_F(ReportDestinationTest, ThePoolsOwnFilesAreNeverTheDestination) {
  WriteTestField();
  WriteLines("ROUND1.DAT", {"Team 01"});
  WriteFile("HOOPLAN.DAT", "picks\r\n");
  WriteFile("WEIGHTS.DAT", "1\r\n");
  WriteFile("LORIN.BKT", "exchange\r\n");
  std::filesystem::create_directory("sub");
  std::filesystem::create_symlink("HOOPLAN.DAT", "standings.txt");
  // A hard link has no target to resolve, so this name can only be recognised by comparing the
  // file itself, unlike the symbolic links beside it.
  std::filesystem::create_hard_link("WEIGHTS.DAT", "sub/weights.txt");
  std::filesystem::create_directory_symlink(".", "here");
  const std::string folder = std::filesystem::current_path().filename().string();
  const std::vector<std::string> refused = {
      "HOOPLAN.DAT", "hooplan.dat", "./FIELD.DAT", "../" + folder + "/ROUND1.DAT", "standings.txt",
      "sub/weights.txt", "here/Lorin.bkt", "sub/../WEIGHTS.DAT",
      // Not there yet, but read as the pool's data once made.
      "ROUND4.DAT", "round6.dat", "SYNONYMS.DAT", "./new.bkt", "seal.dat"};
  const auto before = [] {
    std::vector<std::string> contents;
    for (const char* name : {"FIELD.DAT", "ROUND1.DAT", "HOOPLAN.DAT", "WEIGHTS.DAT", "LORIN.BKT"})
      contents.push_back(ReadFile(name));
    return contents;
  };
  const std::vector<std::string> kept = before();
  for (const std::string& name : refused) {
    // The rows checked below are the same for every name, so each pass has to start on a fresh
    // screen.
    console::UseMemoryScreen();
    QueueDestination(name);
    QueueDestination("report.txt");
    OpenReport();
    console::WriteLine(ReportFile, "a report line");
    CloseReport();
    EXPECT_EQ(ScreenLines(6, 10),
              (std::vector<std::string>{"  Send report to: " + name, "", "",
                                        "  The file " + name + " holds the pool's data.", ""}))
        << name;
    // One row higher than in the failed open above, since a refusal prints no "Try again" row.
    EXPECT_EQ(console::ScreenLine(16), "  Send report to: report.txt") << name;
    EXPECT_EQ(ReadFile("report.txt"), "a report line\r\n");
  }
  // Compares all five files after the last refusal, so damage done by any one of the names shows
  // up here.
  EXPECT_EQ(before(), kept);
  for (const char* name : {"ROUND4.DAT", "round6.dat", "SYNONYMS.DAT", "new.bkt", "seal.dat"})
    EXPECT_FALSE(FileExists(name)) << name;
  // The same names in another folder, and names of no data, are free.
  for (const std::string name : {"sub/HOOPLAN.DAT", "sub/ROUND4.DAT", "ROUND1.TMP", "BKT"}) {
    console::UseMemoryScreen();
    // Only one answer is queued: a refusal would ask again and find no keys.
    QueueDestination(name);
    OpenReport();
    CloseReport();
    EXPECT_TRUE(FileExists(name)) << name;
  }
}

TEST_F(ReportDestinationTest, EmptyNameIsStandardOutputAgainAndAgain) {
  testing::internal::CaptureStdout();
  for (const char* line : {"first report", "second report"}) {
    QueueDestination("");
    OpenReport();
    console::WriteLine(ReportFile, line);
    CloseReport();
  }
  // The second line arrives only if closing the first report left standard output usable.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "first report\r\nsecond report\r\n");
}

TEST_F(ReportDestinationTest, OpenWhileOpenAsksNothingAndCloseWhileClosedOnlyClearsTheFlag) {
  QueueDestination("report.txt");
  OpenReport();
  console::ClearScreen();
  // No second answer is queued, and the line written next still has to land in report.txt.
  OpenReport();
  EXPECT_EQ(console::ScreenLine(1), "");
  console::WriteLine(ReportFile, "one");
  CloseReport();
  CloseReport();
  EXPECT_FALSE(ReportOpen);
  EXPECT_EQ(ReadFile("report.txt"), "one\r\n");
}

}  // namespace
