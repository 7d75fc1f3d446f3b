/*
 * Runs the main menu on queued keys and compares the screen it leaves with the expected text, row
 * by row. A test sets LastRound, queues its keys, calls MainMenu once and then reads the shared
 * console and session state, so the keys must be queued before the call. The expected screen is
 * put together from the fixed top, an optional results line and the menu body.
 */
#include <gtest/gtest.h>

#include "bracket/bracket.h"
#include "console/console.h"
#include "session/session.h"
#include "shell/shell.h"
#include "support.h"

using namespace testing_support;

namespace {

class MainMenuTest : public PoolTest {};

const std::vector<std::string> kMenuTop = {
    "",
    "  HOOPLAN for DOS - version 92-01",
    "",
};

std::vector<std::string> MenuBody(bool withRoundLine, int nextRound) {
  std::vector<std::string> body = {
      "",
      "  Choose an option or hit escape key to exit:",
      "",
      "  POOL MANAGEMENT:                   REPORTS:",
      "",
      "  W) Modify weights                  G) Report Game Results",
      "  I) Add a player interactively      P) Report Pool Results",
      "  F) Add players from BKT files      A) Report All Picks",
      "         in current directory",
  };
  // After round 6 there is no next round, so the caller passes false and nextRound goes unused.
  if (withRoundLine)
    body.push_back("  R) Enter the results for round " + std::to_string(nextRound));
  for (const char* line : {"", "  PLAYER OPTIONS:", "", "  C) Create a .BKT file of your picks", ""}) {
    body.emplace_back(line);
  }
  return body;
}

// The comparison covers the whole screen, so the rows below the text are expected to be empty.
std::vector<std::string> Padded(std::vector<std::string> lines) {
  lines.resize(console::kScreenRows);
  return lines;
}

TEST_F(MainMenuTest, ShowsRoundOneWithoutResultsLine) {
  LastRound = 0;
  console::QueueKeys("\x1b");
  MainMenu();
  auto expected = kMenuTop;
  for (auto& line : MenuBody(true, 1))
    expected.push_back(line);
  EXPECT_EQ(ScreenLines(), Padded(expected));
  EXPECT_FALSE(RunFlag);
  // The 3 top lines, 9 fixed lines, the round line and 5 closing lines fill rows 1 to 18, leaving
  // the cursor on row 19.
  EXPECT_EQ(console::CursorRow(), 19);
}

TEST_F(MainMenuTest, ShowsResultsLineAndNextRound) {
  LastRound = 3;
  console::QueueKeys("\x1b");
  MainMenu();
  auto expected = kMenuTop;
  expected.push_back("  Results are in through round 3");
  for (auto& line : MenuBody(true, 4))
    expected.push_back(line);
  EXPECT_EQ(ScreenLines(), Padded(expected));
}

TEST_F(MainMenuTest, AfterRoundSixOffersNoResultsEntry) {
  LastRound = 6;
  // The r is refused because its entry is gone, and the space answers the prompt to continue.
  // Unlike escape, this leaves RunFlag true.
  console::QueueKeys("r ");
  MainMenu();
  auto expected = kMenuTop;
  expected.push_back("  Results are in through round 6");
  for (auto& line : MenuBody(false, 0))
    expected.push_back(line);
  expected.push_back("  Invalid option selected - choose a number or ESC to exit");
  expected.push_back("");
  expected.push_back("  Hit any key to continue ...");
  EXPECT_EQ(ScreenLines(), Padded(expected));
  EXPECT_TRUE(RunFlag);
  EXPECT_FALSE(console::KeysLeft());
}

}  // namespace
