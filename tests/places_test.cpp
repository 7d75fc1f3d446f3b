// The chance of each of the first places: the players with equal totals share the positions they hold.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "pool_analysis/analysis.h"
#include "pool_analysis/outcomes.h"
#include "pool_analysis/scenario.h"
#include "pool_format/tournament.h"
#include "pool_loader/pool.h"
#include "pools.h"

namespace {

using namespace testing_support;

// Checks the chances of the first places that the analysis gives. PlacesOf unfolds the analysis's
// flat rows into one row per player, and PlacesByHand works out the same table by walking every
// outcome left, so the tests can compare the two index by index. Another test has totals simple
// enough to state the shares outright, and the last holds simulated places against walked ones.
// The generators have fixed seeds and are drawn from in a fixed order, so adding or moving a draw
// changes every pool built after it.
constexpr std::array<std::int16_t, pool::kRounds> kOneToSix = {1, 2, 3, 4, 5, 6};

// Each player's places in the analysis, none but zeros for a player without a row.
std::vector<std::vector<analysis::IfWin>> PlacesOf(const analysis::Analysis& analysis, std::size_t players) {
  // The rows lie end to end, each as wide as the analysis's own count of places: with 3 places,
  // row 2 fills entries 6 to 8 and belongs to player placesPlayers[2].
  const auto places = static_cast<std::size_t>(analysis.places);
  std::vector<std::vector<analysis::IfWin>> rows(players, std::vector<analysis::IfWin>(places));
  for (std::size_t row = 0; row < analysis.placesPlayers.size(); ++row) {
    const auto first = analysis.placeChances.begin() + static_cast<std::ptrdiff_t>(row * places);
    rows[analysis.placesPlayers[row]].assign(first, first + static_cast<std::ptrdiff_t>(places));
  }
  return rows;
}

// Every outcome walked, weighed by its games (a fair coin without ratings), every player scored and
// placed by hand: the players sorted by total, each group of equal totals sharing its positions. The
// chosen games keep their winners.
std::vector<std::vector<long double>> PlacesByHand(
    const pool::Pool& pool, int places, const std::optional<std::array<double, pool::kTeams>>& ratings,
    const std::vector<analysis::ChosenWinner>& chosen = {}) {
  const std::size_t players = pool::NumberOfPlayers(pool);
  Winners winners{};
  for (int round = 1; round <= pool.lastRound; ++round) {
    for (int game = 0; game < pool::GamesInRound(round); ++game)
      winners[pool::GameIndex(round, game + 1)] = pool.winners[round - 1][game];
  }
  // Games are numbered round by round, so this is the count of decided games: after round 3 it is
  // 32 + 16 + 8 = 56, leaving games 56 to 62.
  const int firstOpen = pool.lastRound == 0 ? 0 : pool::GameIndex(pool.lastRound + 1, 1);
  std::array<bool, pool::kGames> fixed{};
  // The chosen winners are set before the walk, which passes over these games, so later games draw
  // their teams from them. The games that feed a chosen game must be decided or chosen too, or its
  // winner might not be one of its teams.
  for (const analysis::ChosenWinner& game : chosen) {
    fixed[pool::GameIndex(game.round, game.game)] = true;
    winners[pool::GameIndex(game.round, game.game)] = game.team;
  }
  std::vector<std::vector<long double>> chances(players, std::vector<long double>(places));
  // Plays the games in index order, so both feeders of a game have winners before Teams reads
  // them. Nothing is undone on the way back: each open game is written again before a later one
  // reads it. The lambda takes itself as self because it cannot name itself.
  const auto walk = [&](const auto& self, int game, long double chance) -> void {
    if (game == pool::kGames) {
      std::vector<std::pair<std::int32_t, std::size_t>> order;
      for (std::size_t p = 0; p < players; ++p) {
        std::int32_t total = 0;
        for (int g = 0; g < pool::kGames; ++g)
          total += pool.picks[g][p] == winners[g] ? pool.weights[pool::RoundOfGame(g) - 1] : 0;
        // The total is negated so that the ascending sort puts the highest first. Equal totals
        // then fall in player order, which has no effect because the group shares alike.
        order.emplace_back(-total, p);
      }
      std::sort(order.begin(), order.end());
      for (std::size_t i = 0; i < order.size();) {
        std::size_t end = i;
        while (end < order.size() && order[end].first == order[i].first)
          ++end;
        // The group holds positions i to end - 1, and each member gets an equal part of each. With
        // totals 20, 15, 15, 15 and three places, the tied players have i = 1 and end = 4: each
        // gets a third of places 1 and 2, while position 3 is cut off. The divisor stays the size
        // of the whole group.
        for (std::size_t k = i; k < end; ++k) {
          for (std::size_t place = i; place < std::min<std::size_t>(end, places); ++place)
            chances[order[k].second][place] += chance / static_cast<long double>(end - i);
        }
        i = end;
      }
      return;
    }
    if (fixed[game]) {
      self(self, game + 1, chance);
      return;
    }
    const auto teams = Teams(winners, game);
    // The Elo formula for the first team: ratings of 1700 against 1300 give 1 / (1 + 10^-1), about
    // 0.909. The second team gets the rest, so the chances of all outcomes add up to 1.
    const long double first =
        ratings ? 1 / (1 + std::pow(10.0L, ((*ratings)[teams[1]] - (*ratings)[teams[0]]) / 400)) : 0.5L;
    for (int side = 0; side < 2; ++side) {
      winners[game] = teams[side];
      self(self, game + 1, chance * (side == 0 ? first : 1 - first));
    }
  };
  walk(walk, firstOpen, 1);
  return chances;
}

// After round 3 seven games are open, 128 outcomes, and after round 4 three, 8 outcomes: few
// enough to walk for each pool.
TEST(PlacesTest, EveryPlaceAgreesWithTheOutcomesPlacedByHand) {
  std::mt19937_64 random(53);
  std::array<double, pool::kTeams> ratings;
  for (double& rating : ratings)
    rating = 1300 + static_cast<double>(random() % 600);
  for (const int lastRound : {3, 4}) {
    for (const bool rated : {false, true}) {
      SCOPED_TRACE("after round " + std::to_string(lastRound) + (rated ? ", rated" : ", coin"));
      const Winners season = BracketOf(random());
      std::vector<Winners> brackets;
      for (int p = 0; p < 25; ++p) {
        brackets.push_back(BracketOf(random()));
        // Copies with one pick changed: ties for the places.
        if (p % 3 == 1) {
          brackets.back() = brackets[p - 1];
          // Round 1 pairs teams 2k and 2k + 1, so flipping the lowest bit picks the other team of
          // the same game. The later picks stay those of the copied bracket.
          brackets.back()[random() % 32] ^= 1;
        }
      }
      const pool::Pool pool = MakePool(lastRound, kOneToSix, season, brackets);
      analysis::Options options;
      options.places = 5;
      if (rated)
        options.ratings = ratings;
      const analysis::Analysis analysed = analysis::AnalysePool(pool, options);
      const auto places = PlacesOf(analysed, brackets.size());
      // Takes options.ratings rather than ratings, so the walk tosses a fair coin exactly when the
      // analysis does.
      const auto truth = PlacesByHand(pool, 5, options.ratings);
      std::array<double, 5> sums{};
      for (std::size_t p = 0; p < brackets.size(); ++p) {
        for (std::size_t place = 0; place < 5; ++place) {
          EXPECT_NEAR(places[p][place].chance, static_cast<double>(truth[p][place]), 1e-12)
              << p << " " << place;
          EXPECT_EQ(places[p][place].margin, 0);
          sums[place] += places[p][place].chance;
        }
      }
      // With 25 players for 5 places, somebody holds each place in every outcome, so each column
      // adds up to 1.
      for (const double sum : sums)
        EXPECT_NEAR(sum, 1, 1e-12);
    }
  }
}

// With more games undecided than are walked, every outcome is counted, the places with the first.
TEST(PlacesTest, TheCountFindsEveryPlaceAsTheOutcomesPlacedByHand) {
  std::mt19937_64 random(61);
  std::array<double, pool::kTeams> ratings;
  for (double& rating : ratings)
    rating = 1200 + static_cast<double>(random() % 800);
  struct Case {
    const char* what;
    int lastRound;
    int chosenGames;  // the first games after round lastRound, chosen
    std::array<std::int16_t, pool::kRounds> weights;
    int players;
    int places;
    bool rated;
  };
  // The chosen games leave 11, 11, 12 and 11 open, at most 4096 outcomes for the walk by hand. In
  // the third case each weight fits 16 bits, but a bracket with every pick right totals 196000.
  const Case cases[] = {
      {"after round 2, three places", 2, 4, kOneToSix, 25, 3, false},
      {"after round 1, rated", 1, 20, kOneToSix, 25, 3, true},
      {"ten places, totals beyond 16 bits", 2, 3, {1000, 3000, 5000, 8000, 12000, 20000}, 25, 10, false},
      {"more places than players", 2, 4, kOneToSix, 4, 10, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const Winners season = BracketOf(random());
    std::vector<Winners> brackets;
    for (int p = 0; p < test.players; ++p) {
      brackets.push_back(BracketOf(random()));
      // Copies, some with one pick changed: ties for the places.
      if (p % 3 == 1)
        brackets.back() = brackets[p - 1];
      // These players also meet the condition above, so they copy the same bracket and then change
      // a pick. Players 1, 7, 13 and so on stay exact copies and tie in every outcome.
      if (p % 6 == 4) {
        brackets.back() = brackets[p - 1];
        brackets.back()[random() % 32] ^= 1;
      }
    }
    const pool::Pool pool = MakePool(test.lastRound, test.weights, season, brackets);
    std::vector<analysis::ChosenWinner> chosen;
    // Takes consecutive games from the first undecided one, so the feeders of each are decided or
    // chosen as well. After round 1 the 20 games are 32 to 51: all 16 of round 2 and the first 4
    // of round 3, game 48 becoming game 1 of round 3.
    for (int game = pool::GameIndex(test.lastRound + 1, 1);
         game < pool::GameIndex(test.lastRound + 1, 1) + test.chosenGames; ++game) {
      const int round = pool::RoundOfGame(game);
      chosen.push_back({round, game - pool::GameIndex(round, 1) + 1, season[game]});
    }
    analysis::Options options;
    options.places = test.places;
    if (test.rated)
      options.ratings = ratings;
    const analysis::Analysis analysed = analysis::AnalysePool(pool, options, chosen);
    // Shows that the figures came from the count and not from simulations; agreement alone would
    // not tell which method ran.
    EXPECT_GT(analysed.outcomes, 0u);
    EXPECT_EQ(analysed.placeSimulations, 0u);
    const auto places = PlacesOf(analysed, brackets.size());
    const auto truth = PlacesByHand(pool, test.places, options.ratings, chosen);
    std::vector<double> sums(static_cast<std::size_t>(test.places));
    for (std::size_t p = 0; p < brackets.size(); ++p) {
      // Reads every place asked for, even beyond the number of players, so the analysis must keep
      // its rows that wide.
      for (std::size_t place = 0; place < sums.size(); ++place) {
        EXPECT_NEAR(places[p][place].chance, static_cast<double>(truth[p][place]), 1e-12)
            << p << " " << place;
        EXPECT_EQ(places[p][place].margin, 0);
        sums[place] += places[p][place].chance;
      }
    }
    // Four players fill places 0 to 3 only; places 4 to 9 must add up to 0.
    for (std::size_t place = 0; place < sums.size(); ++place)
      EXPECT_NEAR(sums[place], place < brackets.size() ? 1 : 0, 1e-12) << place;
  }
}

TEST(PlacesTest, ThreePlayersTiedForSecondShareSecondToFourth) {
  // Ann leads by far; Ben, Cid and Dot hold the same bracket, whose last games are all lost already, so
  // that they tie in every outcome; Eve trails them. With the final still to play and once it is over.
  const Winners season = BracketOf(kFavourites);
  const Winners tied = BracketOf(~std::uint64_t{0});
  // Eve gets game 1 right and the three others games 0 and 1, so the totals behind Ann are 2, 2, 2
  // and 1. Ann has 114 after round 5 and 120 if her champion wins.
  Winners eve = tied;
  eve[0] = season[0] ^ 1;
  eve[1] = season[1];
  Winners ben = tied;
  ben[0] = season[0];
  ben[1] = season[1];
  const std::vector<Winners> brackets = {season, ben, ben, ben, eve};
  for (const int lastRound : {5, 6}) {
    SCOPED_TRACE("after round " + std::to_string(lastRound));
    const pool::Pool pool = MakePool(lastRound, kOneToSix, season, brackets);
    // Asking for 3 places cuts through the tied group: its members still get a third each of
    // second and third, not a half.
    for (const int asked : {3, 5}) {
      analysis::Options options;
      options.places = asked;
      const auto places = PlacesOf(analysis::AnalysePool(pool, options), brackets.size());
      for (std::size_t place = 0; place < static_cast<std::size_t>(asked); ++place) {
        EXPECT_DOUBLE_EQ(places[0][place].chance, place == 0 ? 1 : 0) << place;
        for (std::size_t p = 1; p <= 3; ++p)
          EXPECT_DOUBLE_EQ(places[p][place].chance, place >= 1 && place <= 3 ? 1.0 / 3 : 0) << p << place;
        EXPECT_DOUBLE_EQ(places[4][place].chance, place == 4 ? 1 : 0) << place;
      }
    }
  }
}

// Calls the walk and the simulation directly on one pool with 15 open games, so both run whichever
// method AnalysePool would choose.
TEST(PlacesTest, SimulatedPlacesLieWithinTheirMarginsOfTheExactOnes) {
  std::mt19937_64 random(59);
  const Winners season = BracketOf(random());
  std::vector<Winners> brackets;
  for (int p = 0; p < 40; ++p)
    brackets.push_back(BracketOf(random()));
  const pool::Pool pool = MakePool(2, kOneToSix, season, brackets);
  const analysis::Analysis analysed = analysis::AnalysePool(pool, {});
  // The standings are in order of rank, while the candidates are looked up by player, so the
  // results go back to file order; numbers start at 1.
  std::vector<analysis::PlayerResult> results(analysed.standings.size());
  for (const auto& result : analysed.standings)
    results[result.number - 1] = result;
  const analysis::detail::Tournament tournament = analysis::detail::DescribeTournament(pool);
  // Holds a pointer to results, which must stay in place until both calls are done.
  analysis::detail::Candidates everyone{{}, &results, pool.lastRound};
  for (std::uint32_t p = 0; p < brackets.size(); ++p)
    everyone.players.push_back(p);
  analysis::Options options;
  options.simulations = 20000;
  analysis::detail::PlaceRows exact;
  analysis::detail::EnumeratePlaces(tournament, pool, everyone, 3, exact);
  analysis::detail::PlaceRows simulated;
  analysis::detail::SimulatePlaces(tournament, pool, everyone, options, 3, simulated);
  std::array<double, 3> sums{};
  for (std::size_t row = 0; row < simulated.players.size(); ++row) {
    // The two lists of players may differ, so rows are matched by player and not by position.
    // Whoever took a place in a simulation has a chance above 0 and must be in the exact list.
    const auto at = std::find(exact.players.begin(), exact.players.end(), simulated.players[row]);
    ASSERT_NE(at, exact.players.end());
    const auto exactRow = static_cast<std::size_t>(at - exact.players.begin());
    for (std::size_t place = 0; place < 3; ++place) {
      const analysis::IfWin& figure = simulated.rows[row * 3 + place];
      sums[place] += figure.chance;
      EXPECT_GT(figure.margin, 0);
      // Up to 40 x 3 = 120 figures are compared, among which some may well miss by more than one
      // margin, hence twice the margin.
      EXPECT_LE(std::abs(figure.chance - exact.rows[exactRow * 3 + place].chance), 2 * figure.margin)
          << simulated.players[row] << " " << place;
    }
  }
  for (const double sum : sums)
    EXPECT_NEAR(sum, 1, 1e-9);
}

}  // namespace
