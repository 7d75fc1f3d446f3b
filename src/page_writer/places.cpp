// The places of a player as the page and the data files show them.
#include <algorithm>

#include "page_writer/pages.h"

namespace pages {

std::optional<std::vector<analysis::IfWin>> PlaceChances(const analysis::Analysis& analysis,
                                                         const analysis::PlayerResult& player) {
  if (!player.chance)
    return std::nullopt;
  const auto places = static_cast<std::size_t>(analysis.places);
  std::vector<analysis::IfWin> chances(places);
  const auto& players = analysis.placesPlayers;
  // The binary search needs placesPlayers in ascending order; it holds numbers from 0, while
  // player.number counts from 1.
  const auto found = std::lower_bound(players.begin(), players.end(), player.number - 1);
  if (found != players.end() && *found == player.number - 1) {
    // Rows lie end to end: with 3 places, the player at index 2 has entries 6 to 8.
    const auto row =
        analysis.placeChances.begin() + (found - players.begin()) * static_cast<std::ptrdiff_t>(places);
    std::copy(row, row + static_cast<std::ptrdiff_t>(places), chances.begin());
  }
  // First place comes from the player's own chance, so it is filled in even for a player without a
  // row.
  if (!chances.empty())
    chances.front() = {*player.chance, player.margin};
  return chances;
}

std::optional<double> ExpectedWinnings(const std::vector<analysis::IfWin>& places,
                                       const std::vector<double>& payouts) {
  if (payouts.empty())
    return std::nullopt;
  double expected = 0;
  // Stops at the shorter list: chances 0.5 and 0.25 with payouts 100, 40 and 20 give 60.
  for (std::size_t place = 0; place < std::min(places.size(), payouts.size()); ++place)
    expected += places[place].chance * payouts[place];
  return expected;
}

}  // namespace pages
