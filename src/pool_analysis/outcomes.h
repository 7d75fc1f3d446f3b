// The outcomes of the undecided games and who comes first in them: every outcome walked through when
// there are few enough, seeded random outcomes otherwise, and a search for one winning outcome per player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pool_analysis/analysis.h"
#include "pool_analysis/count_share.h"
#include "pool_analysis/tournament.h"

namespace analysis::detail {

// Up to this many undecided games every outcome is walked through.
inline constexpr int kMostEnumeratedGames = 15;
// Up to this many undecided games, and this many candidates for each process that counts, every outcome is
// counted (see CountOutcomes); the candidates are what the time of the count grows with.
inline constexpr int kMostCountedGames = 31;
inline constexpr std::size_t kMostCountedCandidates = 1024;

// The players who may still come first (picks-file numbers from 0); their points of decided games come
// from their results.
struct Candidates {
  std::vector<std::uint32_t> players;
  const std::vector<PlayerResult>* results = nullptr;  // in picks-file order
  int lastRound = 0;

  std::int32_t Decided(std::size_t candidate) const {
    const PlayerResult& result = (*results)[players[candidate]];
    std::int32_t decided = 0;
    for (int round = 1; round <= lastRound; ++round)
      decided += result.points[round - 1];
    return decided;
  }
};

// What the next games do to the chances of the candidates who come first in some outcome (see
// Analysis::ifWins): the games, as game indices, and each such candidate's row, the rows in pieces.
struct IfWinsRows {
  std::vector<int> games;
  std::vector<std::uint32_t> players;  // picks-file numbers from 0, in increasing order
  std::vector<std::vector<IfWin>> pieces;
  // The paths to first place of those candidates, when every outcome was walked through or counted.
  std::vector<Path> paths;
};

// Every outcome with an equal chance: the status, the exact chance, the first winning outcome of each
// candidate with what every winning outcome shares, and what the next games (those of the round after
// the last decided) do to the chances.
// results is in picks-file order.
void EnumerateOutcomes(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                       std::vector<PlayerResult>& results, IfWinsRows& ifWins);
// Each candidate's chance of each of the first `places` places with its margin, for the candidates who
// reach one in some outcome: in picks-file order.
struct PlaceRows {
  std::vector<std::uint32_t> players;
  std::vector<IfWin> rows;  // player * places + place
};
// A game that the count takes as decided, with its winner (a team number). Its two teams must be known:
// the games that feed it are decided or given too.
struct GivenGame {
  int game = 0;
  std::uint8_t winner = 0;
};

// Every outcome of the undecided games other than the given ones counted, with an equal chance: the status,
// the exact chance and a winning outcome of each candidate, as EnumerateOutcomes finds them, in a time that
// grows with the candidates rather than with the outcomes' count times the players. Works on any set of
// undecided games of up to kMostCountedGames once round 1 is decided; its next games are the undecided
// ones whose two teams are known with the given games decided. With a share, this process counts its
// slice of the outcomes and the share combines the tallies, so that the first process gets the whole
// count's figures. With rows for the places, the count also finds each candidate's chance of each of
// the first places (the candidates must then be all who may reach one). Returns how many outcomes the
// whole count counted.
struct CountedPlaces {
  int places = 1;
  PlaceRows* rows = nullptr;
};
std::uint64_t CountOutcomes(const Tournament& tournament, const pool::Pool& pool,
                            const Candidates& candidates, const std::vector<GivenGame>& given,
                            std::vector<PlayerResult>& results, IfWinsRows& ifWins,
                            CountShare* share = nullptr, CountedPlaces counted = {});
// Every outcome with its chance, as EnumerateOutcomes weighs them.
void EnumeratePlaces(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                     int places, PlaceRows& rows);
// The simulated outcomes of SimulateOutcomes with the same options.
void SimulatePlaces(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                    const Options& options, int places, PlaceRows& rows);

// options.simulations seeded random outcomes: the chance with its margin, and the status of every
// candidate who comes first in one of them.
void SimulateOutcomes(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                      const Options& options, std::vector<PlayerResult>& results, IfWinsRows& ifWins);
// For every candidate not yet shown to be able to win: a search for an outcome in which no candidate ends
// above the player (then the player can still win, with that outcome) or for a proof that there is none
// (then the player is eliminated). Players it cannot settle within its limits stay open, and the notice
// says how many.
void SearchOutcomes(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                    std::vector<PlayerResult>& results, std::string& notice);

// For every eliminated player, a rival found ahead in every outcome by the points argument (see Ahead),
// in picks-file order; empty when no player is eliminated. results in any order, statuses settled.
std::vector<Ahead> FindPlayersAhead(const Tournament& tournament, const pool::Pool& pool,
                                    const std::vector<PlayerResult>& results);

}  // namespace analysis::detail
