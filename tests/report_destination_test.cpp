#include <gtest/gtest.h>

#include "console/console.h"
#include "report_pools.h"
#include "reports/reports.h"
#include "shell/shell.h"
#include "support.h"

using namespace testing_support;

namespace {

class ReportDestinationTest : public PoolTest {};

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
  EXPECT_EQ(console::ScreenLine(9), "  Unable to open file folder due to error 21");
  EXPECT_TRUE(FileExists("report.txt"));
}

TEST_F(ReportDestinationTest, EmptyNameIsStandardOutputAgainAndAgain) {
  testing::internal::CaptureStdout();
  for (const char* line : {"first report", "second report"}) {
    QueueDestination("");
    OpenReport();
    console::WriteLine(ReportFile, line);
    CloseReport();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "first report\r\nsecond report\r\n");
}

TEST_F(ReportDestinationTest, OpenWhileOpenAsksNothingAndCloseWhileClosedOnlyClearsTheFlag) {
  QueueDestination("report.txt");
  OpenReport();
  console::ClearScreen();
  OpenReport();
  EXPECT_EQ(console::ScreenLine(1), "");
  console::WriteLine(ReportFile, "one");
  CloseReport();
  CloseReport();
  EXPECT_FALSE(ReportOpen);
  EXPECT_EQ(ReadFile("report.txt"), "one\r\n");
}

}  // namespace
