#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cmath>
#include <optional>
#include <random>
#include <thread>

#include "pool_analysis/analysis.h"
#include "pool_analysis/lowest_top.h"
#include "pool_analysis/outcomes.h"
#include "pool_analysis/scenario.h"
#include "pool_format/tournament.h"
#include "pool_loader/pool.h"
#include "pools.h"

namespace {

using analysis::Status;
using namespace testing_support;

int RoundOf(int game) {
  int round = 1;
  while (round < pool::kRounds && game >= pool::GameIndex(round + 1, 1))
    ++round;
  return round;
}

// Every outcome of the undecided games, counted by hand: who comes first in how many, and the best final
// total each player reaches.
struct BruteForce {
  std::vector<double> chance;
  std::vector<bool> canWin;
  std::vector<std::int32_t> bestFinal;
  // Per player, the winner of each game that is the same in every outcome where the player comes first
  // (kNoShared where they differ or the player never does), and the lowest lead over each other player.
  std::vector<std::array<int, pool::kGames>> shared;
  std::vector<std::vector<std::int32_t>> lowestLead;
  std::vector<Winners> outcomes;
  std::vector<std::vector<std::int32_t>> finals;
};
constexpr int kNoShared = -1;
constexpr int kUnseen = -2;

BruteForce EveryOutcome(const pool::Pool& pool, const std::vector<analysis::ChosenWinner>& chosen = {}) {
  const std::size_t players = pool::NumberOfPlayers(pool);
  const int firstOpen = pool.lastRound == 0 ? 0 : pool::GameIndex(pool.lastRound + 1, 1);
  const int open = pool.lastRound == pool::kRounds ? 0 : pool::kGames - firstOpen;
  Winners decided{};
  for (int round = 1; round <= pool.lastRound; ++round) {
    for (int game = 0; game < pool::GamesInRound(round); ++game)
      decided[pool::GameIndex(round, game + 1)] = pool.winners[round - 1][game];
  }
  BruteForce result{
      std::vector<double>(players),
      std::vector<bool>(players),
      std::vector<std::int32_t>(players, std::numeric_limits<std::int32_t>::min()),
      {},
      std::vector<std::vector<std::int32_t>>(
          players, std::vector<std::int32_t>(players, std::numeric_limits<std::int32_t>::max())),
      {},
      {}};
  std::array<int, pool::kGames> unseen;
  unseen.fill(kUnseen);
  result.shared.assign(players, unseen);
  const std::uint64_t outcomes = std::uint64_t{1} << open;
  std::vector<std::int32_t> decidedPoints(players);
  for (std::size_t p = 0; p < players; ++p) {
    for (int game = 0; game < firstOpen; ++game) {
      if (pool.picks[game][p] == decided[game])
        decidedPoints[p] += pool.weights[RoundOf(game) - 1];
    }
  }
  std::vector<std::int32_t> finals(players);
  for (std::uint64_t outcome = 0; outcome < outcomes; ++outcome) {
    Winners winners = decided;
    for (int i = 0; i < open; ++i)
      winners[firstOpen + i] = Teams(winners, firstOpen + i)[(outcome >> i) & 1];
    // Under a scenario, the outcomes that have its winners only.
    if (std::any_of(chosen.begin(), chosen.end(), [&](const analysis::ChosenWinner& game) {
          return winners[pool::GameIndex(game.round, game.game)] != game.team;
        }))
      continue;
    for (std::size_t p = 0; p < players; ++p) {
      finals[p] = decidedPoints[p];
      for (int game = firstOpen; game < pool::kGames; ++game) {
        if (pool.picks[game][p] == winners[game])
          finals[p] += pool.weights[RoundOf(game) - 1];
      }
      result.bestFinal[p] = std::max(result.bestFinal[p], finals[p]);
    }
    const std::int32_t best = *std::max_element(finals.begin(), finals.end());
    const auto first = static_cast<double>(std::count(finals.begin(), finals.end(), best));
    for (std::size_t p = 0; p < players; ++p) {
      for (std::size_t q = 0; q < players; ++q)
        result.lowestLead[p][q] = std::min(result.lowestLead[p][q], finals[p] - finals[q]);
      if (finals[p] == best) {
        result.canWin[p] = true;
        result.chance[p] += 1.0 / first / static_cast<double>(outcomes >> chosen.size());
        for (int game = firstOpen; game < pool::kGames; ++game) {
          int& shared = result.shared[p][game];
          shared = shared == kUnseen || shared == winners[game] ? winners[game] : kNoShared;
        }
      }
    }
    result.outcomes.push_back(winners);
    result.finals.push_back(finals);
  }
  return result;
}

std::vector<analysis::PlayerResult> InFileOrder(const analysis::Analysis& analysis) {
  std::vector<analysis::PlayerResult> results(analysis.standings.size());
  for (const auto& result : analysis.standings)
    results[result.number - 1] = result;
  return results;
}

// The path of a player who can still win is an outcome where the player comes first, with every game
// marked shared that is the same in all such outcomes and no other; a rival named ahead of an eliminated
// player is ahead in every outcome.
void CheckPathAndRival(const pool::Pool& pool, const analysis::Analysis& analysed, const BruteForce& truth,
                       std::size_t p) {
  const auto path = std::find_if(analysed.paths.begin(), analysed.paths.end(),
                                 [&](const analysis::Path& path) { return path.player == p; });
  ASSERT_EQ(path != analysed.paths.end(), truth.canWin[p]) << p;
  const int firstOpen = pool::GameIndex(pool.lastRound + 1, 1);
  if (truth.canWin[p]) {
    const auto outcome = std::find(truth.outcomes.begin(), truth.outcomes.end(), path->winners);
    ASSERT_NE(outcome, truth.outcomes.end()) << p;
    const auto& finals = truth.finals[outcome - truth.outcomes.begin()];
    EXPECT_EQ(finals[p], *std::max_element(finals.begin(), finals.end())) << p;
    for (int game = firstOpen; game < pool::kGames; ++game)
      EXPECT_EQ((path->shared >> game & 1) == 1, truth.shared[p][game] >= 0) << p << " game " << game;
    return;
  }
  const analysis::Ahead ahead = analysed.aheadOf.at(p);
  if (ahead.by > 0) {
    EXPECT_GT(truth.lowestLead[ahead.by - 1][p], 0) << p;
  }
}

constexpr std::array<std::int16_t, pool::kRounds> kOneToSix = {1, 2, 3, 4, 5, 6};

TEST(PoolAnalysisTest, AnUnderdogWhoMustGoAllTheWay) {
  // After round 3 the eight teams left are 0, 8, ..., 56 (the favourites). Ann has the favourites'
  // bracket; Ben is 14 points behind but picked team 56, whose three games are worth 15.
  const Winners season = BracketOf(kFavourites);
  Winners ben = season;
  for (int game = 0; game < 14; ++game)
    ben[game] = static_cast<std::uint8_t>(2 * game + 1);
  for (const int game : {pool::GameIndex(4, 4), pool::GameIndex(5, 2), pool::GameIndex(6, 1)})
    ben[game] = 56;
  const Winners cid = BracketOf(~std::uint64_t{0});  // everything wrong
  const pool::Pool pool = MakePool(3, kOneToSix, season, {season, ben, cid});
  const auto results = InFileOrder(analysis::AnalysePool(pool, {}));
  const BruteForce truth = EveryOutcome(pool);
  EXPECT_EQ(results[1].status, Status::kCanStillWin);
  ASSERT_TRUE(results[1].winsIf);
  EXPECT_EQ(results[1].winsIf->champion, 56);
  EXPECT_EQ(results[2].status, Status::kEliminated);
  // Ben wins exactly when 56 wins its three games: one outcome in eight, then alone.
  EXPECT_DOUBLE_EQ(*results[1].chance, 1.0 / 8);
  for (std::size_t p = 0; p < results.size(); ++p) {
    EXPECT_DOUBLE_EQ(*results[p].chance, truth.chance[p]) << p;
    EXPECT_EQ(results[p].maxPossible, truth.bestFinal[p]) << p;
    EXPECT_EQ(results[p].margin, 0);
  }
}

TEST(PoolAnalysisTest, TiesAtTheTopShareTheChance) {
  const Winners season = BracketOf(kFavourites);
  const Winners other = BracketOf(0x5555555555555555ull);
  const pool::Pool pool = MakePool(4, kOneToSix, season, {other, season, season, other});
  const auto results = InFileOrder(analysis::AnalysePool(pool, {}));
  const BruteForce truth = EveryOutcome(pool);
  for (std::size_t p = 0; p < results.size(); ++p) {
    EXPECT_EQ(results[p].status == Status::kCanStillWin, truth.canWin[p]) << p;
    EXPECT_DOUBLE_EQ(*results[p].chance, truth.chance[p]) << p;
  }
  EXPECT_DOUBLE_EQ(*results[1].chance, *results[2].chance);
  EXPECT_EQ(results[1].rank, 1u);
  EXPECT_EQ(results[2].rank, 1u);
}

TEST(PoolAnalysisTest, APoolThatIsOverHasItsChampions) {
  const Winners season = BracketOf(kFavourites);
  Winners close = season;
  close[5] = 11;
  const pool::Pool pool =
      MakePool(6, kOneToSix, season, {close, season, season}, {"A [140]", "B [150]", "C [139]"});
  const auto plain = analysis::AnalysePool(pool, {});
  EXPECT_EQ(plain.method, analysis::Method::kExact);
  ASSERT_EQ(plain.standings.size(), 3u);
  EXPECT_EQ(plain.standings[0].number, 2u);
  EXPECT_EQ(plain.standings[0].status, Status::kChampion);
  EXPECT_EQ(plain.standings[1].status, Status::kChampion);
  EXPECT_DOUBLE_EQ(*plain.standings[0].chance, 0.5);
  EXPECT_EQ(plain.standings[2].status, Status::kEliminated);
  EXPECT_DOUBLE_EQ(*plain.standings[2].chance, 0);

  analysis::Options options;
  options.finalTotal = 141;
  const auto tiebroken = analysis::AnalysePool(pool, options);
  EXPECT_EQ(tiebroken.standings[0].number, 3u);  // 139 is 2 away, 150 is 9
  EXPECT_EQ(tiebroken.standings[0].status, Status::kChampion);
  EXPECT_DOUBLE_EQ(*tiebroken.standings[0].chance, 1);
  EXPECT_EQ(tiebroken.standings[1].status, Status::kEliminated);
  EXPECT_EQ(tiebroken.standings[1].rank, 2u);
}

// Random brackets, some of them with picks that no consistent bracket holds, against every outcome.
TEST(PoolAnalysisTest, StatusChanceAndMaximumAgreeWithEveryOutcome) {
  std::mt19937_64 random(11);
  const std::vector<std::array<std::int16_t, pool::kRounds>> weightSets = {
      kOneToSix, {1, 1, 1, 1, 1, 1}, {1, 2, 4, 8, 16, 32}, {3, -2, 5, -1, 0, 7}};
  for (int lastRound = 2; lastRound <= 5; ++lastRound) {
    for (const auto& weights : weightSets) {
      // After round 2 every outcome is many: two sets of weights are enough there.
      if (lastRound == 2 && weights != weightSets[0] && weights != weightSets.back())
        continue;
      SCOPED_TRACE("after round " + std::to_string(lastRound) + ", weights " + std::to_string(weights[1]));
      const Winners season = BracketOf(random());
      std::vector<Winners> brackets;
      for (int p = 0; p < 40; ++p) {
        brackets.push_back(BracketOf(random()));
        // Copies of a leader's bracket with small changes make ties and near-misses likely.
        if (p % 4 == 1) {
          brackets.back() = brackets[p - 1];
          brackets.back()[random() % 32] ^= 1;
        }
        if (p % 10 == 3)
          brackets.back()[pool::kGames - 1] = static_cast<std::uint8_t>(random() % 64);
      }
      const pool::Pool pool = MakePool(lastRound, weights, season, brackets);
      const auto analysed = analysis::AnalysePool(pool, {});
      EXPECT_EQ(analysed.method, analysis::Method::kExact);
      const auto results = InFileOrder(analysed);
      const BruteForce truth = EveryOutcome(pool);
      double sum = 0;
      for (std::size_t p = 0; p < results.size(); ++p) {
        EXPECT_EQ(results[p].status, truth.canWin[p] ? Status::kCanStillWin : Status::kEliminated) << p;
        EXPECT_NEAR(*results[p].chance, truth.chance[p], 1e-12) << p;
        EXPECT_EQ(results[p].winsIf.has_value(), truth.canWin[p]) << p;
        sum += *results[p].chance;
        CheckPathAndRival(pool, analysed, truth, p);
        // The maximum possible is reached exactly by a consistent bracket when no weight is negative.
        const bool consistent = p % 10 != 3;
        if (weights[1] >= 0 && weights[3] >= 0 && consistent) {
          EXPECT_EQ(results[p].maxPossible, truth.bestFinal[p]) << p;
        } else {
          EXPECT_GE(results[p].maxPossible, truth.bestFinal[p]) << p;
        }
      }
      EXPECT_NEAR(sum, 1, 1e-9);
    }
  }
}

// The pool as the analyses see it, every player a candidate, with the results cleared.
struct Workbench {
  analysis::detail::Tournament tournament;
  analysis::detail::Candidates candidates;
  std::vector<analysis::PlayerResult> results;

