#include <gtest/gtest.h>

#include "console/console.h"
#include "picks/picks.h"
#include "shell/shell.h"
#include "support.h"

using namespace testing_support;

namespace {

class ExchangeFileNameTest : public PoolTest {};

TEST_F(ExchangeFileNameTest, TakesTheFirstEightAsciiLettersUpperCased) {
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
    console::UseMemoryScreen();
    PlayerName = c.nameLine;
    console::QueueKeys("x");
    EXPECT_EQ(ExchangeFileName(), c.fileName);
    EXPECT_EQ(ScreenLines(1, 5), (std::vector<std::string>{"  Creating BKT file " + c.fileName, "",
                                                           "  Hit any key to continue ...", "", ""}));
    EXPECT_FALSE(console::KeysLeft());
  }
}

}  // namespace
