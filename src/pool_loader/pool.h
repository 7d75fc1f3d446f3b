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
// A game of the next round not played yet (see Pool::played).
inline constexpr std::uint8_t kNotPlayed = 255;

struct Pool {
  // The field as read: each line cut to the team name length, then one quote stripped at each end.
  std::array<std::string, kTeams> teams;
  // The highest round whose results are entered, 0 before the tournament.
  int lastRound = 0;
  // winners[r - 1][k - 1]: the team number of the winner of game k of round r, for rounds entered only.
  std::vector<std::vector<std::uint8_t>> winners;
  // The games of the next round, the one after lastRound, that are already played, as hooplan-site is
  // told of them (its results file is written once the round is over): played[k - 1] is the team number
  // of the winner of game k, or kNotPlayed. Empty when none is played, and never all of the round.
  std::vector<std::uint8_t> played;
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
// The winner of game `game` (from 1) of a round as a team number: entered in its results file or played
// in the next round; none for a game still to play.
std::optional<std::uint8_t> WinnerOf(const Pool& pool, int round, int game);
// How many games have a winner, entered or played.
int GamesDecided(const Pool& pool);
std::string_view NameLine(const Pool& pool, std::size_t player);

// Reads the pool folder that is the current directory. A missing picks file is a pool without players.
// A fault names the file, the line (0 when it is not at a line), the system's error code behind it (0
// when none is) and, as what, the line that tells the manager of it: the file and the line, and what
// was expected there or what could not be done and why, pool text quoted as the screen shows it.
// Memory that cannot be had is thrown (std::bad_alloc, std::length_error), from every thread of the
// reading.
std::optional<console::Fault> LoadPool(Pool& pool);

// The winner of a game of the next round already played, as given: the team's name as a results file
// line reads, and where it was given (the file's name and line, or line 0 and the option as the file).
struct PlayedWinner {
  std::string name;
  std::string file;
  std::size_t line = 0;
};
// Adds the winners that a file lists, one a line in any order (empty lines skipped), to winners.
std::optional<console::Fault> ReadPlayedWinners(const std::string& file, std::vector<PlayedWinner>& winners);
// Takes the winners as the games of the next round they name played (see Pool::played) in a loaded pool;
// once the round is whole it stands as if its results file held it. A name that is not a team of a game
// of the next round, that names teams of two of its games, or a second winner of a game is a fault that
// names the team and where it was given.
std::optional<console::Fault> SetPlayedGames(Pool& pool, const std::vector<PlayedWinner>& winners);

}  // namespace pool