  Workbench(const pool::Pool& pool, const std::vector<analysis::PlayerResult>& exact)
      : tournament(analysis::detail::DescribeTournament(pool)), results(exact) {
    candidates.results = &results;
    candidates.lastRound = pool.lastRound;
    for (std::size_t p = 0; p < results.size(); ++p) {
      candidates.players.push_back(static_cast<std::uint32_t>(p));
      results[p].status = Status::kOpen;
      results[p].winsIf.reset();
      results[p].chance.reset();
      results[p].margin = 0;
    }
  }
};

// Every outcome of the games neither decided nor given, walked in order with each game first to its first
// team, every player scored: the chance, and the champion and runner-up of the first outcome that each
// player comes first in (none for a player who never does).
struct PlainCount {
  std::vector<long double> chance;
  std::vector<std::optional<analysis::WinningOutcome>> winsIf;
};

PlainCount CountEveryOutcome(const pool::Pool& pool, const std::vector<analysis::detail::GivenGame>& given) {
  const std::size_t players = pool::NumberOfPlayers(pool);
  const int firstOpen = pool::GameIndex(pool.lastRound + 1, 1);
  Winners winners{};
  for (int round = 1; round <= pool.lastRound; ++round) {
    for (int game = 0; game < pool::GamesInRound(round); ++game)
      winners[pool::GameIndex(round, game + 1)] = pool.winners[round - 1][game];
  }
  std::vector<bool> open(pool::kGames, false);
  for (int game = firstOpen; game < pool::kGames; ++game)
    open[game] = true;
  for (const auto& game : given) {
    open[game.game] = false;
    winners[game.game] = game.winner;
  }
  std::vector<int> games;
  std::vector<std::int32_t> start(players);
  for (std::size_t p = 0; p < players; ++p) {
    for (int game = 0; game < pool::kGames; ++game) {
      if (!open[game] && pool.picks[game][p] == winners[game])
        start[p] += pool.weights[RoundOf(game) - 1];
    }
  }
  for (int game = firstOpen; game < pool::kGames; ++game) {
    if (open[game])
      games.push_back(game);
  }
  PlainCount count{std::vector<long double>(players),
                   std::vector<std::optional<analysis::WinningOutcome>>(players)};
  const long double outcomes = std::ldexp(1.0L, static_cast<int>(games.size()));
  // totals[level * players + p]: player p's total with the games before that level played.
  std::vector<std::int32_t> totals((games.size() + 1) * players);
  std::copy(start.begin(), start.end(), totals.begin());
  const auto walk = [&](const auto& self, std::size_t level) -> void {
    const std::int32_t* now = totals.data() + level * players;
    if (level == games.size()) {
      const std::int32_t best = *std::max_element(now, now + players);
      const auto first = static_cast<long double>(std::count(now, now + players, best));
      for (std::size_t p = 0; p < players; ++p) {
        if (now[p] != best)
          continue;
        count.chance[p] += 1 / first / outcomes;
        if (!count.winsIf[p])
          count.winsIf[p] = analysis::detail::WinningOutcomeOf(winners);
      }
      return;
    }
    const int game = games[level];
    for (const std::uint8_t team : Teams(winners, game)) {
      winners[game] = team;
      for (std::size_t p = 0; p < players; ++p)
        totals[(level + 1) * players + p] =
            now[p] + (pool.picks[game][p] == team ? pool.weights[RoundOf(game) - 1] : 0);
      self(self, level + 1);
    }
  };
  walk(walk, 0);
  return count;
}

// The season's winners of the first `count` games of round 2 onwards, given to the count.
std::vector<analysis::detail::GivenGame> GivenFromSeason(const Winners& season, int count) {
  std::vector<analysis::detail::GivenGame> given;
  for (int game = pool::GameIndex(2, 1); game < pool::GameIndex(2, 1) + count; ++game)
    given.push_back({game, season[game]});
  return given;
}

// The rows of what each next game does, one after another.
std::vector<analysis::IfWin> Rows(const analysis::detail::IfWinsRows& ifWins) {
  std::vector<analysis::IfWin> rows;
  for (const auto& piece : ifWins.pieces)
    rows.insert(rows.end(), piece.begin(), piece.end());
  return rows;
}

TEST(PoolAnalysisTest, TheCountAgreesWithAPlainCountOfEveryOutcome) {
  std::mt19937_64 random(17);
  const Winners season = BracketOf(random());
  // Ten random brackets and copies of some with one pick changed: ties at the top and near-misses.
  std::vector<Winners> mixed;
  for (int p = 0; p < 10; ++p) {
    mixed.push_back(BracketOf(random()));
    if (p % 3 == 1) {
      mixed.push_back(mixed[p - 1]);
      mixed.back()[pool::GameIndex(2, 1) + random() % 16] ^= 1;
    }
  }
  mixed.push_back(mixed[0]);
  // Fewer players for the most games, which the plain count takes longest over.
  const std::vector<Winners> few = {mixed[0], mixed[1], mixed[2], mixed[0]};
  // The favourites' bracket with the season's first round right. The underdog is 31 points behind, with
  // every game of round 1 wrong but the last, and takes its winner all the way: worth 62 points, but only
  // 30 without the final.
  Winners favourites = BracketOf(kFavourites);
  std::copy(season.begin(), season.begin() + pool::GamesInRound(1), favourites.begin());
  Winners underdog = favourites;
  for (int game = 0; game < pool::GamesInRound(1) - 1; ++game)
    underdog[game] ^= 1;
  const std::uint8_t longShot = season[pool::GamesInRound(1) - 1];
  for (int round = 2; round <= pool::kRounds; ++round)
    underdog[pool::GameIndex(round, pool::GamesInRound(round))] = longShot;
  const std::vector<Winners> mustGoAllTheWay = {favourites, underdog, BracketOf(~std::uint64_t{0})};
  struct Case {
    const char* what;
    std::array<std::int16_t, pool::kRounds> weights;
    const std::vector<Winners>* brackets;
    int undecided;
  };
  const std::vector<Case> cases = {
      {"ties at the top", kOneToSix, &mixed, 18},
      {"ties at the top, 24 games", {1, 1, 1, 1, 1, 1}, &few, 24},
      {"negative weights", {3, -2, 5, -1, 0, 7}, &mixed, 21},
      {"totals beyond 16 bits", {1000, 3000, 5000, 8000, 12000, 20000}, &mixed, 20},
      {"totals beyond 16 bits, negative", {-20000, 9000, -7000, 15000, -12000, 32000}, &mixed, 19},
      {"an underdog must win everything", {1, 2, 4, 8, 16, 32}, &mustGoAllTheWay, 22},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const pool::Pool pool = MakePool(1, test.weights, season, *test.brackets);
    const auto given = GivenFromSeason(season, pool::kGames - pool::GamesInRound(1) - test.undecided);
    analysis::Options scoresOnly;
    scoresOnly.simulations = 0;
    scoresOnly.countOutcomes = false;
    Workbench bench(pool, InFileOrder(analysis::AnalysePool(pool, scoresOnly)));
    analysis::detail::IfWinsRows ifWins;
    const std::uint64_t outcomes = analysis::detail::CountOutcomes(bench.tournament, pool, bench.candidates,
                                                                   given, bench.results, ifWins);
    EXPECT_EQ(outcomes, std::uint64_t{1} << test.undecided);
    const PlainCount truth = CountEveryOutcome(pool, given);
    double sum = 0;
    for (std::size_t p = 0; p < bench.results.size(); ++p) {
      const auto& result = bench.results[p];
      EXPECT_NEAR(*result.chance, static_cast<double>(truth.chance[p]), 1e-12) << p;
      EXPECT_EQ(result.status, truth.winsIf[p] ? Status::kCanStillWin : Status::kEliminated) << p;
      ASSERT_EQ(result.winsIf.has_value(), truth.winsIf[p].has_value()) << p;
      if (result.winsIf) {
        EXPECT_EQ(result.winsIf->champion, truth.winsIf[p]->champion) << p;
        EXPECT_EQ(result.winsIf->runnerUp, truth.winsIf[p]->runnerUp) << p;
      }
      EXPECT_EQ(result.margin, 0);
      sum += *result.chance;
    }
    EXPECT_NEAR(sum, 1, 1e-12);
    if (test.brackets == &mustGoAllTheWay) {
      // The underdog wins exactly when its team wins its five games left: one outcome in 32.
      EXPECT_DOUBLE_EQ(*bench.results[1].chance, 1.0 / 32);
      EXPECT_EQ(bench.results[1].winsIf->champion, longShot);
    }
  }
}

// A player's chance if a team wins a next game is the chance that the count finds with that game given.
TEST(PoolAnalysisTest, WhatEachNextGameDoesIsTheCountWithThatGameDecided) {
  std::mt19937_64 random(29);
  const Winners season = BracketOf(random());
  std::vector<Winners> brackets;
  for (int p = 0; p < 12; ++p) {
    brackets.push_back(BracketOf(random()));
    if (p % 4 == 3)
      brackets.back() = brackets[p - 1];
  }
  const pool::Pool pool = MakePool(1, {1, 2, 4, 8, 16, 32}, season, brackets);
  analysis::Options scoresOnly;
  scoresOnly.simulations = 0;
  scoresOnly.countOutcomes = false;
  const auto scored = InFileOrder(analysis::AnalysePool(pool, scoresOnly));
  // Ten games of round 2 given: 21 undecided, of which the next games are the other six of round 2 and
  // the five of round 3 that the given games feed.
  const auto given = GivenFromSeason(season, 10);
  Workbench bench(pool, scored);
  analysis::detail::IfWinsRows ifWins;
  analysis::detail::CountOutcomes(bench.tournament, pool, bench.candidates, given, bench.results, ifWins);
  constexpr std::size_t kNext = 11;
  ASSERT_EQ(ifWins.games.size(), kNext);
  EXPECT_EQ(ifWins.games.front(), pool::GameIndex(2, 11));
  EXPECT_EQ(ifWins.games.back(), pool::GameIndex(3, 5));
  const auto rows = Rows(ifWins);
  ASSERT_EQ(rows.size(), ifWins.players.size() * kNext * 2);
  for (std::size_t p = 0; p < bench.results.size(); ++p) {
    const bool hasRow = std::find(ifWins.players.begin(), ifWins.players.end(), p) != ifWins.players.end();
    EXPECT_EQ(hasRow, *bench.results[p].chance > 0) << p;
  }
  for (std::size_t k = 0; k < ifWins.games.size(); ++k) {
    const int game = ifWins.games[k];
    const auto teams = Teams(season, game);
    std::array<std::vector<double>, 2> chances;
    for (int side = 0; side < 2; ++side) {
      auto fixed = given;
      fixed.push_back({game, teams[side]});
      Workbench with(pool, scored);
      analysis::detail::IfWinsRows unused;
      analysis::detail::CountOutcomes(with.tournament, pool, with.candidates, fixed, with.results, unused);
      for (const auto& result : with.results)
        chances[side].push_back(*result.chance);
    }
    for (std::size_t row = 0; row < ifWins.players.size(); ++row) {
      const std::uint32_t p = ifWins.players[row];
      for (int side = 0; side < 2; ++side) {
        EXPECT_NEAR(rows[(row * kNext + k) * 2 + side].chance, chances[side][p], 1e-12) << p << " " << game;
        EXPECT_EQ(rows[(row * kNext + k) * 2 + side].margin, 0);
      }
      // Either team wins half the outcomes.
      EXPECT_NEAR((chances[0][p] + chances[1][p]) / 2, *bench.results[p].chance, 1e-12) << p;
    }
  }
}

// Processes that count together, as threads of one program: each deposits its bytes, and once all have,
// the first adds up every process's.
class SharedCount {
 public:
  explicit SharedCount(std::size_t processes)
      : bytes_(processes), met_(static_cast<std::ptrdiff_t>(processes)) {}

