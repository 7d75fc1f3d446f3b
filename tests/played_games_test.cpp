// Games of the next round already played count as decided: the figures of a round in progress are those
// of the round's results file once the games left are played, whichever way they go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "pool_analysis/analysis.h"
#include "pool_analysis/scenario.h"
#include "pool_loader/pool.h"
#include "pools.h"

namespace {

using analysis::Status;
using namespace testing_support;

std::vector<analysis::PlayerResult> InFileOrder(const analysis::Analysis& analysis) {
  std::vector<analysis::PlayerResult> results(analysis.standings.size());
  for (const auto& result : analysis.standings)
    results[result.number - 1] = result;
  return results;
}

struct Stage {
  int lastRound;
  analysis::Method method;
  std::uint64_t outcomes;  // counted one by one, 0 unless counted
};

// With every game of the next round played but its first and last, the chance is the mean of the four
// ways those two go with the round entered whole, each team's chance in either game the mean of two (with
// ratings, each way weighed by its chance); the can-win status and the maximum possible are those of the
// best way; the points are those of the round's games played. The games of the round after whose two
// teams have won played games are next games too, each team's chance there that of the pool with that
// team chosen as its winner.
TEST(PlayedGamesTest, ARoundInProgressIsTheMeanOfTheWaysItEnds) {
  std::mt19937_64 random(41);
  const Winners season = BracketOf(random());
  std::vector<Winners> brackets;
  for (int p = 0; p < 30; ++p) {
    brackets.push_back(BracketOf(random()));
    if (p % 5 == 4)
      brackets.back() = brackets[p - 1];
  }
  const std::array<std::int16_t, pool::kRounds> weights{1, 2, 3, 4, 5, 6};
  std::array<double, pool::kTeams> ratings;
  for (double& rating : ratings)
    rating = 1300 + static_cast<double>(random() % 700);
  for (const auto& [stage, rated] :
       {std::pair{Stage{3, analysis::Method::kExact, 0}, false},
        std::pair{Stage{3, analysis::Method::kExact, 0}, true},
        std::pair{Stage{1, analysis::Method::kExact, std::uint64_t{1} << 17}, false},
        std::pair{Stage{1, analysis::Method::kExact, std::uint64_t{1} << 17}, true}}) {
    SCOPED_TRACE(rated ? "rated" : "coin");
    analysis::Options options;
    if (rated)
      options.ratings = ratings;
    const int round = stage.lastRound + 1;
    const int games = pool::GamesInRound(round);
    pool::Pool inProgress = MakePool(stage.lastRound, weights, season, brackets);
    inProgress.played.assign(games, pool::kNotPlayed);
    for (int game = 2; game < games; ++game)
      inProgress.played[game - 1] = season[pool::GameIndex(round, game)];
    const analysis::Analysis analysed = analysis::AnalysePool(inProgress, options);
    EXPECT_EQ(analysed.method, stage.method) << round;
    EXPECT_EQ(analysed.outcomes, stage.outcomes) << round;
    // The games of the round after fed by two played games: all but its first and last.
    const int later = games / 2 - 2;
    ASSERT_EQ(analysed.nextGames.size(), static_cast<std::size_t>(2 + later)) << round;
    EXPECT_EQ(analysed.nextGames[0].game, 1);
    EXPECT_EQ(analysed.nextGames[1].game, games);
    std::vector<std::array<std::vector<analysis::PlayerResult>, 2>> chosenWays;
    for (int k = 0; k < later; ++k) {
      const analysis::NextGame& next = analysed.nextGames[2 + static_cast<std::size_t>(k)];
      EXPECT_EQ(next.round, round + 1);
      EXPECT_EQ(next.game, k + 2);
      const auto [first, second] = pool::FeederSlots(next.game);
      EXPECT_EQ(next.teams[0], season[pool::GameIndex(round, first)]);
      EXPECT_EQ(next.teams[1], season[pool::GameIndex(round, second)]);
      chosenWays.emplace_back();
      for (int side = 0; side < 2; ++side)
        chosenWays.back()[side] = InFileOrder(analysis::AnalysePool(
            inProgress, options, {analysis::ChosenWinner{round + 1, next.game, next.teams[side]}}));
    }
    const auto partial = InFileOrder(analysed);
    // ways[2 * a + b]: the first game to side a, the last to side b.
    std::vector<std::vector<analysis::PlayerResult>> ways;
    std::vector<Winners> wayWinners;
    // sideChance[k][side]: the chance of either side in the first (k 0) and the last game left.
    std::array<std::array<double, 2>, 2> sideChance;
    for (int k = 0; k < 2; ++k) {
      const auto teams = Teams(season, pool::GameIndex(round, k == 0 ? 1 : games));
      const double first =
          rated ? 1 / (1 + std::pow(10.0, (ratings[teams[1]] - ratings[teams[0]]) / 400)) : 0.5;
      sideChance[k] = {first, 1 - first};
    }
    for (int way = 0; way < 4; ++way) {
      Winners whole = season;
      for (const auto& [game, side] : {std::pair{1, way >> 1}, std::pair{games, way & 1}}) {
        const int index = pool::GameIndex(round, game);
        whole[index] = Teams(season, index)[side];
      }
      wayWinners.push_back(whole);
      ways.push_back(InFileOrder(analysis::AnalysePool(MakePool(round, weights, whole, brackets), options)));
    }
    const auto wayChance = [&](int way) { return sideChance[0][way >> 1] * sideChance[1][way & 1]; };
    std::vector<std::uint32_t> rowOf(brackets.size(), UINT32_MAX);
    for (std::size_t row = 0; row < analysed.ifWinsPlayers.size(); ++row)
      rowOf[analysed.ifWinsPlayers[row]] = static_cast<std::uint32_t>(row);
    ASSERT_EQ(analysed.ifWins.size(), 1u);
    for (std::size_t p = 0; p < brackets.size(); ++p) {
      double mean = 0;
      bool canWin = false;
      std::int32_t maximum = 0;
      for (int way = 0; way < 4; ++way) {
        mean += *ways[way][p].chance * wayChance(way);
        canWin = canWin || ways[way][p].status == Status::kCanStillWin;
        maximum = std::max(maximum, ways[way][p].maxPossible);
      }
      EXPECT_NEAR(*partial[p].chance, mean, 1e-12) << round << " " << p;
      EXPECT_EQ(partial[p].status, canWin ? Status::kCanStillWin : Status::kEliminated) << round << " " << p;
      EXPECT_EQ(partial[p].maxPossible, maximum) << round << " " << p;
      std::int32_t unplayed = 0;
      int unplayedCorrect = 0;
      for (const int game : {1, games}) {
        const int index = pool::GameIndex(round, game);
        if (brackets[p][index] == wayWinners[0][index]) {
          unplayed += weights[round - 1];
          ++unplayedCorrect;
        }
      }
      EXPECT_EQ(partial[p].total, ways[0][p].total - unplayed) << round << " " << p;
      EXPECT_EQ(partial[p].correct, ways[0][p].correct - unplayedCorrect) << round << " " << p;
      // The winning outcome names no loser of a played game.
      if (partial[p].winsIf) {
        for (const std::uint8_t team : {partial[p].winsIf->champion, partial[p].winsIf->runnerUp}) {
          const std::uint8_t winner = inProgress.played[team >> round];
          EXPECT_TRUE(winner == pool::kNotPlayed || winner == team) << round << " " << p;
        }
      }
      ASSERT_EQ(rowOf[p] != UINT32_MAX, *partial[p].chance > 0) << round << " " << p;
      if (rowOf[p] == UINT32_MAX)
        continue;
      const analysis::IfWin* row = analysed.ifWins[0].data() + rowOf[p] * analysed.nextGames.size() * 2;
      for (int side = 0; side < 2; ++side) {
        EXPECT_NEAR(
            row[side].chance,
            *ways[2 * side][p].chance * sideChance[1][0] + *ways[2 * side + 1][p].chance * sideChance[1][1],
            1e-12);
        EXPECT_NEAR(row[2 + side].chance,
                    *ways[side][p].chance * sideChance[0][0] + *ways[2 + side][p].chance * sideChance[0][1],
                    1e-12);
        for (int k = 0; k < later; ++k)
          EXPECT_NEAR(row[(2 + k) * 2 + side].chance,
                      *chosenWays[static_cast<std::size_t>(k)][side][p].chance, 1e-12)
              << round << " " << p << " " << k;
      }
    }
  }
}

// In round 1 the chances are simulated and the search settles what it can: every status it shows holds
// for one of the ways the two games left end (can still win) or for all of them (eliminated).
TEST(PlayedGamesTest, StatusesOfTheFirstRoundInProgressHoldForTheWaysItEnds) {
  std::mt19937_64 random(43);
  const Winners season = BracketOf(random());
  std::vector<Winners> brackets;
  for (int p = 0; p < 40; ++p)
    brackets.push_back(BracketOf(random()));
  const std::array<std::int16_t, pool::kRounds> weights{1, 2, 4, 8, 16, 32};
  const int games = pool::GamesInRound(1);
  pool::Pool inProgress = MakePool(0, weights, season, brackets);
  inProgress.played.assign(games, pool::kNotPlayed);
  for (int game = 2; game < games; ++game)
    inProgress.played[game - 1] = season[pool::GameIndex(1, game)];
  const analysis::Analysis analysed = analysis::AnalysePool(inProgress, {});
  EXPECT_EQ(analysed.method, analysis::Method::kSimulation);
  const auto partial = InFileOrder(analysed);
  // The ways are settled by the search too, whose statuses are proven: the count of every outcome would
  // take minutes here.
  analysis::Options searched;
  searched.countOutcomes = false;
  std::vector<std::vector<analysis::PlayerResult>> ways;
  for (int way = 0; way < 4; ++way) {
    Winners whole = season;
    whole[0] = Teams(season, 0)[way >> 1];
    whole[games - 1] = Teams(season, games - 1)[way & 1];
    ways.push_back(InFileOrder(analysis::AnalysePool(MakePool(1, weights, whole, brackets), searched)));
  }
  for (std::size_t p = 0; p < brackets.size(); ++p) {
    const auto is = [&](Status status) {
      return [&, status](const auto& way) { return way[p].status == status; };
    };
    if (partial[p].status == Status::kCanStillWin) {
      EXPECT_FALSE(std::all_of(ways.begin(), ways.end(), is(Status::kEliminated))) << p;
    } else if (partial[p].status == Status::kEliminated) {
      EXPECT_TRUE(std::none_of(ways.begin(), ways.end(), is(Status::kCanStillWin))) << p;
    }
  }
}

}  // namespace
