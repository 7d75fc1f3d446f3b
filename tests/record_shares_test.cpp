#include "console/record_shares.h"

#include <gtest/gtest.h>

#include <random>

#include "console/console.h"
#include "support.h"

using namespace testing_support;

namespace {

constexpr std::size_t kRecordLines = 3;

// Every cut of the file in tiny pieces on several threads.
class RecordSharesTest : public PoolTest {
 protected:
  void TearDown() override {
    console::Shares = saved_;
    PoolTest::TearDown();
  }
  const console::ShareSettings saved_ = console::Shares;
};

std::vector<std::string> ReadAllLines(console::TextReader& reader) {
  std::vector<std::string> lines;
  while (!console::AtEndOfText(reader))
    lines.emplace_back(console::ReadTextLine(reader, console::kLongestTypedLine));
  return lines;
}

// The files of the table: long and empty lines, CR LF and bare LF, a Ctrl-Z inside a line, inside a
// record and right after a line end, no line end at the end.
std::vector<std::string> TrickyFiles() {
  std::mt19937 random(11);
  std::string mixed;
  for (int line = 0; line < 400; ++line) {
    const std::size_t length = random() % 5 == 0 ? random() % 300 : random() % 12;
    mixed += std::string(length, static_cast<char>('a' + line % 26)) + (random() % 3 ? "\r\n" : "\n");
  }
  return {"",
          "\n",
          "\x1a\r\nafter\r\n",
          "one\r\ntwo\r\nthree\r\nfour\r\nfive",
          mixed,
          mixed + "tail without a line end",
          mixed.substr(0, 1000) + "in a li\x1ane\r\n" + mixed,
          mixed.substr(0, mixed.find('\n', 1500) + 1) + "\x1a" + mixed,
          std::string(2000, 'x') + "\r\n" + mixed};
}

// The shares of the file, for each size of piece, read one after another must give the lines of the whole
// file, and each share but the last must hold whole records.
void ExpectSharesReadAsTheWhole(const std::string& content, std::initializer_list<std::uint64_t> pieces) {
  {
    WriteFile("T.DAT", content);
    console::TextReader whole;
    int error = 0;
    ASSERT_TRUE(console::OpenTextFile(whole, "T.DAT", error));
    const std::vector<std::string> expected = ReadAllLines(whole);
    for (const std::uint64_t piece : pieces) {
      console::Shares = {1, piece, 4};
      const std::vector<console::RecordShare> shares =
          console::SplitIntoShares(whole, kRecordLines, console::ThreadsForFile(whole));
      std::vector<std::string> lines;
      for (std::size_t i = 0; i < shares.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "piece " << piece << ", share " << i);
        EXPECT_EQ(shares[i].firstRecord * kRecordLines, lines.size());
        EXPECT_EQ(shares[i].end, i + 1 < shares.size() ? shares[i + 1].begin : content.size());
        console::TextReader reader;
        ASSERT_TRUE(console::OpenShare(reader, "T.DAT", shares[i], error));
        const std::vector<std::string> share = ReadAllLines(reader);
        EXPECT_FALSE(share.empty());
        if (i + 1 < shares.size()) {
          EXPECT_EQ(share.size() % kRecordLines, 0u);
        }
        lines.insert(lines.end(), share.begin(), share.end());
        console::CloseTextFile(reader);
      }
      EXPECT_EQ(lines, expected) << "piece " << piece;
      if (piece == 1 && content.size() > 100) {
        EXPECT_GT(shares.size(), 10u);
      }
    }
    console::CloseTextFile(whole);
  }
}

TEST_F(RecordSharesTest, SharesReadTogetherAsTheWholeFileAndStartAtRecords) {
  for (const std::string& content : TrickyFiles())
    ExpectSharesReadAsTheWhole(content, {1, 2, 7, 64, 500, 100000});
}

// Pieces of megabytes are counted a block of the reading at a time: the first line feeds of a piece, the
// rest of its line feeds and the Ctrl-Z lie in later blocks than the first.
TEST_F(RecordSharesTest, PiecesOfManyBlocksAreCountedWhole) {
  // With as many short lines, the second piece's first record starts several blocks into it.
  const std::string shortLines = CrLfLines(std::vector<std::string>(99999, "line"));
  const std::string longLine(600000, 'x');
  std::string longLines = CrLfLines(std::vector<std::string>(10, longLine));
  const std::string cutLongLines = longLines.substr(0, 3000000) + "\x1a" + longLines.substr(3000000);
  for (const std::string& content : {shortLines + longLines + shortLines, shortLines + cutLongLines,
                                     shortLines + longLines + shortLines + "\x1a" + shortLines})
    ExpectSharesReadAsTheWhole(content, {(std::uint64_t{5} << 19), (std::uint64_t{1} << 20) + 7});
}

TEST_F(RecordSharesTest, ASmallFileStartsNoThread) {
  WriteFile("T.DAT", std::string(1000, '\n'));
  console::TextReader reader;
  int error = 0;
  ASSERT_TRUE(console::OpenTextFile(reader, "T.DAT", error));
  console::Shares = {};
  EXPECT_EQ(console::ThreadsForFile(reader), 1u);
  console::Shares = {100, 100, 4};
  EXPECT_EQ(console::ThreadsForFile(reader), 4u);
  console::Shares = {300, 100, 4};
  EXPECT_EQ(console::ThreadsForFile(reader), 3u);
  console::CloseTextFile(reader);
}

}  // namespace
