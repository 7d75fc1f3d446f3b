// Chances from the teams' ratings: every analysis against a plain walk of every outcome weighed by hand,
// and the ratings file as hooplan-site reads it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "pool_analysis/analysis.h"
#include "pool_analysis/outcomes.h"
#include "pool_format/tournament.h"
#include "pool_loader/pool.h"
#include "pool_loader/ratings.h"
#include "pools.h"
#include "support.h"

namespace {

using analysis::Status;
using namespace testing_support;

using Ratings = std::array<double, pool::kTeams>;

constexpr std::array<std::int16_t, pool::kRounds> kOneToSix = {1, 2, 3, 4, 5, 6};

// Ratings from 1,300 to 1,900 with the given seed of the random numbers.
Ratings RandomRatings(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  Ratings ratings;
  // The remainder is 0 to 599, so the ratings are whole numbers from 1,300 to 1,899.
  for (double& rating : ratings)
    rating = 1300 + static_cast<double>(random() % 600);
  return ratings;
}

// Every outcome of the games neither decided nor given, each weighed by the product of its winners'
// chances (a beats b with 1 / (1 + 10^((rb - ra) / 400))): each player's chance, and the chance with
// either team of each of the given next games winning it.
struct Weighed {
  std::vector<long double> chance;
  // Index 0 of a pair stands for the game's first team winning, index 1 for the second.
  std::vector<std::array<long double, 2>> ifWins;  // player * next games + k
};

// Walks the open games recursively, adds up the chances of the outcomes in which a player comes
// first, and finally turns the sums per next game into conditional chances. The work doubles with
// each open game, so callers keep these few. Both teams of a game in next must be known before the
// walk, because they are looked up once more after it.
Weighed WeighEveryOutcome(const pool::Pool& pool, const Ratings& ratings,
                          const std::vector<analysis::detail::GivenGame>& given,
                          const std::vector<int>& next) {
  const std::size_t players = pool::NumberOfPlayers(pool);
  Winners winners{};
  std::vector<bool> open(pool::kGames, true);
  for (int round = 1; round <= pool.lastRound; ++round) {
    for (int game = 0; game < pool::GamesInRound(round); ++game) {
      // GameIndex counts games from 1, the arrays of the pool from 0.
      winners[pool::GameIndex(round, game + 1)] = pool.winners[round - 1][game];
      open[pool::GameIndex(round, game + 1)] = false;
    }
  }
  // Given games are treated like decided ones from here on: their winners are fixed and the walk
  // passes over them.
  for (const auto& game : given) {
    open[game.game] = false;
    winners[game.game] = game.winner;
  }
  Weighed weighed{std::vector<long double>(players),
                  std::vector<std::array<long double, 2>>(players * next.size())};
  std::vector<int> openGames;
  for (int game = 0; game < pool::kGames; ++game) {
    if (open[game])
      openGames.push_back(game);
  }
  // Reads winners at the moment of the call, so during the walk it scores the outcome being tried.
  const auto points = [&](int game, std::size_t p) {
    return pool.picks[game][p] == winners[game] ? pool.weights[pool::RoundOfGame(game) - 1] : 0;
  };
  // Points from decided and given games are the same in every outcome, so they are summed once and
  // copied as the starting totals.
  std::vector<std::int32_t> settled(players);
  for (std::size_t p = 0; p < players; ++p) {
    for (int game = 0; game < pool::kGames; ++game)
      settled[p] += open[game] ? 0 : points(game, p);
  }
  // A lambda cannot name itself, so it is handed in as self. Games are taken in ascending order,
  // which settles the earlier games that feed a later one before its teams are looked up.
  const auto walk = [&](const auto& self, int game, long double chance) -> void {
    while (game < pool::kGames && !open[game])
      ++game;
    if (game == pool::kGames) {
      std::vector<std::int32_t> totals = settled;
      for (std::size_t p = 0; p < players; ++p) {
        for (const int g : openGames)
          totals[p] += points(g, p);
      }
      const std::int32_t best = *std::max_element(totals.begin(), totals.end());
      // Players tied at the top share the outcome evenly: with a chance of 0.25 and two of them
      // first, each gets 0.125.
      const auto first = static_cast<long double>(std::count(totals.begin(), totals.end(), best));
      for (std::size_t p = 0; p < players; ++p) {
        if (totals[p] != best)
          continue;
        weighed.chance[p] += chance / first;
        // Adds the same share to the side that won next game k in this outcome. At this point the
        // sum is the chance that the player comes first and that team wins, both together.
        for (std::size_t k = 0; k < next.size(); ++k)
          weighed.ifWins[p * next.size() + k][winners[next[k]] == Teams(winners, next[k])[0] ? 0 : 1] +=
              chance / first;
      }
      return;
    }
    const auto teams = Teams(winners, game);
    // Equal ratings give 1/2; a first team rated 400 points higher gives 1 / (1 + 0.1), about
    // 0.909.
    const long double a = 1 / (1 + std::pow(10.0L, (ratings[teams[1]] - ratings[teams[0]]) / 400));
    // The winner needs no resetting after the call, because later games are set anew before they
    // are read.
    for (int side = 0; side < 2; ++side) {
      winners[game] = teams[side];
      self(self, game + 1, chance * (side == 0 ? a : 1 - a));
    }
  };
  walk(walk, 0, 1);
  // Divides the joint chance by the chance of the team's win: a joint 0.3 where the team wins with
  // 0.6 means the player comes first in half of those cases.
  for (std::size_t k = 0; k < next.size(); ++k) {
    const auto teams = Teams(winners, next[k]);
    const long double a = 1 / (1 + std::pow(10.0L, (ratings[teams[1]] - ratings[teams[0]]) / 400));
    for (std::size_t p = 0; p < players; ++p) {
      weighed.ifWins[p * next.size() + k][0] /= a;
      weighed.ifWins[p * next.size() + k][1] /= 1 - a;
    }
  }
  return weighed;
}

// Puts the standings back into the order of the picks file. Result numbers start at 1, so number 1
// goes to index 0.
std::vector<analysis::PlayerResult> InFileOrder(const analysis::Analysis& analysis) {
  std::vector<analysis::PlayerResult> results(analysis.standings.size());
  for (const auto& result : analysis.standings)
    results[result.number - 1] = result;
  return results;
}

// The pool as the analyses see it with the ratings, every player a candidate, the results cleared.
struct Workbench {
  analysis::detail::Tournament tournament;
  analysis::detail::Candidates candidates;
  std::vector<analysis::PlayerResult> results;