  struct Share : analysis::CountShare {
    SharedCount* count = nullptr;
    std::size_t place = 0;
    std::size_t Processes() const override { return count->bytes_.size(); }
    std::size_t Place() const override { return place; }
    void Combine(const std::vector<std::byte>& own, const Add& add) override {
      count->bytes_[place] = own;
      count->met_.arrive_and_wait();
      if (place != 0) {
        add(own);
        return;
      }
      for (const auto& bytes : count->bytes_)
        add(bytes);
    }
  };

 private:
  std::vector<std::vector<std::byte>> bytes_;
  std::barrier<> met_;
};

// The count shared among processes gives the first process the figures of the count alone, to the last
// bit, however the slices of the left half's outcomes fall.
TEST(PoolAnalysisTest, TheCountSharedAmongProcessesGivesTheFiguresOfTheCountAlone) {
  std::mt19937_64 random(31);
  const Winners season = BracketOf(random());
  std::vector<Winners> brackets;
  for (int p = 0; p < 24; ++p) {
    brackets.push_back(BracketOf(random()));
    if (p % 6 == 5)
      brackets.back() = brackets[p - 2];
  }
  struct Case {
    std::array<std::int16_t, pool::kRounds> weights;
    int undecided;
    std::size_t processes;
  };
  for (const Case& test : std::vector<Case>{{kOneToSix, 20, 2},
                                            {kOneToSix, 20, 7},
                                            {{1000, 3000, 5000, 8000, 12000, 20000}, 19, 3},
                                            {{3, -2, 5, -1, 0, 7}, 18, 4}}) {
    SCOPED_TRACE(test.processes);
    const pool::Pool pool = MakePool(1, test.weights, season, brackets);
    const auto given = GivenFromSeason(season, pool::kGames - pool::GamesInRound(1) - test.undecided);
    analysis::Options scoresOnly;
    scoresOnly.simulations = 0;
    scoresOnly.countOutcomes = false;
    const auto scored = InFileOrder(analysis::AnalysePool(pool, scoresOnly));
    Workbench alone(pool, scored);
    analysis::detail::IfWinsRows aloneIfWins;
    const std::uint64_t outcomes = analysis::detail::CountOutcomes(alone.tournament, pool, alone.candidates,
                                                                   given, alone.results, aloneIfWins);
    SharedCount count(test.processes);
    std::vector<SharedCount::Share> shares(test.processes);
    // Each bench points into itself: none is copied or moved.
    std::vector<Workbench> benches;
    benches.reserve(test.processes);
    for (std::size_t place = 0; place < test.processes; ++place)
      benches.emplace_back(pool, scored);
    std::vector<analysis::detail::IfWinsRows> ifWins(test.processes);
    std::vector<std::uint64_t> counted(test.processes);
    std::vector<std::thread> processes;
    for (std::size_t place = 0; place < test.processes; ++place) {
      shares[place].count = &count;
      shares[place].place = place;
      processes.emplace_back([&, place] {
        Workbench& bench = benches[place];
        counted[place] = analysis::detail::CountOutcomes(bench.tournament, pool, bench.candidates, given,
                                                         bench.results, ifWins[place], &shares[place]);
      });
    }
    for (std::thread& process : processes)
      process.join();
    EXPECT_EQ(counted[0], outcomes);
    EXPECT_EQ(ifWins[0].players, aloneIfWins.players);
    const auto rows = Rows(ifWins[0]);
    const auto aloneRows = Rows(aloneIfWins);
    ASSERT_EQ(rows.size(), aloneRows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(rows[i].chance, aloneRows[i].chance) << i;
    for (std::size_t p = 0; p < scored.size(); ++p) {
      const auto& result = benches[0].results[p];
      EXPECT_EQ(result.chance, alone.results[p].chance) << p;
      EXPECT_EQ(result.status, alone.results[p].status) << p;
      ASSERT_EQ(result.winsIf.has_value(), alone.results[p].winsIf.has_value()) << p;
      if (result.winsIf) {
        EXPECT_EQ(result.winsIf->champion, alone.results[p].winsIf->champion) << p;
        EXPECT_EQ(result.winsIf->runnerUp, alone.results[p].winsIf->runnerUp) << p;
      }
    }
  }
}

// From the end of round 2 the count and the walk of every outcome give the same figures.
TEST(PoolAnalysisTest, TheCountAgreesWithTheWalkOfEveryOutcome) {
  std::mt19937_64 random(23);
  for (const auto& weights : {kOneToSix, std::array<std::int16_t, pool::kRounds>{2, -3, 1, 4, -1, 5}}) {
    const Winners season = BracketOf(random());
    std::vector<Winners> brackets;
    for (int p = 0; p < 60; ++p) {
      brackets.push_back(BracketOf(random()));
      if (p % 5 == 2)
        brackets.back() = brackets[p - 1];
    }
    const pool::Pool pool = MakePool(2, weights, season, brackets);
    const auto exact = InFileOrder(analysis::AnalysePool(pool, {}));
    Workbench walked(pool, exact);
    analysis::detail::IfWinsRows walkedIfWins;
    analysis::detail::EnumerateOutcomes(walked.tournament, pool, walked.candidates, walked.results,
                                        walkedIfWins);
    Workbench counted(pool, exact);
    analysis::detail::IfWinsRows countedIfWins;
    EXPECT_EQ(analysis::detail::CountOutcomes(counted.tournament, pool, counted.candidates, {},
                                              counted.results, countedIfWins),
              std::uint64_t{1} << 15);
    // Both give what each game of round 3 does, for the same players.
    EXPECT_EQ(countedIfWins.games, walkedIfWins.games);
    EXPECT_EQ(countedIfWins.players, walkedIfWins.players);
    const auto countedRows = Rows(countedIfWins);
    const auto walkedRows = Rows(walkedIfWins);
    ASSERT_EQ(countedRows.size(), walkedRows.size());
    for (std::size_t i = 0; i < walkedRows.size(); ++i) {
      EXPECT_NEAR(countedRows[i].chance, walkedRows[i].chance, 1e-12) << i;
      EXPECT_EQ(walkedRows[i].margin, 0);
    }
    for (std::size_t p = 0; p < exact.size(); ++p) {
      EXPECT_NEAR(*counted.results[p].chance, *walked.results[p].chance, 1e-12) << p;
      EXPECT_EQ(counted.results[p].status, walked.results[p].status) << p;
      ASSERT_EQ(counted.results[p].winsIf.has_value(), walked.results[p].winsIf.has_value()) << p;
      if (walked.results[p].winsIf) {
        EXPECT_EQ(counted.results[p].winsIf->champion, walked.results[p].winsIf->champion) << p;
        EXPECT_EQ(counted.results[p].winsIf->runnerUp, walked.results[p].winsIf->runnerUp) << p;
      }
    }
    // The same winning outcome drawn whole, and the same results that every winning outcome shares.
    ASSERT_EQ(countedIfWins.paths.size(), walkedIfWins.paths.size());
    for (std::size_t i = 0; i < walkedIfWins.paths.size(); ++i) {
      const analysis::Path& count = countedIfWins.paths[i];
      const analysis::Path& walk = walkedIfWins.paths[i];
      EXPECT_EQ(count.player, walk.player) << i;
      EXPECT_EQ(count.winners, walk.winners) << walk.player;
      // Bit 63 stands for no game.
      constexpr std::uint64_t kEveryGame = (std::uint64_t{1} << pool::kGames) - 1;
      EXPECT_EQ(count.shared, walk.shared & kEveryGame) << walk.player;
    }
  }
}

TEST(PoolAnalysisTest, TheSearchNeverContradictsTheWalkOfEveryOutcome) {
  std::mt19937_64 random(5);
  const std::vector<std::array<std::int16_t, pool::kRounds>> weightSets = {kOneToSix, {2, -1, 3, 1, -4, 6}};
  for (const auto& weights : weightSets) {
    const Winners season = BracketOf(random());
    std::vector<Winners> brackets;
    for (int p = 0; p < 300; ++p) {
      brackets.push_back(BracketOf(random()));
      // The picks of the undecided games of an earlier player, with other picks in round 1: one of the
      // two ends above the other in every outcome, or they tie in every outcome.
      if (p % 5 == 4) {
        brackets.back() = brackets[static_cast<std::size_t>(p) - 1 - random() % 4];
        for (int flip = 0; flip < 3; ++flip)
          brackets.back()[random() % 32] ^= 1;
      }
    }
    const pool::Pool pool = MakePool(2, weights, season, brackets);
    const auto exact = InFileOrder(analysis::AnalysePool(pool, {}));
    Workbench bench(pool, exact);
    std::string notice;
    analysis::detail::SearchOutcomes(bench.tournament, pool, bench.candidates, bench.results, notice);
    EXPECT_EQ(notice, "");
    std::size_t settled = 0;
    for (std::size_t p = 0; p < exact.size(); ++p) {
      if (bench.results[p].status == Status::kOpen)
        continue;
      ++settled;
      EXPECT_EQ(bench.results[p].status, exact[p].status) << p;
    }
    EXPECT_GE(settled, exact.size() * 9 / 10);
  }
}

// The lowest top total of the outcomes with each final, and each player's most points with it, against
// every outcome scored player by player; a walk cut short gives a bound below; a negative weight, none.
TEST(PoolAnalysisTest, TheLowestTopOfEachFinalIsTheLowestOfItsOutcomes) {
  std::mt19937_64 random(8);
  const Winners season = BracketOf(random());
  std::vector<Winners> brackets;
  for (int p = 0; p < 60; ++p)
    brackets.push_back(BracketOf(random()));
  const pool::Pool pool = MakePool(2, kOneToSix, season, brackets);
  const auto exact = InFileOrder(analysis::AnalysePool(pool, {}));
  Workbench bench(pool, exact);
  const int firstOpen = pool::GameIndex(3, 1);
  const int open = pool::kGames - firstOpen;
  // lowest[champion * kTeams + runner-up] and best[(champion * kTeams + runner-up) * players + p].
  const std::size_t players = exact.size();
  std::vector<std::int32_t> lowest(pool::kTeams * pool::kTeams, std::numeric_limits<std::int32_t>::max());
  std::vector<std::int32_t> best(lowest.size() * players, std::numeric_limits<std::int32_t>::min());
  for (std::uint64_t outcome = 0; outcome < (std::uint64_t{1} << open); ++outcome) {
    Winners winners = season;
    for (int i = 0; i < open; ++i)
      winners[firstOpen + i] = Teams(winners, firstOpen + i)[(outcome >> i) & 1];
    const auto result = analysis::detail::WinningOutcomeOf(winners);
    const std::size_t final = result.champion * pool::kTeams + result.runnerUp;
    std::int32_t top = std::numeric_limits<std::int32_t>::min();
    for (std::size_t p = 0; p < players; ++p) {
      std::int32_t total = 0;
      for (int game = 0; game < pool::kGames; ++game) {
        if (pool.picks[game][p] == winners[game])
          total += kOneToSix[RoundOf(game) - 1];
      }
      top = std::max(top, total);
      best[final * players + p] = std::max(best[final * players + p], total);
    }
    lowest[final] = std::min(lowest[final], top);
  }
  const auto bounds = analysis::detail::LowestTopTotals(bench.tournament, pool, bench.candidates,
                                                        bench.candidates.players, 1 << 20);
  const auto cut = analysis::detail::LowestTopTotals(bench.tournament, pool, bench.candidates,
                                                     bench.candidates.players, 64);
  // Sixteen teams left: each of one half against each of the other, either way round.
  ASSERT_EQ(bounds.size(), 2u * 8 * 8);
  ASSERT_EQ(cut.size(), bounds.size());
  bool below = false;
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    const std::size_t final = bounds[i].champion * pool::kTeams + bounds[i].runnerUp;
    EXPECT_EQ(bounds[i].lowest, lowest[final]) << i;
    EXPECT_LE(cut[i].lowest, lowest[final]) << i;
    below = below || cut[i].lowest < lowest[final];
    for (std::size_t p = 0; p < players; ++p) {
      EXPECT_EQ(
          analysis::detail::MaximumWithFinal(bench.tournament, pool, static_cast<std::uint32_t>(p),
                                             exact[p].maxPossible, bounds[i].champion, bounds[i].runnerUp),
          best[final * players + p])
          << i << " " << p;
    }
  }
  EXPECT_TRUE(below);
  const pool::Pool negative = MakePool(2, {1, 2, 3, -1, 5, 6}, season, brackets);
  Workbench negativeBench(negative, InFileOrder(analysis::AnalysePool(negative, {})));
  EXPECT_TRUE(analysis::detail::LowestTopTotals(negativeBench.tournament, negative, negativeBench.candidates,
                                                negativeBench.candidates.players, 1 << 20)
                  .empty());
}

// A scenario's figures are those of the outcomes that have its winners: counted exactly, or simulated
// within their margins; its games score as decided ones.
TEST(PoolAnalysisTest, AScenarioIsTheOutcomesThatHaveItsWinners) {
  std::mt19937_64 random(5);
  const Winners season = BracketOf(random());
  std::vector<Winners> brackets;
  for (int p = 0; p < 30; ++p)
    brackets.push_back(BracketOf(p % 3 == 0 ? season[p] ^ random() : random()));
  const pool::Pool pool = MakePool(3, kOneToSix, season, brackets);
  const auto winnerOf = [&](int round, int game) { return season[pool::GameIndex(round, game)]; };
  const std::vector<std::vector<analysis::ChosenWinner>> scenarios = {
      {{4, 2, winnerOf(4, 2)}},
      {{4, 1, winnerOf(4, 1)}, {4, 2, winnerOf(4, 2)}, {5, 1, winnerOf(5, 1)}},
      {{4, 3, Teams(season, pool::GameIndex(4, 3))[1]},
       {4, 4, Teams(season, pool::GameIndex(4, 4))[0]},
       {5, 2, Teams(season, pool::GameIndex(4, 3))[1]}},
  };
  for (const auto& chosen : scenarios) {
    SCOPED_TRACE(analysis::ScenarioText(chosen));
    EXPECT_EQ(analysis::ReadScenario(pool, analysis::ScenarioText(chosen)).fault, "");
    const BruteForce truth = EveryOutcome(pool, chosen);
    const auto counted = analysis::AnalysePool(pool, {}, chosen);
    EXPECT_EQ(counted.method, analysis::Method::kExact);
    analysis::Options simulate;
    simulate.countOutcomes = false;
    simulate.simulations = 20000;
    const auto simulated = analysis::AnalysePool(pool, simulate, chosen);
    EXPECT_EQ(simulated.method, analysis::Method::kSimulation);
    const auto exact = InFileOrder(counted);
    const auto estimate = InFileOrder(simulated);
    for (std::size_t p = 0; p < exact.size(); ++p) {
      EXPECT_EQ(exact[p].status, truth.canWin[p] ? Status::kCanStillWin : Status::kEliminated) << p;
      EXPECT_NEAR(*exact[p].chance, truth.chance[p], 1e-12) << p;
      EXPECT_GE(exact[p].maxPossible, truth.bestFinal[p]) << p;
      EXPECT_NEAR(*estimate[p].chance, truth.chance[p], 2 * estimate[p].margin + 1e-12) << p;
      // A simulation won proves the player can win.
      if (estimate[p].status == Status::kCanStillWin) {
        EXPECT_TRUE(truth.canWin[p]) << p;
      }
      std::int32_t points = 0;
      for (const analysis::ChosenWinner& game : chosen) {
        if (pool.picks[pool::GameIndex(game.round, game.game)][p] == game.team)
          points += kOneToSix[game.round - 1];
      }
      EXPECT_EQ(exact[p].total, InFileOrder(analysis::AnalysePool(pool, {}))[p].total + points) << p;
    }
  }
}

TEST(ScenarioTest, ReadsGamesWhoseTeamsAreKnownAndEntersWholeRounds) {
  // After round 3 of the favourites' season the teams left are 0, 8, ..., 56 (numbers from 1: 1, 9, ...).
  const pool::Pool pool = MakePool(3, kOneToSix, BracketOf(kFavourites));
  const struct {
    std::string text;
    std::string fault;
  } cases[] = {
      {"4-2-17,4-1-1", ""},
      {"4-1-1,4-2-17,5-1-17", ""},
      {"", ""},
      {"4-1-2", "team 2 does not play game 1 of round 4"},
      {"5-1-1", "team 1 does not play game 1 of round 5: its teams are not known yet"},
      {"4-1-1,5-1-1", "team 1 does not play game 1 of round 5: its teams are not known yet"},
      {"3-1-1", "game 1 of round 3 is decided already"},
      {"4-1-1,4-1-9", "game 1 of round 4 is chosen twice"},
      {"4-5-1", "\"4-5-1\" is not ROUND-GAME-TEAM (round 1 to 6, its game, team 1 to 64)"},
      {"4-1-1,", "\"\" is not ROUND-GAME-TEAM (round 1 to 6, its game, team 1 to 64)"},
      {"4-1-x", "\"4-1-x\" is not ROUND-GAME-TEAM (round 1 to 6, its game, team 1 to 64)"},
  };
  for (const auto& c : cases) {
    const analysis::Scenario scenario = analysis::ReadScenario(pool, c.text);
    EXPECT_EQ(scenario.fault, c.fault) << c.text;
  }
  EXPECT_EQ(analysis::ScenarioText(analysis::ReadScenario(pool, "4-2-17,4-1-1").games), "4-1-1,4-2-17");
  // A game of the next round already played is decided, and its winner plays the game it feeds.
  pool::Pool playing = pool;
  playing.played = {0, pool::kNotPlayed, pool::kNotPlayed, pool::kNotPlayed};
  EXPECT_EQ(analysis::ReadScenario(playing, "4-1-1").fault, "game 1 of round 4 is decided already");
  EXPECT_EQ(analysis::ReadScenario(playing, "4-2-17,5-1-1").fault, "");
  // Round 4 whole, and one game of round 5: round 4 becomes results, the game of round 5 stays chosen.
  pool::Pool entered = pool;
  const analysis::Scenario scenario = analysis::ReadScenario(entered, "4-1-9,4-2-17,4-3-33,4-4-49,5-2-49");
  ASSERT_EQ(scenario.fault, "");
  const auto left = analysis::EnterWholeRounds(entered, scenario.games);
  EXPECT_EQ(entered.lastRound, 4);
  EXPECT_EQ(entered.winners[3], (std::vector<std::uint8_t>{8, 16, 32, 48}));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].round, 5);
  EXPECT_EQ(left[0].team, 48);
}

