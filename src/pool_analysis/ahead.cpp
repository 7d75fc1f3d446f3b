// Why a player is out: a rival who ends with strictly more points in every outcome, by the points
// argument. In every outcome the gap between rival X and player P is their gap in the decided games plus,
// for each undecided game, what X's pick gains there less what P's gains; where the two picks are the
// same the pick gains both the same. So X stays ahead when the decided gap is larger than the most that
// the games where their picks differ can turn it: P's pick winning each such game (when it still can)
// and X's losing it.
#include <algorithm>

#include "console/parallel.h"
#include "pool_analysis/outcomes.h"

namespace analysis::detail {

namespace {

// The rivals tried for every eliminated player: the leaders in the decided games, and the player whose
// lowest final total is the highest.
constexpr std::size_t kRivalsTried = 16;
constexpr std::size_t kAheadBlock = 4096;

std::int32_t DecidedPoints(const Tournament& tournament, const PlayerResult& result) {
  std::int32_t decided = 0;
  for (int round = 1; round <= tournament.lastRound; ++round)
    decided += result.points[round - 1];
  return decided;
}

// The most the undecided games where the picks of rival and player differ can turn the gap between them
// towards the player.
std::int32_t Worth(const Tournament& tournament, const pool::Pool& pool, std::size_t rival,
                   std::size_t player) {
  std::int32_t worth = 0;
  for (int open = 0; open < tournament.openGames; ++open) {
    const std::vector<std::uint8_t>& picks = pool.picks[tournament.firstOpenGame + open];
    if (picks[rival] == picks[player])
      continue;
    const std::int32_t weight = tournament.weight[tournament.firstOpenGame + open];
    if (tournament.live[open][picks[player]])
      worth += std::max(0, weight);
    if (tournament.live[open][picks[rival]])
      worth -= std::min(0, weight);
  }
  return worth;
}

}  // namespace

std::vector<Ahead> FindPlayersAhead(const Tournament& tournament, const pool::Pool& pool,
                                    const std::vector<PlayerResult>& results) {
  const std::size_t players = results.size();
  std::vector<std::int32_t> decided(players);
  std::vector<std::int32_t> lowest(players);
  bool anyEliminated = false;
  for (const PlayerResult& result : results) {
    const std::size_t player = result.number - 1;
    decided[player] = DecidedPoints(tournament, result);
    anyEliminated = anyEliminated || result.status == Status::kEliminated;
  }
  if (!anyEliminated)
    return {};
  for (std::size_t player = 0; player < players; ++player) {
    std::int32_t loss = 0;
    for (int open = 0; open < tournament.openGames; ++open) {
      const std::int32_t weight = tournament.weight[tournament.firstOpenGame + open];
      if (tournament.live[open][pool.picks[tournament.firstOpenGame + open][player]])
        loss += std::min(0, weight);
    }
    lowest[player] = decided[player] + loss;
  }
  std::vector<std::size_t> order(players);
  for (std::size_t player = 0; player < players; ++player)
    order[player] = player;
  const std::size_t leaders = std::min(players, kRivalsTried);
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(leaders), order.end(),
                    [&](std::size_t a, std::size_t b) { return decided[a] > decided[b]; });
  std::vector<std::size_t> rivals(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(leaders));
  const std::size_t surest =
      static_cast<std::size_t>(std::max_element(lowest.begin(), lowest.end()) - lowest.begin());
  if (std::find(rivals.begin(), rivals.end(), surest) == rivals.end())
    rivals.push_back(surest);

  std::vector<Ahead> ahead(players);
  const std::size_t blocks = (players + kAheadBlock - 1) / kAheadBlock;
  console::ParallelFor(console::WorkerCount(), blocks, [&](std::size_t block, std::size_t) {
    const std::size_t end = std::min(players, (block + 1) * kAheadBlock);
    for (std::size_t i = block * kAheadBlock; i < end; ++i) {
      const PlayerResult& result = results[i];
      if (result.status != Status::kEliminated)
        continue;
      const std::size_t player = result.number - 1;
      for (const std::size_t rival : rivals) {
        if (rival == player)
          continue;
        const std::int32_t worth = Worth(tournament, pool, rival, player);
        if (decided[rival] - decided[player] > worth) {
          ahead[player] = {static_cast<std::uint32_t>(rival + 1), worth};
          break;
        }
      }
    }
  });
  return ahead;
}

}  // namespace analysis::detail
