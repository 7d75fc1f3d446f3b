#include "pool_analysis/lowest_top.h"

#include <algorithm>
#include <array>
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
// which is never below floor: only the others are kept, with their points so far. The members kept whose
// pick for undecided game g is team t are pickers[from[g * kTeams + t]] to pickers[from[g * kTeams + t + 1]
// - 1]; choices[g] are the teams that can win game g, those whose way there the fewest members' picks
// score on first.
using Member = std::uint16_t;
static_assert(kLowestTopMembers <= std::size_t{std::numeric_limits<Member>::max()} + 1);

struct FinalMembers {
  std::vector<bool> given;
  std::int32_t floor = std::numeric_limits<std::int32_t>::min();
  std::vector<std::int32_t> points;
  std::vector<std::uint32_t> from;
  std::vector<Member> pickers;
  std::vector<std::vector<std::uint8_t>> choices;
  // What the members' points and most points with the final are found in.
  std::vector<std::int32_t> start;
  std::vector<std::int32_t> most;
  std::vector<std::uint32_t> next;

  // Room for the members of any final, taken at once by the thread that makes it, so that the walks'
  // threads take no memory of their own.
  FinalMembers(std::size_t open, std::size_t members)
      : given(open), from(open * pool::kTeams + 1), choices(open), start(members), most(members) {
    points.reserve(members);
    pickers.reserve(members * open);
    next.reserve(open * pool::kTeams);
    for (auto& teams : choices)
      teams.reserve(pool::kTeams / 2);
  }

  std::size_t Pickers(std::size_t open, std::uint8_t pick) const {
    return from[open * pool::kTeams + pick + 1] - from[open * pool::kTeams + pick];
  }
};

void MembersOfFinal(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                    const std::vector<std::uint32_t>& members, const FinalBound& final,
                    FinalMembers& result) {
  const auto open = static_cast<std::size_t>(tournament.openGames);
  std::fill(result.given.begin(), result.given.end(), false);
  result.floor = std::numeric_limits<std::int32_t>::min();
  // The games on the finalists' ways, and their winners.
  std::array<std::uint8_t, pool::kGames> winnerOf{};
  const auto give = [&](std::size_t from, std::uint8_t team) {
    WayDown(tournament, from, team, [&](std::size_t i, int) {
      result.given[i] = true;
      winnerOf[i] = tournament.pickOf[team];
    });
  };
  give(open - 1, final.champion);
  give(SemiFinalOf(tournament, final.runnerUp), final.runnerUp);
  for (std::size_t m = 0; m < members.size(); ++m) {
    const std::uint32_t player = candidates.players[members[m]];
    result.start[m] = candidates.Decided(members[m]);
    result.most[m] = MaximumWithFinal(tournament, pool, player, (*candidates.results)[player].maxPossible,
                                      final.champion, final.runnerUp);
    for (std::size_t i = 0; i < open; ++i) {
      if (result.given[i] && pool.picks[tournament.firstOpenGame + i][player] == winnerOf[i])
        result.start[m] += tournament.weight[tournament.firstOpenGame + i];
    }
    result.floor = std::max(result.floor, result.start[m]);
  }
  // Each member's picks of the games without a winner, counted first and then placed.
  const auto eachPick = [&](const auto& visit) {
    for (std::size_t m = 0, kept = 0; m < members.size(); ++m) {
      if (result.most[m] <= result.floor)
        continue;
      for (std::size_t i = 0; i < open; ++i) {
        const std::uint8_t pick = pool.picks[tournament.firstOpenGame + i][candidates.players[members[m]]];
        if (!result.given[i] && pick < pool::kTeams)
          visit(i * pool::kTeams + pick, static_cast<Member>(kept));
      }
      ++kept;
    }
  };
  std::fill(result.from.begin(), result.from.end(), 0);
  eachPick([&](std::size_t list, Member) { ++result.from[list + 1]; });
  for (std::size_t list = 1; list < result.from.size(); ++list)
    result.from[list] += result.from[list - 1];
  result.pickers.resize(result.from.back());
  result.next.assign(result.from.begin(), result.from.end() - 1);
  eachPick([&](std::size_t list, Member member) { result.pickers[result.next[list]++] = member; });
  result.points.clear();
  for (std::size_t m = 0; m < members.size(); ++m) {
    if (result.most[m] > result.floor)
      result.points.push_back(result.start[m]);
  }
  for (std::size_t i = 0; i < open; ++i) {
    const int game = tournament.firstOpenGame + static_cast<int>(i);
    const int round = tournament.round[game];
    const int first = (game - pool::GameIndex(round, 1)) << round;
    std::array<std::pair<std::size_t, std::uint8_t>, pool::kTeams> scored;
    std::size_t count = 0;
    for (int team = first; team < first + (1 << round); ++team) {
      const std::uint8_t pick = tournament.pickOf[team];
      if (!tournament.live[i][pick])
        continue;
      std::size_t score = 0;
      WayDown(tournament, i, static_cast<std::uint8_t>(team), [&](std::size_t at, int atGame) {
        score += result.Pickers(at, pick) * static_cast<std::size_t>(tournament.weight[atGame]);
      });
      scored[count++] = {score, static_cast<std::uint8_t>(team)};
    }
    std::sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(count));
    result.choices[i].clear();
    for (std::size_t c = 0; c < count; ++c)
      result.choices[i].push_back(scored[c].second);
  }
}

// A walk of the outcomes of one final from the final down, as in the rivals' walk: a game's winner also
// wins every game on its way there. It keeps each member's points of the games given winners and the
// highest of them, and leaves a branch once that highest reaches the lowest top found, since the games
// still open only add.
class TopWalk {
 public:
  TopWalk(const Tournament& tournament, FinalMembers& members, std::uint64_t mostNodes)
      : tournament_(tournament), mostNodes_(mostNodes), members_(members) {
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
      const std::size_t list = i * pool::kTeams + pick;
      for (std::uint32_t k = members_.from[list]; k < members_.from[list + 1]; ++k) {
        std::int32_t& points = members_.points[members_.pickers[k]];
        points += weight;
        highest_ = std::max(highest_, points);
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
  FinalMembers& members_;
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
  if (members.empty() || tournament.lastRound == 0 || tournament.lastRound >= pool::kRounds - 1 ||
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
  const std::size_t workers = console::WorkerCount();
  std::vector<FinalMembers> room;
  for (std::size_t worker = 0; worker < workers; ++worker)
    room.emplace_back(static_cast<std::size_t>(tournament.openGames), members.size());
  console::ParallelFor(workers, finals.size(), [&](std::size_t item, std::size_t worker) {
    FinalBound& final = finals[item];
    MembersOfFinal(tournament, pool, candidates, members, final, room[worker]);
    final.lowest = TopWalk(tournament, room[worker], mostNodes / finals.size()).Lowest();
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