TEST(PoolAnalysisTest, SimulationsLieWithinTheirMarginOfTheExactChance) {
  std::mt19937_64 random(3);
  const Winners season = BracketOf(random());
  std::vector<Winners> brackets;
  for (int p = 0; p < 30; ++p)
    brackets.push_back(BracketOf(random()));
  const pool::Pool pool = MakePool(2, kOneToSix, season, brackets);
  const auto exact = InFileOrder(analysis::AnalysePool(pool, {}));
  analysis::Options options;
  options.simulations = 20000;
  options.seed = 9;
  Workbench bench(pool, exact);
  analysis::detail::IfWinsRows ifWins;
  analysis::detail::SimulateOutcomes(bench.tournament, pool, bench.candidates, options, bench.results,
                                     ifWins);
  Workbench again(pool, exact);
  analysis::detail::IfWinsRows againIfWins;
  analysis::detail::SimulateOutcomes(again.tournament, pool, again.candidates, options, again.results,
                                     againIfWins);
  // What each game of round 3 does comes from the same simulations: for the players who came first in
  // one, within twice its margin of the exact figure.
  Workbench walked(pool, exact);
  analysis::detail::IfWinsRows exactIfWins;
  analysis::detail::EnumerateOutcomes(walked.tournament, pool, walked.candidates, walked.results,
                                      exactIfWins);
  EXPECT_EQ(ifWins.games, exactIfWins.games);
  const auto simulatedRows = Rows(ifWins);
  const auto exactRows = Rows(exactIfWins);
  EXPECT_EQ(simulatedRows.size(), ifWins.players.size() * ifWins.games.size() * 2);
  for (std::size_t row = 0; row < ifWins.players.size(); ++row) {
    const std::uint32_t p = ifWins.players[row];
    EXPECT_GT(*bench.results[p].chance, 0);
    const auto at = std::find(exactIfWins.players.begin(), exactIfWins.players.end(), p);
    ASSERT_NE(at, exactIfWins.players.end()) << p;
    const auto exactRow = static_cast<std::size_t>(at - exactIfWins.players.begin());
    for (std::size_t side = 0; side < ifWins.games.size() * 2; ++side) {
      const auto& simulated = simulatedRows[row * ifWins.games.size() * 2 + side];
      EXPECT_LE(std::abs(simulated.chance - exactRows[exactRow * ifWins.games.size() * 2 + side].chance),
                2 * simulated.margin)
          << p;
    }
  }
  EXPECT_EQ(ifWins.players, againIfWins.players);
  double sum = 0;
  for (std::size_t p = 0; p < exact.size(); ++p) {
    const auto& simulated = bench.results[p];
    sum += *simulated.chance;
    // Within twice the 95 % margin; a player who never came first has a margin of 3 in the runs.
    EXPECT_LE(std::abs(*simulated.chance - *exact[p].chance), 2 * simulated.margin) << p;
    EXPECT_GT(simulated.margin, 0) << p;
    EXPECT_EQ(*simulated.chance, *again.results[p].chance);
    EXPECT_EQ(simulated.margin, again.results[p].margin);
    // A player who came first in a simulation can still win.
    if (simulated.status == Status::kCanStillWin) {
      EXPECT_EQ(exact[p].status, Status::kCanStillWin) << p;
    }
  }
  EXPECT_NEAR(sum, 1, 1e-9);
}

