#include "pool_analysis/contender_index.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <map>
#include <numeric>

namespace analysis::detail {

namespace {

// How many of the strongest candidates the index holds; a player whose total in the outcome tried lies
// below the maximum of one left out stays open.
constexpr std::size_t kMostContenders = std::size_t{1} << 16;
// The members whose maxima one entry of the table of the best maxima stands for.
constexpr std::size_t kBlock = 8;
// A range this small is scanned member by member rather than descended.
constexpr std::size_t kScannedRange = 4;
// How many of the last games sort the index.
constexpr std::size_t kMostIndexedGames = 15;

// The kMostContenders candidates with the highest maximum possible (the first in the picks file among
// equal maxima), in candidate order, found from how many candidates have each maximum, so that no array
// over all candidates is needed.
template <typename MaxOf>
std::vector<std::uint32_t> Strongest(const Candidates& candidates, const MaxOf& maxOf) {
  const auto count = static_cast<std::uint32_t>(candidates.players.size());
  std::vector<std::uint32_t> strongest;
  if (count <= kMostContenders) {
    strongest.resize(count);
    std::iota(strongest.begin(), strongest.end(), 0u);
    return strongest;
  }
  std::map<std::int32_t, std::size_t, std::greater<>> withMaximum;
  for (std::uint32_t candidate = 0; candidate < count; ++candidate)
    ++withMaximum[maxOf(candidate)];
  // The lowest maximum taken, and how many of the candidates with it are taken.
  std::int32_t lowest = 0;
  std::size_t ofLowest = 0;
  std::size_t above = 0;
  for (const auto& [maximum, players] : withMaximum) {
    lowest = maximum;
    ofLowest = std::min(players, kMostContenders - above);
    above += players;
    if (above >= kMostContenders)
      break;
  }
  strongest.reserve(kMostContenders);
  for (std::uint32_t candidate = 0; candidate < count; ++candidate) {
    const std::int32_t maximum = maxOf(candidate);
    if (maximum > lowest || (maximum == lowest && ofLowest > 0)) {
      strongest.push_back(candidate);
      if (maximum == lowest)
        --ofLowest;
    }
  }
  return strongest;
}

}  // namespace

ContenderIndex::ContenderIndex(const Tournament& tournament, const pool::Pool& pool,
                               const Candidates& candidates, const std::vector<PlayerResult>& results)
    : tournament_(tournament), open_(static_cast<std::size_t>(tournament.openGames)) {
  const auto maxOf = [&](std::uint32_t candidate) {
    return results[candidates.players[candidate]].maxPossible;
  };
  std::vector<std::uint32_t> order = Strongest(candidates, maxOf);
  if (order.size() < candidates.players.size()) {
    // The strongest left out: the best maximum below those taken, or equal to the last one taken.
    std::int32_t left = std::numeric_limits<std::int32_t>::min();
    std::size_t taken = 0;
    for (std::uint32_t candidate = 0; candidate < candidates.players.size(); ++candidate) {
      if (taken < order.size() && order[taken] == candidate) {
        ++taken;
        continue;
      }
      left = std::max(left, maxOf(candidate));
    }
    uncovered_ = left;
  }
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return maxOf(a) != maxOf(b) ? maxOf(a) > maxOf(b) : a < b;
  });
  for (std::size_t i = 0; i < open_; ++i)
    games_.push_back(i);
  std::stable_sort(games_.begin(), games_.end(), [&](std::size_t a, std::size_t b) {
    return tournament.round[tournament.firstOpenGame + a] > tournament.round[tournament.firstOpenGame + b];
  });
  games_.resize(std::min(games_.size(), kMostIndexedGames));
  depth_ = games_.size();
  const auto pickOf = [&](std::uint32_t candidate, std::size_t open) {
    return pool.picks[tournament.firstOpenGame + open][candidates.players[candidate]];
  };
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    for (const std::size_t game : games_) {
      if (pickOf(a, game) != pickOf(b, game))
        return pickOf(a, game) < pickOf(b, game);
    }
    return a < b;
  });
  const std::size_t members = order.size();
  members_ = order;
  keys_.resize(members * depth_);
  picks_.resize(members * open_);
  decided_.resize(members);
  std::vector<std::int32_t> maxima(members);
  for (std::size_t m = 0; m < members; ++m) {
    for (std::size_t d = 0; d < depth_; ++d)
      keys_[m * depth_ + d] = pickOf(order[m], games_[d]);
    for (std::size_t i = 0; i < open_; ++i)
      picks_[m * open_ + i] = pickOf(order[m], i);
    decided_[m] = candidates.Decided(order[m]);
    maxima[m] = maxOf(order[m]);
  }
  // The best of each block of kBlock members, and of 2^l blocks from each block.
  std::vector<std::int32_t> blocks((members + kBlock - 1) / kBlock, std::numeric_limits<std::int32_t>::min());
  for (std::size_t m = 0; m < members; ++m)
    blocks[m / kBlock] = std::max(blocks[m / kBlock], maxima[m]);
  maxima_ = std::move(maxima);
  blockMaxima_.push_back(std::move(blocks));
  for (std::size_t span = 2; span <= blockMaxima_.front().size(); span *= 2) {
    const std::vector<std::int32_t>& below = blockMaxima_.back();
    std::vector<std::int32_t> level(below.size() - span / 2);
    for (std::size_t b = 0; b < level.size(); ++b)
      level[b] = std::max(below[b], below[b + span / 2]);
    blockMaxima_.push_back(std::move(level));
  }
}

