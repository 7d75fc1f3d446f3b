/*
 * Reads a player's picks in playing order, because from round 2 on the teams of a game are picks
 * stored earlier in the same array. Each pick is stored, checked against its two teams and
 * reported, until one does not fit.
 */
#include "pool_format/exchange_picks.h"

#include <cstddef>

#include "pool_format/tournament.h"

namespace pool {

bool ReadExchangePicks(const std::array<std::string, kTeams>& field,
                       const std::function<std::string_view()>& nextLine,
                       const std::function<void(const ExchangePick&)>& seen,
                       std::array<std::string, kGames>& picks) {
  for (int round = 1; round <= kRounds; ++round) {
    // The team in a slot (from 1) of the row before: the field's, or the player's own pick.
    const auto teamIn = [&](int slot) -> const std::string& {
      return round == 1 ? field[static_cast<std::size_t>(slot - 1)]
                        : picks[static_cast<std::size_t>(GameIndex(round - 1, slot))];
    };
    for (int game = 1; game <= GamesInRound(round); ++game) {
      const auto [first, second] = FeederSlots(game);
      std::string& pick = picks[static_cast<std::size_t>(GameIndex(round, game))];
      // Stored before it is judged, so after a false result picks holds the misfit too, and
      // whatever it held before in the games that follow.
      pick = nextLine();
      const ExchangePick read{round,          game, teamIn(first),
                              teamIn(second), pick, pick == teamIn(first) || pick == teamIn(second)};
      seen(read);
      if (!read.fits)
        return false;
    }
  }
  return true;
}

}  // namespace pool