TEST(PoolAnalysisTest, BeforeRoundTwoEndsEveryStatusShownIsProven) {
  std::mt19937_64 random(8);
  std::vector<Winners> brackets;
  const Winners season = BracketOf(random());
  for (int p = 0; p < 200; ++p)
    brackets.push_back(BracketOf(random()));
  for (const int lastRound : {0, 1}) {
    const pool::Pool pool = MakePool(lastRound, kOneToSix, season, brackets);
    analysis::Options options;
    options.simulations = 2000;
    // As where more candidates than the count takes are left after round 1.
    options.countOutcomes = false;
    const auto analysed = analysis::AnalysePool(pool, options);
    EXPECT_EQ(analysed.method, analysis::Method::kSimulation);
    EXPECT_EQ(analysed.simulations, 2000u);
    std::size_t open = 0;
    double sum = 0;
    for (const auto& result : analysed.standings) {
      sum += *result.chance;
      open += result.status == Status::kOpen;
      EXPECT_EQ(result.winsIf.has_value(), result.status == Status::kCanStillWin);
      if (result.status == Status::kEliminated) {
        EXPECT_EQ(*result.chance, 0);
        EXPECT_EQ(result.margin, 0);
      }
    }
    EXPECT_NEAR(sum, 1, 1e-9);
    EXPECT_LE(open, analysed.standings.size() / 2) << "after round " << lastRound;
    // Before the tournament every consistent bracket can still come true.
    if (lastRound == 0) {
      EXPECT_EQ(open, 0u);
    }
  }
}

