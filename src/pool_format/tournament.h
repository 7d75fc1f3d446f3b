// The tournament every pool is played on: 64 teams in six rounds of single elimination, and how its
// games are numbered and fed.
#pragma once

#include <array>
#include <cstdint>

namespace pool {

inline constexpr int kRounds = 6;
inline constexpr int kTeams = 64;
inline constexpr int kGames = kTeams - 1;

// 64 for round 0 or less, otherwise 64 halved once per round (32, 16, 8, 4, 2 and 1 games).
constexpr int GamesInRound(int round) {
  return round <= 0 ? kTeams : kTeams >> round;
}

// Games numbered 0 to 62 round by round (round 1's games 1 to 32 first), in the order of a player's
// picks: the index of game `game` (from 1) of round 1 to 6.
constexpr int GameIndex(int round, int game) {
  return kTeams - 2 * GamesInRound(round) + game - 1;
}

// The round of the game with that index.
constexpr int RoundOfGame(int index) {
  int round = 1;
  while (index >= GameIndex(round + 1, 1) && round < kRounds)
    ++round;
  return round;
}

// Game `game` of round r is played between the winners of games 2g-1 and 2g of round r-1, and in round 1
// between teams 2g-1 and 2g of the field (all from 1): the two slots of the row before.
constexpr std::array<int, 2> FeederSlots(int game) {
  return {2 * game - 1, 2 * game};
}

// The two teams, as team numbers (0 to 63, field order), that meet in game `game` (from 1) of a round:
// from the field in round 1, otherwise the winners of the two games that feed it, winnerOf(index) giving
// the winner of the game with that index.
template <typename WinnerOf>
constexpr std::array<std::uint8_t, 2> TeamsOfGame(int round, int game, const WinnerOf& winnerOf) {
  const auto [first, second] = FeederSlots(game);
  if (round == 1)
    return {static_cast<std::uint8_t>(first - 1), static_cast<std::uint8_t>(second - 1)};
  return {winnerOf(GameIndex(round - 1, first)), winnerOf(GameIndex(round - 1, second))};
}

}  // namespace pool
