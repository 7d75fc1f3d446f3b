// The facts of the pool files that both programs share: the exchange files' names and the numbering of
// the games.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "pool_format/file_names.h"
#include "pool_format/tournament.h"

namespace {

TEST(PoolFormatTest, ExchangeFileNamesTakeTheFirstEightLettersUpperCased) {
  EXPECT_EQ(pool::ExchangeFileNameOf("Marta Quillon-Ash [142]"), "MARTAQUI.BKT");
  EXPECT_EQ(pool::ExchangeFileNameOf("\"Jo 2\""), "JO.BKT");
  EXPECT_EQ(pool::ExchangeFileNameOf("\xe9lise Brook"), "LISEBROO.BKT");
}

// Every game has one index, in record order, and is fed by two games of the round before that feed no
// other game; round 1's games are fed by the field's teams in pairs.
TEST(PoolFormatTest, GamesAreNumberedInRecordOrderAndFedOnce) {
  std::set<int> fed;
  int index = 0;
  for (int round = 1; round <= pool::kRounds; ++round) {
    for (int game = 1; game <= pool::GamesInRound(round); ++game, ++index) {
      ASSERT_EQ(pool::GameIndex(round, game), index);
      EXPECT_EQ(pool::RoundOfGame(index), round);
      // Each feeder's winner stands for itself, so the teams that meet are the feeders' indices.
      const auto teams = pool::TeamsOfGame(round, game, [](int feeder) { return std::uint8_t(feeder); });
      if (round == 1) {
        EXPECT_EQ(teams[0], 2 * (game - 1));
        EXPECT_EQ(teams[1], 2 * game - 1);
      } else {
        EXPECT_EQ(pool::RoundOfGame(teams[0]), round - 1);
        EXPECT_EQ(teams[1], teams[0] + 1);
        EXPECT_TRUE(fed.insert(teams[0]).second);
        EXPECT_TRUE(fed.insert(teams[1]).second);
      }
    }
  }
  EXPECT_EQ(index, pool::kGames);
  EXPECT_EQ(fed.size(), static_cast<std::size_t>(pool::kGames - 1));
}

}  // namespace
