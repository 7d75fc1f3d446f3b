// Facts about the pool as every page and data file states them.
#include <algorithm>
#include <array>
#include <string_view>

#include "console/shown_text.h"
#include "page_writer/page_parts.h"

namespace pages {

namespace {

// A character's position is the value it stands for: 0 is A, 26 is a, 63 is the underscore.
// PickCharacter writes team indexes with this table and PackedPicks writes groups of six bits, so
// reordering it changes both encodings for whatever reads them.
constexpr std::string_view kPickCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
static_assert(kPickCharacters.size() == pool::kTeams);

}  // namespace

std::string StageText(const pool::Pool& pool) {
  // Results in played belong to the round after lastRound, so this test has to come before the
  // ones on lastRound: with lastRound 0 and some games played, the stage is round 1 in progress,
  // not before the tournament.
  if (!pool.played.empty()) {
    const int round = pool.lastRound + 1;
    int played = 0;
    for (int game = 1; game <= pool::GamesInRound(round); ++game)
      played += pool::WinnerOf(pool, round, game) ? 1 : 0;
    return "Round " + std::to_string(round) + " in progress: " + std::to_string(played) + " of " +
           std::to_string(pool::GamesInRound(round)) + " games played";
  }
  if (pool.lastRound == 0)
    return "Before the tournament";
  if (pool.lastRound == pool::kRounds)
    return "Final";
  return "After round " + std::to_string(pool.lastRound) + " of " + std::to_string(pool::kRounds);
}

std::array<std::string, pool::kTeams> ShownTeams(const pool::Pool& pool) {
  std::array<std::string, pool::kTeams> teams;
  for (int team = 0; team < pool::kTeams; ++team)
    teams[team] = console::ScreenText(pool.teams[team]);
  return teams;
}

// Counts the run of rank 1 at the front, which relies on the standings being ordered by rank.
// Ranks 1, 1, 1, 4 give 3; empty standings give 0.
std::size_t LeaderCount(const analysis::Analysis& analysis) {
  std::size_t leaders = 0;
  while (leaders < analysis.standings.size() && analysis.standings[leaders].rank == 1)
    ++leaders;
  return leaders;
}

// Player numbers start at 1 while Path holds them from 0, hence number - 1. The binary search
// needs paths sorted by player. The pointer returned points into analysis.paths, so it lasts no
// longer than that vector stays unchanged; it is null for a player without a path.
const analysis::Path* PathOf(const analysis::Analysis& analysis, std::uint32_t number) {
  const auto found =
      std::lower_bound(analysis.paths.begin(), analysis.paths.end(), number - 1,
                       [](const analysis::Path& path, std::uint32_t player) { return path.player < player; });
  return found != analysis.paths.end() && found->player == number - 1 ? &*found : nullptr;
}

std::vector<NeededResult> Needs(const pool::Pool& pool, const analysis::Analysis& analysis,
                                std::uint32_t number) {
  std::vector<NeededResult> needs;
  const analysis::Path* path = PathOf(analysis, number);
  if (path == nullptr)
    return needs;
  // A path exists only while games remain: the first of the round after the last decided is one of them.
  for (int game = pool::GameIndex(pool.lastRound + 1, 1); game < pool::kGames; ++game) {
    // Bit number game of shared says whether the game is listed; the shift binds tighter than the
    // mask.
    if ((path->shared >> game & 1) == 0)
      continue;
    const int round = pool::RoundOfGame(game);
    // Subtracting the index of the round's first game and adding 1 turns the flat index into a
    // game number that starts at 1 within its round.
    needs.push_back({round, game - pool::GameIndex(round, 1) + 1, path->winners[game]});
  }
  return needs;
}

// A number past the end of aheadOf, as when the list is empty, gets a default Ahead. Number 0
// wraps to the largest unsigned value and ends there too.
analysis::Ahead AheadOf(const analysis::Analysis& analysis, std::uint32_t number) {
  return number - 1 < analysis.aheadOf.size() ? analysis.aheadOf[number - 1] : analysis::Ahead{};
}

char StatusCharacter(analysis::Status status) {
  switch (status) {
    case analysis::Status::kCanStillWin:
      return 'w';
    case analysis::Status::kEliminated:
      return 'e';
    case analysis::Status::kChampion:
      return 'c';
    case analysis::Status::kOpen:
      return 'o';
  }
  // Reached only by a value outside the enumeration, which then counts as open.
  return 'o';
}

// The range test keeps the index inside the 64 characters. An empty pick becomes a dot and another
// value that is no team an asterisk.
char PickCharacter(std::uint8_t pick) {
  if (pick < pool::kTeams)
    return kPickCharacters[pick];
  return pick == pool::kEmptyPick ? '.' : '*';
}

std::optional<std::string> PackedPicks(const pool::Pool& pool, std::size_t player) {
  constexpr int kBitsACharacter = 6;
  std::array<int, kBitsACharacter * kPackedPicksLength> bits{};
  for (int round = 1; round <= pool::kRounds; ++round) {
    for (int game = 1; game <= pool::GamesInRound(round); ++game) {
      // The teams that meet in the game: from the field in round 1, else the player's own two winners of
      // the games before it.
      const auto [first, second] =
          pool::TeamsOfGame(round, game, [&](int index) { return pool.picks[index][player]; });
      const int index = pool::GameIndex(round, game);
      const int pick = pool.picks[index][player];
      // One bit can only tell the two teams of a game apart, so a single empty or impossible pick
      // makes the whole bracket unpackable. Going round by round means the picks that supply the
      // two teams have already passed this test.
      if (pick >= pool::kTeams || (pick != first && pick != second))
        return std::nullopt;
      bits[index] = pick == second ? 1 : 0;
    }
  }
  std::string packed;
  for (int at = 0; at < kPackedPicksLength; ++at) {
    // The lowest bit of a character is its earliest game: bits 1, 0, 1, 0, 0, 0 give 1 + 4 = 5,
    // written as F. Positions past the last game stay 0.
    int value = 0;
    for (int bit = 0; bit < kBitsACharacter; ++bit)
      value |= bits[at * kBitsACharacter + bit] << bit;
    packed += kPickCharacters[value];
  }
  return packed;
}

}  // namespace pages
