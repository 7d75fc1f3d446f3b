// An outcome tried against every candidate at once: the strongest candidates held sorted by their picks
// of the last games, the final first, so that players who share those picks stand together and each range
// of equal leading picks is a node of a tree. The search descends it, leaving out every range whose best
// maximum, less the points its picks lose in the outcome tried, cannot pass the player's total.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "pool_analysis/outcomes.h"

namespace analysis::detail {

// Whether a candidate ends above the player in an outcome: none, one (found), or not known within the
// search's limits.
enum class Rival { kNone, kAbove, kUnknown };

class ContenderIndex {
 public:
  ContenderIndex(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                 const std::vector<PlayerResult>& results);

  // The lowest total that every contender left out of the index is sure not to pass.
  std::int32_t Uncovered() const { return uncovered_; }

  // Whether a contender ends above bar in the outcome whose undecided winners have these pick values; the
  // candidate number of the one found goes into rival.
  Rival FindAbove(const std::uint8_t* values, std::int32_t bar, std::uint64_t limit,
                  std::uint32_t& rival) const;

  std::int32_t FinalOf(const std::uint8_t* picks, std::int32_t decided, const std::uint8_t* values) const;

 private:
  std::int32_t BestMaximum(std::size_t lo, std::size_t hi) const;

  struct Search {
    const std::uint8_t* values;
    std::int32_t bar;
    std::uint64_t last;  // the step at which the search gives up
    std::uint64_t steps;
    std::size_t member;
  };

  // The members lo to hi - 1 share their first `depth` keys, whose picks lose `loss` points.
  Rival Descend(std::size_t depth, std::size_t lo, std::size_t hi, std::int32_t loss, Search& search) const;

  const Tournament& tournament_;
  std::size_t open_;
  std::size_t depth_ = 0;
  std::vector<std::uint32_t> members_;  // candidate numbers
  std::vector<std::size_t> games_;      // the indexed games, as numbers among the undecided ones
  std::vector<std::uint8_t> keys_;      // the picks of the indexed games, member by member
  std::vector<std::uint8_t> picks_;     // the picks of every undecided game, member by member
  std::vector<std::int32_t> decided_;
  // Each member's maximum possible; blockMaxima_[l][b]: the best of the members of blocks b to b + 2^l - 1
  // (see kBlock).
  std::vector<std::int32_t> maxima_;
  std::vector<std::vector<std::int32_t>> blockMaxima_;
  std::int32_t uncovered_ = std::numeric_limits<std::int32_t>::min();
};

}  // namespace analysis::detail
