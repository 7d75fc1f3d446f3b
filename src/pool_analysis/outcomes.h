// The outcomes of the undecided games and who comes first in them: every outcome walked through when
// there are few enough, seeded random outcomes otherwise, and a search for one winning outcome per player.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pool_analysis/analysis.h"
#include "pool_analysis/tournament.h"

namespace analysis::detail {

// Up to this many undecided games every outcome is walked through.
inline constexpr int kMostEnumeratedGames = 15;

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

// Every outcome with an equal chance: the status, the exact chance and the first winning outcome of each
// candidate. results is in picks-file order.
void EnumerateOutcomes(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                       std::vector<PlayerResult>& results);
// options.simulations seeded random outcomes: the chance with its margin, and the status of every
// candidate who comes first in one of them.
void SimulateOutcomes(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                      const Options& options, std::vector<PlayerResult>& results);
// For every candidate not yet shown to be able to win: a search for an outcome in which no candidate ends
// above the player (then the player can still win, with that outcome) or for a proof that there is none
// (then the player is eliminated). Players it cannot settle within its limits stay open, and the notice
// says how many.
void SearchOutcomes(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                    std::vector<PlayerResult>& results, std::string& notice);

}  // namespace analysis::detail
