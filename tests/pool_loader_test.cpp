#include <gtest/gtest.h>

#include <random>

#include "bracket/bracket.h"
#include "pool_analysis/analysis.h"
#include "pool_loader/pool.h"
#include "reports/reports.h"
#include "shell/shell.h"
#include "support.h"

using namespace testing_support;

namespace {

// A pool written with every reading rule in play: quoted and over-long names and picks, empty picks,
// picks that name no team, LF and CR LF line ends, and a Ctrl-Z with text behind it.
struct TrickyPool {
  std::mt19937 random{7};
  BracketRows season;

  std::string LineEnd() { return random() % 2 ? "\r\n" : "\n"; }

  std::string Pick(const std::string& team) {
    switch (random() % 8) {
      case 0:
        return "\"" + team + "\"";
      case 1:
        return "";
      case 2:
        return team + "                    and more";
      case 3:
        return "\"" + team;
      case 4:
        return "Nobody";
      default:
        return team;
    }
  }

  void Write(int lastRound, const std::string& weights, int players) {
    std::string field;
    for (int slot = 1; slot <= kFieldSize; ++slot) {
      // Every name of 19 characters but one, so that the cut of a quoted pick matters.
      const std::string name = slot == 7 ? "Q" : "Team " + std::to_string(slot) + std::string(12, '.');
      const std::string line = slot % 3 == 0 ? "\"" + name + "\"" : name;
      season[0][slot] = StripQuotes(CutTeamName(line));
      field += line + LineEnd();
    }
    WriteFile("FIELD.DAT", field);
    for (int round = 1; round <= kRounds; ++round) {
      std::string lines;
      for (int game = 1; game <= GamesInRound(round); ++game) {
        season[round][game] = season[round - 1][2 * game - static_cast<int>(random() % 2)];
        lines += season[round][game] + LineEnd();
      }
      if (round <= lastRound)
        WriteFile(RoundFileNames[round], lines);
    }
    WriteFile("WEIGHTS.DAT", weights);
    std::string picks;
    for (int player = 1; player <= players; ++player) {
      picks += (player % 4 == 0 ? "\"Player " : "Player ") + std::to_string(player) + " [" +
               std::to_string(100 + player) + "]" + (player % 5 == 0 ? std::string(300, 'x') : "") +
               LineEnd();
      BracketRows own = season;
      for (int round = 1; round <= kRounds; ++round) {
        for (int game = 1; game <= GamesInRound(round); ++game) {
          own[round][game] = own[round - 1][2 * game - static_cast<int>(random() % 2)];
          picks += Pick(own[round][game]) + LineEnd();
        }
      }
    }
    picks += "\x1aPlayer after the end\r\n";
    WriteFile("HOOPLAN.DAT", picks);
  }
};

class PoolLoaderTest : public PoolTest {};

TEST_F(PoolLoaderTest, TotalsEqualTheStandingsReportPlayerByPlayer) {
  const std::vector<std::string> weightSets = {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n",
                                               "-3\n\n  7 points\n0\n-1\n32767\n+2\n",
                                               "1\r\n1\r\n1\r\n1\r\n1\r\n\r\n"};
  for (int lastRound = 0; lastRound <= kRounds; ++lastRound) {
    for (const std::string& weights : weightSets) {
      SCOPED_TRACE("through round " + std::to_string(lastRound) + ", weights " + weights);
      TrickyPool tricky;
      tricky.Write(lastRound, weights, 40);
      StartUpWith({});
      LoadAllRounds();
      BuildStandings();
      ASSERT_TRUE(RunFlag);

      pool::Pool pool;
      ASSERT_FALSE(pool::LoadPool(pool));
      EXPECT_EQ(pool.lastRound, lastRound);
      ASSERT_EQ(pool::PlayerCount(pool), static_cast<std::size_t>(PlayerCount));
      analysis::Options options;
      options.simulations = 0;
      const analysis::Analysis analysis = analysis::AnalysePool(pool, options);
      ASSERT_EQ(analysis.standings.size(), pool::PlayerCount(pool));
      for (const analysis::PlayerResult& result : analysis.standings) {
        const StandingEntry& entry = StandingAt(result.number - 1);
        EXPECT_EQ(result.total, entry.Total) << "player " << result.number;
        EXPECT_EQ(QuotesStripped(pool::NameLine(pool, result.number - 1).substr(0, kStandingNameLength)),
                  StandingName(entry));
      }
      EmptyStandings();
    }
  }
}

}  // namespace
