#include "pool_analysis/lowest_top.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "console/parallel.h"

namespace analysis::detail {

namespace {

// The games on a team's way from game `open` (an undecided game's number) down to the first undecided
// round, as numbers among the undecided games.
template <typename Visit>
void WayDown(const Tournament& tournament, std::size_t open, std::uint8_t team, const Visit& visit) {
  for (int game = tournament.firstOpenGame + static_cast<int>(open);;) {
    visit(static_cast<std::size_t>(game - tournament.firstOpenGame), game);
    const int round = tournament.round[game] - 1;
    if (round <= tournament.lastRound)
      return;
    game = pool::GameIndex(round, (team >> round) + 1);
  }
}

std::size_t SemiFinalOf(const Tournament& tournament, std::uint8_t team) {
  const int round = pool::kRounds - 1;
  return static_cast<std::size_t>(pool::GameIndex(round, (team >> round) + 1) - tournament.firstOpenGame);
}

// The members that matter in the outcomes of one final. The two finalists' ways are given; a member whose
// most points with that final do not pass the highest total of those games (floor) never changes the top,
// which is never below floor: only the others are kept, with their points so far. pickers[g * kTeams + t]
// are the members kept whose pick for undecided game g is team t; choices[g] the teams that can win game g,
// those whose way there the fewest members' picks score on first.
struct FinalMembers {
  std::vector<bool> given;
  std::int32_t floor = std::numeric_limits<std::int32_t>::min();
  std::vector<std::int32_t> points;
  std::vector<std::vector<std::uint32_t>> pickers;
  std::vector<std::vector<std::uint8_t>> choices;
};

FinalMembers MembersOfFinal(const Tournament& tournament, const pool::Pool& pool,
                            const Candidates& candidates, const std::vector<std::uint32_t>& members,
                            const FinalBound& final) {
  const auto open = static_cast<std::size_t>(tournament.openGames);
  FinalMembers result{std::vector<bool>(open),
                      std::numeric_limits<std::int32_t>::min(),
                      {},
                      std::vector<std::vector<std::uint32_t>>(open * pool::kTeams),
                      {}};
  // The winner of each game on the finalists' ways.
  std::vector<std::uint8_t> winnerOf(open);
  const auto give = [&](std::size_t from, std::uint8_t team) {
    WayDown(tournament, from, team, [&](std::size_t i, int) {
      result.given[i] = true;
      winnerOf[i] = tournament.pickOf[team];
    });
  };
  give(open - 1, final.champion);
  give(SemiFinalOf(tournament, final.runnerUp), final.runnerUp);
  std::vector<std::int32_t> points(members.size());
  std::vector<std::int32_t> most(members.size());
  for (std::size_t m = 0; m < members.size(); ++m) {
    const std::uint32_t player = candidates.players[members[m]];
    points[m] = candidates.Decided(members[m]);
    most[m] = MaximumWithFinal(tournament, pool, player, (*candidates.results)[player].maxPossible,
                               final.champion, final.runnerUp);
    for (std::size_t i = 0; i < open; ++i) {
      if (result.given[i] && pool.picks[tournament.firstOpenGame + i][player] == winnerOf[i])
        points[m] += tournament.weight[tournament.firstOpenGame + i];
    }
    result.floor = std::max(result.floor, points[m]);
  }
  for (std::size_t m = 0; m < members.size(); ++m) {
    if (most[m] <= result.floor)
      continue;
    const auto kept = static_cast<std::uint32_t>(result.points.size());
    result.points.push_back(points[m]);
    for (std::size_t i = 0; i < open; ++i) {
      const std::uint8_t pick = pool.picks[tournament.firstOpenGame + i][candidates.players[members[m]]];
      if (!result.given[i] && pick < pool::kTeams)
        result.pickers[i * pool::kTeams + pick].push_back(kept);
    }
  }
  for (std::size_t i = 0; i < open; ++i) {
    const int game = tournament.firstOpenGame + static_cast<int>(i);
    const int round = tournament.round[game];
    const int first = (game - pool::GameIndex(round, 1)) << round;
    std::vector<std::pair<std::size_t, std::uint8_t>> scored;
    for (int team = first; team < first + (1 << round); ++team) {
      const std::uint8_t pick = tournament.pickOf[team];
      if (!tournament.live[i][pick])
        continue;
      std::size_t score = 0;
      WayDown(tournament, i, static_cast<std::uint8_t>(team), [&](std::size_t at, int atGame) {
        score += result.pickers[at * pool::kTeams + pick].size() *
                 static_cast<std::size_t>(tournament.weight[atGame]);
      });
      scored.emplace_back(score, static_cast<std::uint8_t>(team));
    }
    std::sort(scored.begin(), scored.end());
    result.choices.emplace_back();
    for (const auto& choice : scored)
      result.choices.back().push_back(choice.second);
  }
  return result;
}

// A walk of the outcomes of one final from the final down, as in the rivals' walk: a game's winner also
// wins every game on its way there. It keeps each member's points of the games given winners and the
// highest of them, and leaves a branch once that highest reaches the lowest top found, since the games
// still open only add.
class TopWalk {
 public:
  TopWalk(const Tournament& tournament, FinalMembers members, std::uint64_t mostNodes)
      : tournament_(tournament), mostNodes_(mostNodes), members_(std::move(members)) {
    highest_ = members_.floor;
    for (const std::int32_t points : members_.points)
      highest_ = std::max(highest_, points);
  }

