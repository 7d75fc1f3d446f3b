// The standings and the all picks report on several threads give the very bytes, messages and ending of
// the reading of one record after another, wherever the picks file is cut.
#include <gtest/gtest.h>

#include "bracket/bracket.h"
#include "console/console.h"
#include "console/record_shares.h"
#include "pool_format/record.h"
#include "pools.h"
#include "reports/reports.h"
#include "session/session.h"
#include "support.h"

using namespace testing_support;

namespace {

constexpr char kEndOfText = console::kEndOfText;

// What a report run left behind.
struct Outcome {
  std::string report;
  std::vector<std::string> screen;
  bool runFlag = false;
  std::int32_t playerCount = 0;
};

// Players whose totals repeat, so that equal totals lie in different shares; some names and picks are
// longer than the fields that hold them.
std::string Players(int count) {
  std::string text;
  for (int player = 0; player < count; ++player) {
    std::vector<std::string> picks = PicksWithWrongFirstRound(player % 4 * 3);
    if (player % 7 == 3)
      picks[PickIndex(2, 5)] += " and a tail past the cut";
    const std::string name = player % 5 == 2 ? std::string(300, static_cast<char>('a' + player % 26))
                                             : "\"Player " + std::to_string(player) + "\"";
    text += CrLfLines(PlayerRecord(name, picks));
  }
  return text;
}

std::string BareLineFeeds(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Every other line ends in a bare line feed.
std::string MixedLineEnds(const std::string& text) {
  std::string mixed;
  bool bare = false;
  for (const char c : text) {
    if (c == '\r' && (bare = !bare))
      continue;
    mixed += c;
  }
  return mixed;
}

// The text with a Ctrl-Z put before the given line, and as many characters into it.
std::string EndMarkAt(const std::string& text, int line, std::size_t into) {
  std::size_t at = 0;
  for (int i = 0; i < line; ++i)
    at = text.find('\n', at) + 1;
  return text.substr(0, at + into) + kEndOfText + text.substr(at + into);
}

struct PicksFileCase {
  const char* what;
  std::string content;
};

void PrintTo(const PicksFileCase& picksFile, std::ostream* out) {
  *out << picksFile.what;
}

std::vector<PicksFileCase> TrickyPicksFiles() {
  const std::string players = Players(24);
  const std::size_t record = pool::kRecordLines;
  return {
      {"empty", ""},
      {"only_an_end_mark", std::string(1, kEndOfText) + players},
      {"whole_records", players},
      {"bare_line_feeds", BareLineFeeds(players)},
      {"mixed_line_ends", MixedLineEnds(players)},
      {"no_last_line_end", players.substr(0, players.size() - 2)},
      {"short_last_record", players + CrLfLines({"Short", "Team 01", "Team 04"})},
      {"empty_line_after_the_last_record", players + "\r\n"},
      {"end_mark_inside_a_pick_line", EndMarkAt(players, 10 * record + 30, 4)},
      {"end_mark_inside_a_name_line", EndMarkAt(players, 10 * record, 3)},
      {"end_mark_after_a_line_end_inside_a_record", EndMarkAt(players, 10 * record + 5, 0)},
      {"end_mark_right_after_a_record", EndMarkAt(players, 10 * record, 0)},
  };
}

class ParallelReportsTest : public PoolTest, public testing::WithParamInterface<PicksFileCase> {
 protected:
  void TearDown() override {
    console::Shares = saved_;
    PoolTest::TearDown();
  }

  Outcome Run(void (*report)()) {
    StartUpWith({});
    WriteSeasonThrough(2);
    WriteFile("WEIGHTS.DAT", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    WriteFile("HOOPLAN.DAT", GetParam().content);
    std::remove("out.txt");
    QueueDestination("out.txt");
    report();
    return {ReadFile("out.txt"), ScreenLines(), RunFlag, PlayerCount};
  }

  // The report on one thread, then on several with the file cut in pieces of every size in the table.
  void ExpectTheSameOnSeveralThreads(void (*report)()) {
    console::Shares = {};
    const Outcome single = Run(report);
    for (const std::uint64_t piece : {3, 61, 64, 65, 500, 1500, 4000, 100000}) {
      SCOPED_TRACE(testing::Message() << "pieces of " << piece << " characters");
      console::Shares = {1, piece, 4};
      const Outcome several = Run(report);
      EXPECT_EQ(several.report, single.report);
      EXPECT_EQ(several.screen, single.screen);
      EXPECT_EQ(several.runFlag, single.runFlag);
      EXPECT_EQ(several.playerCount, single.playerCount);
    }
  }

  const console::ShareSettings saved_ = console::Shares;
};

TEST_P(ParallelReportsTest, StandingsAreTheSame) {
  ExpectTheSameOnSeveralThreads(ShowStandings);
}

TEST_P(ParallelReportsTest, AllPicksAreTheSame) {
  ExpectTheSameOnSeveralThreads(ReportAllPicks);
}

INSTANTIATE_TEST_SUITE_P(PicksFiles, ParallelReportsTest, testing::ValuesIn(TrickyPicksFiles()),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