  // The ratings are set by hand, because DescribeTournament is given just the pool.
  // candidates.results points at this object's own results, so a copied or moved Workbench would
  // still point into the original.
  Workbench(const pool::Pool& pool, const Ratings& ratings, const std::vector<analysis::PlayerResult>& scored)
      : tournament(analysis::detail::DescribeTournament(pool)), results(scored) {
    tournament.rated = true;
    tournament.rating = ratings;
    candidates.results = &results;
    candidates.lastRound = pool.lastRound;
    for (std::size_t p = 0; p < results.size(); ++p) {
      candidates.players.push_back(static_cast<std::uint32_t>(p));
      // Clears what the scoring run left, so that a chance found afterwards was set by the routine
      // under test.
      results[p].status = Status::kOpen;
      results[p].winsIf.reset();
      results[p].chance.reset();
    }
  }
};

// Joins the pieces in order, so that a row can be found by one running index across them.
std::vector<analysis::IfWin> Rows(const analysis::detail::IfWinsRows& ifWins) {
  std::vector<analysis::IfWin> rows;
  for (const auto& piece : ifWins.pieces)
    rows.insert(rows.end(), piece.begin(), piece.end());
  return rows;
}

// Random brackets, with copies of some that differ in one pick: ties at the top and near-misses.
std::vector<Winners> MixedBrackets(std::mt19937_64& random, int count) {
  std::vector<Winners> brackets;
  for (int p = 0; p < count; ++p) {
    brackets.push_back(BracketOf(random()));
    // Brackets 1, 5, 9 and so on become copies of the one before. One of the eight picks of round
    // 3 then changes to the neighbouring team, for example 6 to 7 or 7 to 6; picks in other rounds
    // stay as they were.
    if (p % 4 == 1) {
      brackets.back() = brackets[p - 1];
      brackets.back()[pool::GameIndex(3, 1) + random() % 8] ^= 1;
    }
  }
  return brackets;
}

TEST(TeamStrengthTest, AStrongTeamCarriesItsPlayersByTheRatingRule) {
  // After round 4 teams 0, 16, 32 and 48 are left. Ann and Ben have the same bracket but for the first
  // semi-final and the final: Ann's team 0, rated 3,000, against Ben's team 16, rated 1,500 as all others.
  // Whoever's team wins that semi-final is 5 points ahead and cannot be caught.
  Ratings ratings;
  ratings.fill(1500);
  ratings[0] = 3000;
  const Winners season = BracketOf(kFavourites);
  Winners ben = season;
  // Both picks have to change: the team that Ben sends through the semi-final is also his
  // champion.
  for (const int game : {pool::GameIndex(5, 1), pool::GameIndex(6, 1)})
    ben[game] = 16;
  const pool::Pool pool = MakePool(4, kOneToSix, season, {season, ben});
  analysis::Options options;
  options.ratings = ratings;
  const analysis::Analysis analysed = analysis::AnalysePool(pool, options);
  const auto results = InFileOrder(analysed);
  // The exponent is -1500 / 400 = -3.75 and 10^-3.75 is about 0.000178, so team 0 wins with about
  // 0.99982. Ben is left with about 0.00018, small but enough to count as still able to win.
  const double strong = 1 / (1 + std::pow(10.0, -1500.0 / 400));
  EXPECT_NEAR(*results[0].chance, strong, 1e-15);
  EXPECT_NEAR(*results[1].chance, 1 - strong, 1e-15);
  EXPECT_EQ(results[1].status, Status::kCanStillWin);
  // Either way the semi-final goes, it decides: the chance if a team wins is 1 or 0.
  ASSERT_EQ(analysed.nextGames.size(), 2u);
  // These are indexes from 0, unlike the numbers in the standings, which start at 1.
  ASSERT_EQ(analysed.ifWinsPlayers, (std::vector<std::uint32_t>{0, 1}));
  const auto& row = analysed.ifWins.front();
  // A player has two values per next game, first team and then second. Values 0 and 1 belong to
  // the semi-final of teams 0 and 16, values 2 and 3 to the other one.
  EXPECT_DOUBLE_EQ(row[0].chance, 1);
  EXPECT_DOUBLE_EQ(row[1].chance, 0);
  EXPECT_DOUBLE_EQ(row[2].chance, strong);  // the other semi-final decides nothing
  EXPECT_DOUBLE_EQ(row[3].chance, strong);
}

TEST(TeamStrengthTest, TheWalkOfEveryOutcomeWeighsItByItsGames) {
  std::mt19937_64 random(41);
  // These leave 7, 3 and 1 games open, so the plain walk has 128, 8 and 2 outcomes to weigh.
  for (const int lastRound : {3, 4, 5}) {
    SCOPED_TRACE("after round " + std::to_string(lastRound));
    const Winners season = BracketOf(random());
    const pool::Pool pool = MakePool(lastRound, kOneToSix, season, MixedBrackets(random, 30));
    const Ratings ratings = RandomRatings(random());
    analysis::Options options;
    options.ratings = ratings;
    const analysis::Analysis analysed = analysis::AnalysePool(pool, options);
    std::vector<int> next;
    for (const auto& game : analysed.nextGames)
      next.push_back(pool::GameIndex(game.round, game.game));
    // The next games come from the analysis itself, so that both sides number them alike; no game
    // is given in advance.
    const Weighed truth = WeighEveryOutcome(pool, ratings, {}, next);
    const auto results = InFileOrder(analysed);
    double sum = 0;
    for (std::size_t p = 0; p < results.size(); ++p) {
      EXPECT_NEAR(*results[p].chance, static_cast<double>(truth.chance[p]), 1e-12) << p;
      sum += *results[p].chance;
    }
    // Ties split an outcome among the players who share first place, so the chances must add up to
    // 1.
    EXPECT_NEAR(sum, 1, 1e-12);
    std::size_t row = 0;
    for (const auto& piece : analysed.ifWins) {
      for (std::size_t i = 0; i < piece.size(); ++i, ++row) {
        // The row number runs on across the pieces: player, then next game, then side. With four
        // next games row 13 belongs to player position 13 / 8 = 1, game 13 / 2 % 4 = 2 and side 13
        // % 2 = 1.
        const std::uint32_t p = analysed.ifWinsPlayers[row / (next.size() * 2)];
        const std::size_t k = row / 2 % next.size();
        EXPECT_NEAR(piece[i].chance, static_cast<double>(truth.ifWins[p * next.size() + k][row % 2]), 1e-12);
      }
    }
  }
}

TEST(TeamStrengthTest, TheCountWeighsEveryOutcomeByItsGames) {
  std::mt19937_64 random(43);
  const Winners season = BracketOf(random());
  const pool::Pool pool = MakePool(1, kOneToSix, season, MixedBrackets(random, 12));
  analysis::Options scoresOnly;
  // Neither simulating nor counting is allowed here, so this run supplies the scores and the
  // chances are left to the direct call of CountOutcomes.
  scoresOnly.simulations = 0;
  scoresOnly.countOutcomes = false;
  const auto scored = InFileOrder(analysis::AnalysePool(pool, scoresOnly));
  // Fourteen games of round 2 given: 17 undecided, the final among them.
  std::vector<analysis::detail::GivenGame> given;
  // Games 1 to 14 of round 2 go to the season's winners. Of the 31 games after round 1 that leaves
  // 17, or 131,072 outcomes, which the plain walk can still manage.
  for (int game = pool::GameIndex(2, 1); game < pool::GameIndex(2, 15); ++game)
    given.push_back({game, season[game]});
  // The second pass rates the season's champion at 3,000, so that very uneven chances are
  // multiplied along with ordinary ones.
  for (const bool strongFavourite : {false, true}) {
    Ratings ratings = RandomRatings(random());
    if (strongFavourite)
      ratings[season[pool::kGames - 1]] = 3000;
    Workbench bench(pool, ratings, scored);
    analysis::detail::IfWinsRows ifWins;
    analysis::detail::CountOutcomes(bench.tournament, pool, bench.candidates, given, bench.results, ifWins);
    // Takes the next games from the count's own output, so this call has to come after it.
    const Weighed truth = WeighEveryOutcome(pool, ratings, given, ifWins.games);
    double sum = 0;
    for (std::size_t p = 0; p < bench.results.size(); ++p) {
      EXPECT_NEAR(*bench.results[p].chance, static_cast<double>(truth.chance[p]), 1e-12) << p;
      sum += *bench.results[p].chance;
    }
    EXPECT_NEAR(sum, 1, 1e-12);
    const auto rows = Rows(ifWins);
    const std::size_t games = ifWins.games.size();
    ASSERT_EQ(rows.size(), ifWins.players.size() * games * 2);
    for (std::size_t row = 0; row < rows.size(); ++row) {
      // ifWins.players may leave players out, so a row's position is first turned into the
      // player's index, which is what truth goes by.
      const std::uint32_t p = ifWins.players[row / (games * 2)];
      EXPECT_NEAR(rows[row].chance, static_cast<double>(truth.ifWins[p * games + row / 2 % games][row % 2]),
                  1e-12)
          << p;
    }
  }
}

TEST(TeamStrengthTest, SimulationsDrawEachGameWithItsChance) {
  std::mt19937_64 random(47);
  const Winners season = BracketOf(random());
  const pool::Pool pool = MakePool(2, kOneToSix, season, MixedBrackets(random, 30));
  const Ratings ratings = RandomRatings(random());
  analysis::Options options;
  options.ratings = ratings;
  // After round 2 there are 15 games open. The reference chances come from the ordinary analysis
  // and are kept apart from the bench, whose copy is cleared.
  const auto exact = InFileOrder(analysis::AnalysePool(pool, options));
  options.simulations = 20000;
  // With the seed fixed, the same games are drawn on each run, so a comparison within a margin
  // does not pass one time and fail the next.
  options.seed = 5;
  Workbench bench(pool, ratings, exact);
  analysis::detail::IfWinsRows ifWins;
  analysis::detail::SimulateOutcomes(bench.tournament, pool, bench.candidates, options, bench.results,
                                     ifWins);
  double sum = 0;
  for (std::size_t p = 0; p < exact.size(); ++p) {
    const auto& simulated = bench.results[p];
    sum += *simulated.chance;
    // A draw of 20,000 outcomes is not exact, so a deviation of up to twice the player's own
    // margin is accepted.
    EXPECT_LE(std::abs(*simulated.chance - *exact[p].chance), 2 * simulated.margin) << p;
  }
  EXPECT_NEAR(sum, 1, 1e-9);
  // The simulations follow the ratings, not the coin: the coin's chances lie outside their margins.
  analysis::Options coin;
  // Options without ratings. One player whose chance lies further off than twice the margin is
  // enough to tell the two apart.
  const auto fair = InFileOrder(analysis::AnalysePool(pool, coin));
  std::size_t apart = 0;
  for (std::size_t p = 0; p < exact.size(); ++p)
    apart += std::abs(*bench.results[p].chance - *fair[p].chance) > 2 * bench.results[p].margin;
  EXPECT_GT(apart, 0u);
}

class RatingsFileTest : public PoolTest {};

TEST_F(RatingsFileTest, RatingsOrSeedsForEveryTeamOfTheField) {
  pool::Pool pool = MakePool();
  pool.teams[5] = "Caf\xE9 Owls";
  // The header begins with a UTF-8 byte order mark and has blanks around its cells and a CR LF;
  // the seeds file has capitals and a bare LF. Both must be accepted.
  std::string ratings = "\xEF\xBB\xBF Team , Rating \r\n";
  std::string seeds = "TEAM,seed\n";
  for (int team = 0; team < pool::kTeams; ++team) {
    // The names as a spreadsheet writes them: quoted with a comma, UTF-8 for Latin-1 letters.
    const std::string name = team == 5   ? "\"Caf\xC3\xA9 Owls\""
                             : team == 6 ? "\"" + pool.teams[team] + "\""
                                         : pool.teams[team];
    // Team 0 tries a negative decimal number. The blank after the comma must not get into the
    // stored text, which is why given[63] is expected as "1463".
    ratings += name + ", " + (team == 0 ? "-12.5" : std::to_string(1400 + team)) + "\r\n";
    // Seeds run from 1 to 16 and start over: team 15 has 16, team 16 has 1 and team 17 has 2.
    seeds += name + "," + std::to_string(team % 16 + 1) + "\n";
  }
  WriteFile("ratings.csv", ratings);
  WriteFile("seeds.csv", seeds);
  pool::Ratings read;
  ASSERT_EQ(pool::LoadRatings("ratings.csv", pool, read), std::nullopt);
  EXPECT_FALSE(read.seeds);
  EXPECT_EQ(read.rating[0], -12.5);
  EXPECT_EQ(read.rating[5], 1405);
  EXPECT_EQ(read.given[63], "1463");
  // Loads into the same object as before, so seeds has to change from false to true and the old
  // ratings have to be replaced.
  ASSERT_EQ(pool::LoadRatings("seeds.csv", pool, read), std::nullopt);
  EXPECT_TRUE(read.seeds);
  EXPECT_EQ(read.given[17], "2");
  // A better seed is never weaker.
  for (int seed = pool::kBestSeed; seed < pool::kWorstSeed; ++seed)
    EXPECT_GT(pool::SeedRating(seed), pool::SeedRating(seed + 1));
  EXPECT_EQ(read.rating[16], pool::SeedRating(1));
}

TEST_F(RatingsFileTest, AFaultNamesTheLineAndWhatWasExpected) {
  const pool::Pool pool = MakePool();
  // The rows of every team but the first, after a row that stands in for it.
  std::string rest;
  for (int team = 1; team < pool::kTeams; ++team)
    rest += pool.teams[team] + ",1500\n";
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"", "r.csv, line 1: expected the header team,rating or team,seed; the file is empty"},
      {"team,strength\n", "r.csv, line 1: expected the header team,rating or team,seed"},
      {"team,rating,extra\n", "r.csv, line 1: expected the header team,rating or team,seed"},
      {"team,rating\nTeam 01\n" + rest, "r.csv, line 2: expected a team and its rating, two cells"},
      {"team,rating\n\"Team 01,1500\n" + rest, "r.csv, line 2: expected a team and its rating, two cells"},
      {"team,rating\nNobody,1500\n" + rest, "r.csv, line 2: expected a team of the field, not \"Nobody\""},
      {"team,rating\nTeam 01,15e2\n" + rest,
       "r.csv, line 2: expected a rating, a decimal number such as 1520 or -3.5, not \"15e2\""},
      {"team,rating\nTeam 01,1500.\n" + rest,
       "r.csv, line 2: expected a rating, a decimal number such as 1520 or -3.5, not \"1500.\""},
      {"team,seed\nTeam 01,17\n", "r.csv, line 2: expected a seed, a whole number from 1 to 16, not \"17\""},
      {"team,seed\nTeam 01,0\n", "r.csv, line 2: expected a seed, a whole number from 1 to 16, not \"0\""},
      {"team,rating\nTeam 02,1500\n" + rest,
       "r.csv, line 3: expected each team once, but \"Team 02\" has a row on line 2 too"},
      {"team,rating\n" + rest, "r.csv: expected a row for every team of the field, but \"Team 01\" has none"},
  };
  for (const Case& c : cases) {
    WriteFile("r.csv", c.text);
    pool::Ratings ratings;
    const auto fault = pool::LoadRatings("r.csv", pool, ratings);
    ASSERT_TRUE(fault) << c.message;
    EXPECT_EQ(fault->what, c.message);
  }
  pool::Ratings ratings;
  const auto missing = pool::LoadRatings("none.csv", pool, ratings);
  ASSERT_TRUE(missing);
  // Checks the beginning alone, since the reason after the last colon is not fixed by the test.
  EXPECT_EQ(missing->what.rfind("none.csv: the file cannot be opened: ", 0), 0u) << missing->what;
}

}  // namespace
