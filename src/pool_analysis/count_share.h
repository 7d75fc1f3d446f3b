// A process's share of the count of every outcome, for a run in which several processes (on one machine
// or on many) count one pool together: which slice of the left half's outcomes this process counts, and
// the step that brings every process's tallies together.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace analysis {

class CountShare {
 public:
  virtual ~CountShare() = default;

  // How many processes count together, at least 1, and this one's place among them, from 0. The slices
  // follow the places: place p counts the p-th of Processes() equal runs of the left half's outcomes.
  virtual std::size_t Processes() const = 0;
  virtual std::size_t Place() const = 0;

  // Every process calls it at the same point of the count with its tally as bytes. On the first process
  // (place 0, which writes the files) it calls add with every process's bytes, one after another in the
  // order of the places, so that only one other tally is held at a time; on the others with their own
  // alone, so that their figures cover their slice only. The bytes of every process have the same length
  // (they count the same pool): a share whose processes give different lengths, or that loses one of
  // them, ends the run instead of returning.
  using Add = std::function<void(const std::vector<std::byte>& bytes)>;
  virtual void Combine(const std::vector<std::byte>& own, const Add& add) = 0;
};

}  // namespace analysis
