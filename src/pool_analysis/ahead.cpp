// Why a player is out: a rival who ends with strictly more points in every outcome, by the points
// argument. In every outcome the gap between rival X and player P is their gap in the decided games plus,
// for each undecided game, what X's pick gains there less what P's gains; where the two picks are the
// same the pick gains both the same. So X stays ahead when the decided gap is larger than the most that
// the games where their picks differ can turn it: P's pick winning each such game (when it still can)
// and X's losing it.
#include <algorithm>
#include <limits>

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
  bool anyEliminated = false;
  for (const PlayerResult& result : results)
    anyEliminated = anyEliminated || result.status == Status::kEliminated;
  if (!anyEliminated)
    return {};
  // The leaders by the points of the decided games (the first in the picks file among equal points), kept
  // in a short list as the players go by, and the player with the highest lowest total: no array over all
  // players is needed.
  std::vector<std::pair<std::int32_t, std::size_t>> leaders;
  std::int32_t surestLowest = std::numeric_limits<std::int32_t>::min();
  std::size_t surest = 0;
  for (const PlayerResult& result : results) {
    const std::size_t player = result.number - 1;
    const std::int32_t decided = DecidedPoints(tournament, result);
    std::int32_t loss = 0;
    for (int open = 0; open < tournament.openGames; ++open) {
      const std::int32_t weight = tournament.weight[tournament.firstOpenGame + open];
      if (tournament.live[open][pool.picks[tournament.firstOpenGame + open][player]])
        loss += std::min(0, weight);
    }
    if (decided + loss > surestLowest || (decided + loss == surestLowest && player < surest)) {
      surestLowest = decided + loss;
      surest = player;
    }
    const std::pair<std::int32_t, std::size_t> entry{decided, player};
    const auto at = std::lower_bound(leaders.begin(), leaders.end(), entry, [](const auto& x, const auto& y) {
      return x.first != y.first ? x.first > y.first : x.second < y.second;
    });
    if (static_cast<std::size_t>(at - leaders.begin()) < kRivalsTried) {
      leaders.insert(at, entry);
      if (leaders.size() > kRivalsTried)
        leaders.pop_back();
    }
  }
  std::vector<std::size_t> rivals;
  std::vector<std::int32_t> rivalDecided;
  for (const auto& [decided, player] : leaders) {
    rivals.push_back(player);
    rivalDecided.push_back(decided);
  }
  if (std::find(rivals.begin(), rivals.end(), surest) == rivals.end()) {
    rivals.push_back(surest);
    for (const PlayerResult& result : results) {
      if (result.number - 1 == surest)
        rivalDecided.push_back(DecidedPoints(tournament, result));
    }
  }

  std::vector<Ahead> ahead(players);
  const std::size_t blocks = (players + kAheadBlock - 1) / kAheadBlock;
  console::ParallelFor(console::WorkerCount(), blocks, [&](std::size_t block, std::size_t) {
    const std::size_t end = std::min(players, (block + 1) * kAheadBlock);
    for (std::size_t i = block * kAheadBlock; i < end; ++i) {
      const PlayerResult& result = results[i];
      if (result.status != Status::kEliminated)
        continue;
      const std::size_t player = result.number - 1;
      const std::int32_t decided = DecidedPoints(tournament, result);
      for (std::size_t r = 0; r < rivals.size(); ++r) {
        const std::size_t rival = rivals[r];
        if (rival == player)
          continue;
        const std::int32_t worth = Worth(tournament, pool, rival, player);
        if (rivalDecided[r] - decided > worth) {
          ahead[player] = {static_cast<std::uint32_t>(rival + 1), worth};
          break;
        }
      }
    }
  });
  return ahead;
}

}  // namespace analysis::detail
