// A pool folder read into plain values, for the web page: the field, the winners entered so far, the
// round weights and every player's name line and picks, read by the reading rules of the pool files
// (pool_format/) that the console program follows too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/fault.h"
#include "pool_format/tournament.h"

namespace pool {

// A pick is held as the number of the field team it names (0 to 63, field order), or as one of these.
inline constexpr std::uint8_t kEmptyPick = 254;  // an empty pick line
inline constexpr std::uint8_t kOtherPick = 255;  // a pick that names no team of the field

struct Pool {
  // The field as read: each line cut to the team name length, then one quote stripped at each end.
  std::array<std::string, kTeams> teams;
  // The highest round whose results are entered, 0 before the tournament.
  int lastRound = 0;
  // winners[r - 1][k - 1]: the team number of the winner of game k of round r, for rounds entered only.
  std::vector<std::vector<std::uint8_t>> winners;
  // Points for a correct pick in rounds 1 to 6; all 0 when there is no picks file and no weights file.
  std::array<std::int16_t, kRounds> weights{};
  // The name lines, each cut to 255 characters as read, one after another; nameEnds[p] is where the name
  // line of player p (file order, from 0) ends.
  std::string nameText;
  std::vector<std::uint64_t> nameEnds;
  // picks[g][p]: player p's pick for game g, as a team number or kEmptyPick / kOtherPick.
  std::array<std::vector<std::uint8_t>, kGames> picks;
  // The players' records counted in the picks file before they are read, so that a load that runs out
  // of memory can still tell how big the pool is; 0 before they are counted.
  std::uint64_t playersCounted = 0;
};

std::size_t NumberOfPlayers(const Pool& pool);
std::string_view NameLine(const Pool& pool, std::size_t player);

// Reads the pool folder that is the current directory. A missing picks file is a pool without players.
// A fault names the file, the line (0 when it is not at a line), the system's error code behind it (0
// when none is) and, as what, the line that tells the manager of it: the file and the line, and what
// was expected there or what could not be done and why, pool text quoted as the screen shows it.
// Memory that cannot be had is thrown (std::bad_alloc, std::length_error), from every thread of the
// reading.
std::optional<console::Fault> LoadPool(Pool& pool);

}  // namespace pool
