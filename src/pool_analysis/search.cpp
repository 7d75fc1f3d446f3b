// The search for a winning outcome while too many games are undecided to walk through every outcome.
//
// First every player whose maximum possible, with each final that can still be played, lies below the
// lowest top total of the outcomes with that final is out (see LowestTopTotals). Then an outcome is tried
// against every candidate with the help of an index (see ContenderIndex). A player's best outcome, each game
// to the team the player's picks take furthest, is tried first, then whether one candidate ends above the
// player in every outcome (see SureToStayAbove). Then the player's outcomes are walked against a group of
// rivals (see RivalSearch): the walk ends with an outcome in which no candidate is above the player, or shows
// that there is none.
#include <algorithm>
#include <limits>
#include <numeric>

#include "console/parallel.h"
#include "pool_analysis/contender_index.h"
#include "pool_analysis/lowest_top.h"
#include "pool_analysis/outcomes.h"
#include "pool_analysis/rival_search.h"

namespace analysis::detail {

namespace {

// How far the search goes for one player: the steps of one look for a candidate above the player, and
// the steps of the walk against rivals. A quick round over every player settles the easy ones first; a
// thorough one follows for the strongest of the others. Only the quick one looks for one candidate above
// the player in every outcome (sure): the walk finds such a candidate too, among the first it meets.
struct Limits {
  std::uint64_t steps;
  std::uint64_t nodes;
  bool sure;
};
constexpr Limits kQuickLimits{std::uint64_t{1} << 10, std::uint64_t{1} << 9, true};
constexpr Limits kThoroughLimits{std::uint64_t{1} << 18, std::uint64_t{1} << 12, false};
// The work of the thorough try shared among the players it is given, at least kThoroughLimits each.
constexpr std::uint64_t kThoroughWork = std::uint64_t{1} << 31;
// How many of the players left open after the quick try get the thorough one.
constexpr std::size_t kThoroughPlayers = 65536;

// The pick value of a game's winner that no pick names: a game whose points go to nobody.
constexpr std::uint8_t kNoWinner = pool::kTeams;

// The most nodes of the walks for the lowest top totals.
constexpr std::uint64_t kLowestTopNodes = std::uint64_t{1} << 26;

// How many of the leaders (by points of decided games) every player's walk starts against.
constexpr std::size_t kLeaders = 16;

// Whether a candidate ends above the player in every outcome. With no negative weight undecided, the
// lead of any other candidate over the player falls at most by the weight of each undecided game whose
// pick by the player can still come true and differs from the other's pick: a candidate above the player
// in the outcome where exactly those picks of the player win, and nobody scores in the other games, is
// above in every outcome.
bool SureToStayAbove(const Tournament& tournament, const ContenderIndex& index,
                     const std::vector<std::uint8_t>& own, std::int32_t decided, std::uint64_t steps) {
  const auto open = static_cast<std::size_t>(tournament.openGames);
  if (std::any_of(tournament.weight.begin() + tournament.firstOpenGame, tournament.weight.end(),
                  [](std::int16_t weight) { return weight < 0; }))
    return false;
  std::vector<std::uint8_t> values(open, kNoWinner);
  for (std::size_t i = 0; i < open; ++i) {
    if (tournament.live[i][own[i]])
      values[i] = own[i];
  }
  std::uint32_t rival = 0;
  return index.FindAbove(values.data(), index.FinalOf(own.data(), decided, values.data()), steps, rival) ==
         Rival::kAbove;
}

// Tries to show that a candidate can still win, or that the candidate cannot.
void SettleCandidate(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                     const ContenderIndex& index, const std::vector<std::uint32_t>& leaders,
                     std::uint32_t candidate, const Limits& limits, std::vector<PlayerResult>& results) {
  const auto open = static_cast<std::size_t>(tournament.openGames);
  const std::uint32_t player = candidates.players[candidate];
  PlayerResult& result = results[player];
  std::vector<std::uint8_t> own(open);
  for (std::size_t i = 0; i < open; ++i)
    own[i] = pool.picks[tournament.firstOpenGame + i][player];
  std::vector<std::uint8_t> values(open);
  // Whether the outcome has no candidate above the player; otherwise the one found goes into rival.
  auto tryOutcome = [&](const Winners& winners, std::uint32_t& rival) {
    for (std::size_t i = 0; i < open; ++i)
      values[i] = tournament.pickOf[winners[tournament.firstOpenGame + i]];
    const std::int32_t bar = index.FinalOf(own.data(), candidates.Decided(candidate), values.data());
    Rival found = index.FindAbove(values.data(), bar, limits.steps, rival);
    // A candidate left out of the index may still pass the player.
    if (found == Rival::kNone && bar < index.Uncovered())
      found = Rival::kUnknown;
    if (found == Rival::kNone) {
      result.winsIf = WinningOutcomeOf(winners);
      result.status = Status::kCanStillWin;
    }
    return found;
  };

  // Most often the player's best outcome settles it at once.
  std::uint32_t rival = 0;
  if (tryOutcome(BestOutcomeFor(tournament, pool, player), rival) == Rival::kNone ||
      !tournament.distinctTeams)
    return;
  if (limits.sure && SureToStayAbove(tournament, index, own, candidates.Decided(candidate), limits.steps)) {
    result.status = Status::kEliminated;
    result.margin = 0;
    return;
  }
  std::vector<std::uint32_t> group{candidate};
  for (const std::uint32_t leader : leaders) {
    if (leader != candidate)
      group.push_back(leader);
  }
  Winners winners{};
  const Verdict verdict =
      RivalSearch(tournament, pool, candidates, group, limits.nodes, tryOutcome).Find(winners);
  if (verdict == Verdict::kNone) {
    result.status = Status::kEliminated;
    // Out in every outcome: the chance is exactly none.
    result.margin = 0;
  }
}

// The candidates out because whatever the final, the player's maximum with that final lies below the lowest
// top total of the outcomes with it, counted among the kLowestTopMembers candidates with the highest
// maximum possible (the first in the picks file among equal maxima), whose picks decide most outcomes' tops.
void EliminateBelowLowestTops(const Tournament& tournament, const pool::Pool& pool,
                              const Candidates& candidates, std::vector<PlayerResult>& results,
                              std::vector<std::uint32_t>& pending) {
  const auto maxOf = [&](std::uint32_t candidate) {
    return results[candidates.players[candidate]].maxPossible;
  };
  const auto stronger = [&](std::uint32_t a, std::uint32_t b) {
    return maxOf(a) != maxOf(b) ? maxOf(a) > maxOf(b) : a < b;
  };
  // A heap whose front is the weakest of the strongest found so far.
  std::vector<std::uint32_t> members;
  for (std::uint32_t candidate = 0; candidate < candidates.players.size(); ++candidate) {
    if (members.size() < kLowestTopMembers) {
      members.push_back(candidate);
      std::push_heap(members.begin(), members.end(), stronger);
    } else if (stronger(candidate, members.front())) {
      std::pop_heap(members.begin(), members.end(), stronger);
      members.back() = candidate;
      std::push_heap(members.begin(), members.end(), stronger);
    }
  }
  const std::vector<FinalBound> finals =
      LowestTopTotals(tournament, pool, candidates, members, kLowestTopNodes);
  if (finals.empty())
    return;
  console::ParallelFor(console::WorkerCount(), pending.size(), [&](std::size_t item, std::size_t) {
    const std::uint32_t player = candidates.players[pending[item]];
    for (const FinalBound& final : finals) {
      if (MaximumWithFinal(tournament, pool, player, results[player].maxPossible, final.champion,
                           final.runnerUp) >= final.lowest)
        return;
    }
    results[player].status = Status::kEliminated;
    results[player].margin = 0;
  });
  std::erase_if(pending, [&](std::uint32_t candidate) {
    return results[candidates.players[candidate]].status != Status::kOpen;
  });
}

}  // namespace

void SearchOutcomes(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                    std::vector<PlayerResult>& results, std::string& notice) {
  std::vector<std::uint32_t> pending;
  for (std::uint32_t candidate = 0; candidate < candidates.players.size(); ++candidate) {
    if (!results[candidates.players[candidate]].winsIf)
      pending.push_back(candidate);
  }
  if (pending.empty())
    return;
  const auto maxOf = [&](std::uint32_t candidate) {
    return results[candidates.players[candidate]].maxPossible;
  };
  // A player whose best outcome reaches the highest maximum of all the others is settled without the
  // index: nobody can end above. Before the tournament that is every consistent bracket.
  std::int32_t best = std::numeric_limits<std::int32_t>::min();
  std::int32_t second = best;
  for (std::uint32_t candidate = 0; candidate < candidates.players.size(); ++candidate) {
    const std::int32_t maximum = maxOf(candidate);
    second = std::max(second, std::min(best, maximum));
    best = std::max(best, maximum);
  }
  const std::size_t workers = console::WorkerCount();
  console::ParallelFor(workers, pending.size(), [&](std::size_t item, std::size_t) {
    const std::uint32_t candidate = pending[item];
    const std::uint32_t player = candidates.players[candidate];
    const Winners winners = BestOutcomeFor(tournament, pool, player);
    std::int32_t total = candidates.Decided(candidate);
    for (int game = tournament.firstOpenGame; game < pool::kGames; ++game) {
      if (pool.picks[game][player] == tournament.pickOf[winners[game]])
        total += tournament.weight[game];
    }
    const std::int32_t others = maxOf(candidate) == best ? second : best;
    if (total >= others) {
      results[player].winsIf = WinningOutcomeOf(winners);
      results[player].status = Status::kCanStillWin;
    }
  });
  std::erase_if(pending,
                [&](std::uint32_t candidate) { return results[candidates.players[candidate]].winsIf; });
  if (pending.empty())
    return;
  EliminateBelowLowestTops(tournament, pool, candidates, results, pending);
  if (pending.empty())
    return;
  std::sort(pending.begin(), pending.end(), [&](std::uint32_t a, std::uint32_t b) {
    return maxOf(a) != maxOf(b) ? maxOf(a) > maxOf(b) : a < b;
  });
  const ContenderIndex index(tournament, pool, candidates, results);
  // The candidates with the most points of decided games, who are the likeliest to outscore the others.
  std::vector<std::uint32_t> leaders(candidates.players.size());
  std::iota(leaders.begin(), leaders.end(), 0u);
  const std::size_t leaderCount = std::min(leaders.size(), kLeaders);
  std::partial_sort(leaders.begin(), leaders.begin() + static_cast<std::ptrdiff_t>(leaderCount),
                    leaders.end(), [&](std::uint32_t a, std::uint32_t b) {
                      return candidates.Decided(a) != candidates.Decided(b)
                                 ? candidates.Decided(a) > candidates.Decided(b)
                                 : a < b;
                    });
  leaders.resize(leaderCount);
  // Every player gets a quick try; the strongest of those left open get a thorough one. What each player
  // is given depends on the pool alone, so every run settles the same players.
  for (Limits limits : {kQuickLimits, kThoroughLimits}) {
    if (limits.nodes == kThoroughLimits.nodes) {
      // Few players left share more: a small pool is walked much further, often to the end.
      const std::uint64_t share = kThoroughWork / std::max<std::size_t>(1, pending.size());
      limits.steps = std::clamp(share, kThoroughLimits.steps, kThoroughWork);
      limits.nodes = std::clamp(share / kMostRivals, kThoroughLimits.nodes, kThoroughWork / kMostRivals);
    }
    console::ParallelFor(workers, pending.size(), [&](std::size_t item, std::size_t) {
      SettleCandidate(tournament, pool, candidates, index, leaders, pending[item], limits, results);
    });
    std::erase_if(pending, [&](std::uint32_t candidate) {
      return results[candidates.players[candidate]].status != Status::kOpen;
    });
    pending.resize(std::min(pending.size(), kThoroughPlayers));
  }
  const auto open = static_cast<std::size_t>(
      std::count_if(candidates.players.begin(), candidates.players.end(),
                    [&](std::uint32_t player) { return results[player].status == Status::kOpen; }));
  if (open > 0)
    notice = "The search for a winning outcome was cut short for " + std::to_string(open) +
             " players, who are shown open.";
}

}  // namespace analysis::detail