TEST(PoolAnalysisTest, TotalsOrderAndRanksWithTheTiebreak) {
  // Ann and Cid share the top total; with the final total 150 the closer guess goes first, a missing
  // guess last, and equal distances share the rank.
  const Winners season = BracketOf(kFavourites);
  Winners oneWrong = season;
  oneWrong[3] ^= 1;
  const pool::Pool pool = MakePool(1, kOneToSix, season, {season, oneWrong, season, season, season},
                                   {"Ann [160]", "Ben [150]", "Cid [145]", "Dot", "\"Eve [155]\""});
  struct Case {
    std::optional<std::int64_t> finalTotal;
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> ranks;
  };
  const std::vector<Case> cases = {
      {std::nullopt, {1, 3, 4, 5, 2}, {1, 1, 1, 1, 5}},
      {150, {3, 5, 1, 4, 2}, {1, 1, 3, 4, 5}},
      {-5, {3, 5, 1, 4, 2}, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    analysis::Options options;
    options.finalTotal = c.finalTotal;
    options.simulations = 0;
    options.countOutcomes = false;
    const auto analysed = analysis::AnalysePool(pool, options);
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> ranks;
    for (const auto& result : analysed.standings) {
      order.push_back(result.number);
      ranks.push_back(result.rank);
    }
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(ranks, c.ranks);
  }
  // Before the first game every player ranks first, the guesses notwithstanding; one game played ranks
  // them as above.
  for (const bool played : {false, true}) {
    pool::Pool before = MakePool(0, kOneToSix, season, {season, oneWrong, season, season, season},
                                 {"Ann [160]", "Ben [150]", "Cid [145]", "Dot", "\"Eve [155]\""});
    if (played) {
      before.played.assign(pool::GamesInRound(1), pool::kNotPlayed);
      before.played[3] = season[3];
    }
    analysis::Options options;
    options.finalTotal = 150;
    options.simulations = 0;
    std::vector<std::uint32_t> ranks;
    for (const auto& result : analysis::AnalysePool(before, options).standings)
      ranks.push_back(result.rank);
    EXPECT_EQ(ranks, played ? cases[1].ranks : std::vector<std::uint32_t>(5, 1)) << played;
  }
  analysis::Options uncounted;
  uncounted.countOutcomes = false;
  const auto analysed = InFileOrder(analysis::AnalysePool(pool, uncounted));
  EXPECT_EQ(analysed[0].total, 32);
  EXPECT_EQ(analysed[0].correct, 32);
  EXPECT_EQ(analysed[1].total, 31);
  EXPECT_EQ(analysed[1].points, (std::array<std::int32_t, 6>{31, 0, 0, 0, 0, 0}));
}

TEST(PoolAnalysisTest, EmptyPicksInRoundsWithoutResultsScoreAsTheStandingsReportScoresThem) {
  const Winners season = BracketOf(kFavourites);
  Winners withEmpty = season;
  withEmpty[pool::GameIndex(6, 1)] = pool::kEmptyPick;
  withEmpty[pool::GameIndex(2, 1)] = pool::kOtherPick;
  const pool::Pool pool = MakePool(1, kOneToSix, season, {withEmpty});
  analysis::Options uncounted;
  uncounted.countOutcomes = false;
  const auto result = analysis::AnalysePool(pool, uncounted).standings[0];
  EXPECT_EQ(result.points, (std::array<std::int32_t, 6>{32, 0, 0, 0, 0, 6}));
  EXPECT_EQ(result.total, 38);
  // The champion's six points vanish once the final has a winner; the maximum counts what can come true.
  EXPECT_EQ(result.maxPossible, 120 - 6 - 2);
}

TEST(PoolAnalysisTest, PopularityCountsThePicksOfEachTeamByRound) {
  const Winners favourites = BracketOf(kFavourites);
  const Winners underdogs = BracketOf(~std::uint64_t{0});
  const pool::Pool pool = MakePool(0, kOneToSix, favourites, {favourites, favourites, underdogs});
  const auto analysed = analysis::AnalysePool(pool, {});
  ASSERT_EQ(analysed.popularity.size(), static_cast<std::size_t>(pool::kTeams));
  EXPECT_EQ(analysed.popularity[0], (std::array<std::uint32_t, 6>{2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(analysed.popularity[63], (std::array<std::uint32_t, 6>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(analysed.popularity[1], (std::array<std::uint32_t, 6>{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(analysed.popularity[2], (std::array<std::uint32_t, 6>{2, 0, 0, 0, 0, 0}));
}

TEST(PlayerNameTest, TheGuessComesOffTheEndOfTheName) {
  struct Case {
    std::string line;
    std::string name;
    std::optional<std::int64_t> guess;
  };
  const std::vector<Case> cases = {
      {"Avery Ivers [150]", "Avery Ivers", 150},
      {"Avery Ivers   [150]  \t", "Avery Ivers", 150},
      {"\"Avery Ivers [150]\"", "Avery Ivers", 150},
      {"\"Quoted\" [7]", "Quoted\"", 7},  // one quote comes off each end that has one
      {"[007]", "", 7},
      {"Avery [ 150]", "Avery [ 150]", std::nullopt},
      {"Avery [-5]", "Avery [-5]", std::nullopt},
      {"Avery []", "Avery []", std::nullopt},
      {"Avery 150]", "Avery 150]", std::nullopt},
      {"Avery [150] x", "Avery [150] x", std::nullopt},
      {"Avery [99999999999999999999]", "Avery [99999999999999999999]", std::nullopt},
      {"Avery [1][2]", "Avery [1]", 2},
      {"", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const analysis::PlayerName parsed = analysis::ParsePlayerName(c.line);
    EXPECT_EQ(parsed.name, c.name) << c.line;
    EXPECT_EQ(parsed.guess, c.guess) << c.line;
  }
}

}  // namespace

namespace {

// The rival the page names for an eliminated player ends above the player in every outcome, and only such
// players, whose maximum is above the leader's total, get one.
TEST(PoolAnalysisTest, TheRivalWhoStaysAheadEndsAboveInEveryOutcome) {
  std::mt19937_64 random(47);
  const Winners season = BracketOf(random());
  std::vector<Winners> brackets;
  for (int p = 0; p < 60; ++p)
    brackets.push_back(BracketOf(random()));
  const pool::Pool pool = MakePool(3, kOneToSix, season, brackets);
  const analysis::Analysis analysed = analysis::AnalysePool(pool, {});
  const auto results = InFileOrder(analysed);
  ASSERT_FALSE(analysed.staysAhead.empty());
  const int firstOpen = pool::GameIndex(4, 1);
  const int open = pool::kGames - firstOpen;
  for (const auto& [player, rival] : analysed.staysAhead) {
    EXPECT_EQ(results[player].status, Status::kEliminated);
    EXPECT_GT(results[player].maxPossible, analysed.standings.front().total);
    for (std::uint64_t outcome = 0; outcome < (std::uint64_t{1} << open); ++outcome) {
      Winners winners = season;
      std::array<std::int32_t, 2> finals{results[player].total, results[rival].total};
      for (int i = 0; i < open; ++i) {
        const int game = firstOpen + i;
        winners[game] = Teams(winners, game)[(outcome >> i) & 1];
        for (int k = 0; k < 2; ++k) {
          if (pool.picks[game][k == 0 ? player : rival] == winners[game])
            finals[k] += kOneToSix[RoundOf(game) - 1];
        }
      }
      ASSERT_GT(finals[1], finals[0]) << player << " " << rival << " " << outcome;
    }
  }
}

}  // namespace
