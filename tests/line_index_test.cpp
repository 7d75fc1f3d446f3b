#include <gtest/gtest.h>

#include <random>

#include "console/console.h"
#include "support.h"

using namespace testing_support;

namespace {

class LineIndexTest : public PoolTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    console::UseWideInstructions(GetParam());
  }
  void TearDown() override {
    console::UseWideInstructions(true);
    PoolTest::TearDown();
  }
};

// Lines of every length from empty to longer than any field, with and without the CR, in a file of
// several blocks; the reader must give what a plain split of the text gives.
TEST_P(LineIndexTest, MixedLinesReadAsAPlainSplitWouldGiveThem) {
  std::mt19937 random(7);
  std::string content;
  std::vector<std::string> expected;
  while (content.size() < 900000) {
    const std::size_t length = random() % 4 == 0 ? random() % 400 : random() % 24;
    std::string line;
    for (std::size_t i = 0; i < length; ++i)
      line += static_cast<char>('a' + random() % 26);
    const bool crlf = random() % 8 != 0;
    content += line + (crlf ? "\r\n" : "\n");
    expected.push_back(line);
  }
  // The end-of-text mark in the middle of a line, far beyond the first block.
  const std::string cutLine = "cut here";
  content += cutLine.substr(0, 3) + '\x1a' + cutLine.substr(3) + "\r\nnever read\r\n";
  expected.push_back(cutLine.substr(0, 3));
  WriteFile("T.DAT", content);

  for (const std::size_t maxLength : {std::size_t{19}, std::size_t{255}}) {
    console::TextReader reader;
    int error = 0;
    ASSERT_TRUE(console::OpenTextFile(reader, "T.DAT", error));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_FALSE(console::AtEndOfText(reader)) << i;
      ASSERT_EQ(console::ReadTextLine(reader, maxLength), expected[i].substr(0, maxLength)) << i;
    }
    EXPECT_TRUE(console::AtEndOfText(reader));
    EXPECT_EQ(console::ReadTextLine(reader, maxLength), "");
    console::CloseTextFile(reader);
  }

  // The same lines taken a run at a time wherever a run lies whole in a block, one at a time elsewhere.
  for (const std::size_t run : {std::size_t{1}, std::size_t{5}, std::size_t{63}}) {
    console::TextReader reader;
    int error = 0;
    ASSERT_TRUE(console::OpenTextFile(reader, "T.DAT", error));
    std::size_t wholeRuns = 0;
    for (std::size_t i = 0; i < expected.size();) {
      console::WholeLines lines;
      if (i + run <= expected.size() && console::ReadWholeLines(reader, run, lines)) {
        for (std::size_t k = 0; k < run; ++k, ++i)
          ASSERT_EQ(lines.Line(k, 255), expected[i].substr(0, 255)) << i;
        ++wholeRuns;
      } else {
        ASSERT_EQ(console::ReadTextLine(reader, 255), expected[i].substr(0, 255)) << i;
        ++i;
      }
    }
    EXPECT_TRUE(console::AtEndOfText(reader));
    EXPECT_GT(wholeRuns, 0u);
    console::WholeLines lines;
    EXPECT_FALSE(console::ReadWholeLines(reader, 1, lines));
    console::CloseTextFile(reader);
  }
}

INSTANTIATE_TEST_SUITE_P(Instructions, LineIndexTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Wide" : "EveryProcessor"; });

}  // namespace
