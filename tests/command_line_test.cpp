/*
 * Checks how the program's arguments set DebugFlag and RunFlag and what the start-up writes on the
 * screen. StartUpWith runs the start-up with the given arguments; one test goes on to
 * LoadAllRounds to see an invalid argument keep the rounds from loading.
 */
#include <gtest/gtest.h>

#include "bracket/bracket.h"
#include "console/console.h"
#include "pools.h"
#include "session/session.h"
#include "support.h"

using namespace testing_support;

namespace {

class CommandLineTest : public PoolTest {};

TEST_F(CommandLineTest, DebugSwitchInAnyCaseWithOrWithoutTrailingCharacters) {
  // Only the start of an argument is compared, without regard to case, so "/debug=1" counts as
  // "/debug".
  for (const char* argument : {"/debug", "/DEBUG", "/DeBuG", "/DEBUGxyz", "/debug=1"}) {
    StartUpWith({argument});
    EXPECT_TRUE(DebugFlag) << argument;
    EXPECT_TRUE(RunFlag) << argument;
    EXPECT_EQ(console::ScreenLine(1), "  Debug is TRUE") << argument;
    EXPECT_EQ(console::ScreenLine(2), "  Executing " + console::ProgramPath()) << argument;
  }
}

TEST_F(CommandLineTest, InvalidArgumentsAreEachReportedAsTyped) {
  // In "x/DEBUG" the switch does not come first, so it is invalid. An invalid argument does not
  // end the scan: "/debug" after it still works and "Two words" is still reported.
  StartUpWith({"-x", "x/DEBUG", "/debug", "Two words"});
  EXPECT_FALSE(RunFlag);
  EXPECT_TRUE(DebugFlag);
  EXPECT_EQ(ScreenLines(1, 4),
            (std::vector<std::string>{"  Invalid parameter: \"-x\"", "  Invalid parameter: \"x/DEBUG\"",
                                      "  Invalid parameter: \"Two words\"", "  Debug is TRUE"}));
}

TEST_F(CommandLineTest, InvalidArgumentGivesTheMissingFileNoticeWithoutOpeningAnyFile) {
  // The field file is there, so the notice below can come only from the argument.
  WriteTestField();
  StartUpWith({"bogus"});
  console::QueueKeys("k");
  LoadAllRounds();
  // -1 means that not even the field, round 0, was loaded.
  EXPECT_EQ(LastRound, -1);
  EXPECT_EQ(ScreenLines(1, 9), (std::vector<std::string>{
                                   "  Invalid parameter: \"bogus\"",
                                   "HOOPLAN is missing a critical file that came with",
                                   "the program - please check your distribution again.",
                                   "Also, HOOPLAN must run from the same directory where",
                                   "all its data files are.",
                                   "",
                                   "  Hit any key to continue ...",
                                   "",
                                   "",
                               }));
  EXPECT_FALSE(console::KeysLeft());
}

TEST_F(CommandLineTest, NoArgumentsLeaveDebugOffAndTheScreenEmpty) {
  StartUpWith({});
  EXPECT_FALSE(DebugFlag);
  EXPECT_TRUE(RunFlag);
  EXPECT_EQ(LastRound, -1);
  // The index is the round's number, with the field of teams as 0.
  EXPECT_EQ(RoundFileNames[0], "FIELD.DAT");
  EXPECT_EQ(RoundFileNames[6], "ROUND6.DAT");
  EXPECT_EQ(console::ScreenLine(1), "");
}

}  // namespace