Rival ContenderIndex::FindAbove(const std::uint8_t* values, std::int32_t bar, std::uint64_t limit,
                                std::uint32_t& rival) const {
  Search search{values, bar, limit, 0, 0};
  const Rival found = Descend(0, 0, decided_.size(), 0, search);
  rival = members_[search.member];
  return found;
}

std::int32_t ContenderIndex::FinalOf(const std::uint8_t* picks, std::int32_t decided,
                                     const std::uint8_t* values) const {
  std::int32_t total = decided;
  for (std::size_t i = 0; i < open_; ++i)
    total += picks[i] == values[i] ? tournament_.weight[tournament_.firstOpenGame + i] : 0;
  return total;
}

std::int32_t ContenderIndex::BestMaximum(std::size_t lo, std::size_t hi) const {
  std::int32_t best = std::numeric_limits<std::int32_t>::min();
  // The members before the first whole block and after the last, one by one; the whole blocks between
  // from the two spans of blocks that cover them.
  const std::size_t first = (lo + kBlock - 1) / kBlock;
  const std::size_t last = hi / kBlock;
  if (first >= last) {
    for (std::size_t m = lo; m < hi; ++m)
      best = std::max(best, maxima_[m]);
    return best;
  }
  for (std::size_t m = lo; m < first * kBlock; ++m)
    best = std::max(best, maxima_[m]);
  for (std::size_t m = last * kBlock; m < hi; ++m)
    best = std::max(best, maxima_[m]);
  const auto level = static_cast<std::size_t>(std::bit_width(last - first) - 1);
  const std::vector<std::int32_t>& spans = blockMaxima_[level];
  return std::max({best, spans[first], spans[last - (std::size_t{1} << level)]});
}

Rival ContenderIndex::Descend(std::size_t depth, std::size_t lo, std::size_t hi, std::int32_t loss,
                              Search& search) const {
  if (++search.steps > search.last)
    return Rival::kUnknown;
  if (BestMaximum(lo, hi) - loss <= search.bar)
    return Rival::kNone;
  if (depth == depth_ || hi - lo <= kScannedRange) {
    for (std::size_t m = lo; m < hi; ++m) {
      ++search.steps;
      if (maxima_[m] - loss > search.bar &&
          FinalOf(picks_.data() + m * open_, decided_[m], search.values) > search.bar) {
        search.member = m;
        return Rival::kAbove;
      }
    }
    return Rival::kNone;
  }
  const std::size_t open = games_[depth];
  const int game = tournament_.firstOpenGame + static_cast<int>(open);
  const std::int32_t gain = std::max<std::int32_t>(0, tournament_.weight[game]);
  const std::uint8_t winner = search.values[open];
  const auto keyAt = [&](std::size_t m) { return keys_[m * depth_ + depth]; };
  // The first member from `from` whose key is above value (or at least value, when `above` is false).
  const auto boundary = [&](std::size_t from, std::uint8_t value, bool above) {
    for (std::size_t count = hi - from; count > 0;) {
      const std::size_t half = count / 2;
      const std::uint8_t key = keyAt(from + half);
      if (above ? key <= value : key < value) {
        from += half + 1;
        count -= half + 1;
      } else {
        count = half;
      }
    }
    return from;
  };
  // The members whose pick wins go first: they lose nothing here and are the likeliest to end above.
  const std::size_t winnersFrom = boundary(lo, winner, false);
  const std::size_t winnersTo = boundary(winnersFrom, winner, true);
  if (winnersFrom < winnersTo) {
    if (const Rival rival = Descend(depth + 1, winnersFrom, winnersTo, loss, search); rival != Rival::kNone)
      return rival;
  }
  for (std::size_t first = lo; first < hi;) {
    if (first == winnersFrom && winnersFrom < winnersTo) {
      first = winnersTo;
      continue;
    }
    const std::uint8_t value = keyAt(first);
    const std::size_t last = boundary(first, value, true);
    const std::int32_t lost = tournament_.live[open][value] ? gain : 0;
    if (const Rival rival = Descend(depth + 1, first, last, loss + lost, search); rival != Rival::kNone)
      return rival;
    first = last;
  }
  return Rival::kNone;
}

}  // namespace analysis::detail