  std::int32_t Lowest() {
    Step(members_.given.size());
    return std::min(lowest_, cut_);
  }

 private:
  void Give(std::size_t open, std::uint8_t team, std::int32_t sign) {
    const std::uint8_t pick = tournament_.pickOf[team];
    WayDown(tournament_, open, team, [&](std::size_t i, int game) {
      members_.given[i] = sign > 0;
      const std::int32_t weight = sign * tournament_.weight[game];
      for (const std::uint32_t m : members_.pickers[i * pool::kTeams + pick]) {
        members_.points[m] += weight;
        highest_ = std::max(highest_, members_.points[m]);
      }
    });
  }

  void Step(std::size_t top) {
    if (highest_ >= lowest_)
      return;
    if (++nodes_ > mostNodes_) {
      cut_ = std::min(cut_, highest_);
      return;
    }
    while (top > 0 && members_.given[top - 1])
      --top;
    if (top == 0) {
      lowest_ = highest_;
      return;
    }
    const std::size_t open = top - 1;
    for (const std::uint8_t team : members_.choices[open]) {
      const std::int32_t before = highest_;
      Give(open, team, 1);
      Step(open);
      Give(open, team, -1);
      highest_ = before;
    }
  }

  const Tournament& tournament_;
  std::uint64_t mostNodes_;
  std::uint64_t nodes_ = 0;
  FinalMembers members_;
  std::int32_t highest_;
  // The lowest top of the outcomes walked to the end, and the lowest highest of the branches cut short.
  std::int32_t lowest_ = std::numeric_limits<std::int32_t>::max();
  std::int32_t cut_ = std::numeric_limits<std::int32_t>::max();
};

}  // namespace

std::vector<FinalBound> LowestTopTotals(const Tournament& tournament, const pool::Pool& pool,
                                        const Candidates& candidates,
                                        const std::vector<std::uint32_t>& members, std::uint64_t mostNodes) {
  std::vector<FinalBound> finals;
  if (members.empty() || tournament.lastRound >= pool::kRounds - 1 ||
      std::any_of(tournament.weight.begin() + tournament.firstOpenGame, tournament.weight.end(),
                  [](std::int16_t weight) { return weight < 0; }))
    return finals;
  const auto last = static_cast<std::size_t>(tournament.openGames) - 1;
  for (int champion = 0; champion < pool::kTeams; ++champion) {
    for (int runnerUp = 0; runnerUp < pool::kTeams; ++runnerUp) {
      if (((champion ^ runnerUp) & (pool::kTeams / 2)) != 0 &&
          tournament.live[last][tournament.pickOf[champion]] &&
          tournament.live[last][tournament.pickOf[runnerUp]])
        finals.push_back({static_cast<std::uint8_t>(champion), static_cast<std::uint8_t>(runnerUp), 0});
    }
  }
  // One walk for each final, each with its share of the nodes, on as many threads as there are.
  console::ParallelFor(console::WorkerCount(), finals.size(), [&](std::size_t item, std::size_t) {
    FinalBound& final = finals[item];
    final.lowest = TopWalk(tournament, MembersOfFinal(tournament, pool, candidates, members, final),
                           mostNodes / finals.size())
                       .Lowest();
  });
  return finals;
}

std::int32_t MaximumWithFinal(const Tournament& tournament, const pool::Pool& pool, std::uint32_t player,
                              std::int32_t maxPossible, std::uint8_t champion, std::uint8_t runnerUp) {
  std::int32_t maximum = maxPossible;
  const auto lose = [&](std::size_t from, std::uint8_t team) {
    WayDown(tournament, from, team, [&](std::size_t i, int game) {
      const std::uint8_t pick = pool.picks[game][player];
      if (pick != tournament.pickOf[team] && tournament.live[i][pick])
        maximum -= tournament.weight[game];
    });
  };
  lose(static_cast<std::size_t>(tournament.openGames) - 1, champion);
  lose(SemiFinalOf(tournament, runnerUp), runnerUp);
  return maximum;
}

}  // namespace analysis::detail
