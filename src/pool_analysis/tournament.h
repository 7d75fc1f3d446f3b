// What the analyses share: the tournament as it stands (who plays whom, what each game is worth, which
// picks can still come true) and the outcomes of the games still to play.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pool_analysis/analysis.h"
#include "pool_analysis/scenario.h"
#include "pool_loader/pool.h"

namespace analysis::detail {

struct Tournament {
  int lastRound = 0;
  // The first game not decided; games from it to the last are undecided.
  int firstOpenGame = 0;
  int openGames = 0;
  std::array<std::int16_t, pool::kGames> weight{};
  std::array<std::uint8_t, pool::kGames> round{};
  // The undecided games among them that are already played (Pool::played), with their winners in
  // winner. Its loser's pick value is the winner's, so that whichever of the two an outcome takes on, the
  // picks of the winner score and the loser's are dead, as if it were decided: each such outcome stands
  // twice, with the same chance.
  std::array<bool, pool::kGames> played{};
  int playedGames = 0;
  // The pick value that names team t: its first team of that name, or the empty pick for an empty name.
  std::array<std::uint8_t, pool::kTeams> pickOf{};
  // The pick value that names team t in the games entered in results files: pickOf before the loser of a
  // played game takes its winner's.
  std::array<std::uint8_t, pool::kTeams> enteredPickOf{};
  // Whether every team has a name of its own, so that a pick names one team.
  bool distinctTeams = true;
  // The winners of decided games as team numbers.
  std::array<std::uint8_t, pool::kGames> winner{};
  // live[g][v]: whether a pick value v for undecided game g names a team still in the tournament whose
  // path leads to that game.
  std::vector<std::array<bool, 256>> live;
  // The strength of each team (Elo-style ratings, field order) when every game is weighed by it; a fair
  // coin otherwise.
  bool rated = false;
  std::array<double, pool::kTeams> rating{};
  // Undecided games whose winner a scenario chooses: their winner stands in winner, and of their pick
  // values only the winner's is live.
  std::array<bool, pool::kGames> given{};
};

Tournament DescribeTournament(const pool::Pool& pool);
// The same with the winners of some undecided games chosen, in game order (see scenario.h).
Tournament DescribeTournament(const pool::Pool& pool, const std::vector<ChosenWinner>& chosen);

// The winner of every game, as team numbers.
using Winners = std::array<std::uint8_t, pool::kGames>;

// The two teams that meet in game g once the games before it have winners.
inline std::array<std::uint8_t, 2> Meeting(const Winners& winners, int game, int round) {
  return pool::TeamsOfGame(round, game - pool::GameIndex(round, 1) + 1,
                           [&](int index) { return winners[index]; });
}

// The chance that the first of two teams beats the second: one half without ratings, otherwise
// 1 / (1 + 10^((second - first) / 400)).
double FirstTeamWins(const Tournament& tournament, const std::array<std::uint8_t, 2>& teams);
// The same for the teams of a game: a played game's winner wins it surely, so that the ways in which its
// loser goes on weigh nothing (their totals are those of the winner's, but the later games would be
// weighed by the loser's rating).
double FirstTeamWins(const Tournament& tournament, int game, const std::array<std::uint8_t, 2>& teams);

// The champion and the other finalist of a complete outcome.
inline WinningOutcome WinningOutcomeOf(const Winners& winners) {
  const std::uint8_t champion = winners[pool::kGames - 1];
  const int semiFinal = pool::GameIndex(pool::kRounds - 1, 1);
  const std::uint8_t runnerUp = winners[semiFinal] == champion ? winners[semiFinal + 1] : winners[semiFinal];
  return {champion, runnerUp};
}

}  // namespace analysis::detail
