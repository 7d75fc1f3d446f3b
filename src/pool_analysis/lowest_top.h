// A bound below the top total of every outcome with a given champion: whatever the other undecided games
// give, some player reaches it. A candidate whose maximum possible with each champion lies below that
// champion's bound comes first in no outcome.
#pragma once

#include <cstdint>
#include <vector>

#include "pool_analysis/outcomes.h"

namespace analysis::detail {

// How many candidates the lowest top totals are counted among at most: the search takes those with the
// highest maximum possible, whose picks decide most outcomes' tops.
inline constexpr std::size_t kLowestTopMembers = 2048;

// A final that can still be played, and the lowest top total of the outcomes with it.
struct FinalBound {
  std::uint8_t champion = 0;  // team numbers
  std::uint8_t runnerUp = 0;
  std::int32_t lowest = 0;
};

// For each final, the lowest top total among the members (at most kLowestTopMembers candidate numbers; any
// subset of the candidates gives a bound) of the outcomes with that final, or a bound below it when the walk
// for that final ends at its share of mostNodes. With a negative weight undecided no bound holds, and with
// the semi-finals decided there is one final at most: none. None before round 1 is decided either: walks of
// 63 games would take all their steps, and nearly every bracket can still win in its own best outcome.
std::vector<FinalBound> LowestTopTotals(const Tournament& tournament, const pool::Pool& pool,
                                        const Candidates& candidates,
                                        const std::vector<std::uint32_t>& members, std::uint64_t mostNodes);

// The most points that a player can still reach in the outcomes with that final: the maximum possible less
// the games on the two finalists' ways whose pick by the player can still come true but is another team.
std::int32_t MaximumWithFinal(const Tournament& tournament, const pool::Pool& pool, std::uint32_t player,
                              std::int32_t maxPossible, std::uint8_t champion, std::uint8_t runnerUp);

}  // namespace analysis::detail
