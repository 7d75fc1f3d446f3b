// The search for a winning outcome while too many games are undecided to walk through every outcome.
//
// An outcome is tried against every candidate with the help of an index: the strongest candidates held
// sorted by their picks of the last games, the final first, so that players who share those picks stand
// together and each range of equal leading picks is a node of a tree. The search descends it, leaving out
// every range whose best maximum, less the points its picks lose in the outcome tried, cannot pass the
// player's total.
//
// A player's best outcome, each game to the team the player's picks take furthest, is tried first. Then
// the player's outcomes are walked against a group of rivals (see RivalSearch): the walk ends with an
// outcome in which no candidate is above the player, or shows that there is none.
#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <map>
#include <numeric>

#include "console/parallel.h"
#include "pool_analysis/outcomes.h"

namespace analysis::detail {

namespace {

// How many of the strongest candidates the index holds; a player whose total in the outcome tried lies
// below the maximum of one left out stays open.
constexpr std::size_t kMostContenders = std::size_t{1} << 16;
// How many of the last games sort the index.
constexpr std::size_t kMostIndexedGames = 15;
// How far the search goes for one player: the steps of one look for a candidate above the player, and
// the steps of the walk against rivals. A quick round over every player settles the easy ones first; a
// thorough one follows for the strongest of the others.
struct Limits {
  std::uint64_t steps;
  std::uint64_t nodes;
};
constexpr Limits kQuickLimits{std::uint64_t{1} << 10, std::uint64_t{1} << 9};
constexpr Limits kThoroughLimits{std::uint64_t{1} << 18, std::uint64_t{1} << 12};
// The work of the thorough try shared among the players it is given, at least kThoroughLimits each.
constexpr std::uint64_t kThoroughWork = std::uint64_t{1} << 31;
// How many of the players left open after the quick try get the thorough one.
constexpr std::size_t kThoroughPlayers = 16384;

// How many of the leaders (by points of decided games) every player's walk starts against.
constexpr std::size_t kLeaders = 16;
// The largest group of rivals in the walk of a player's outcomes.
constexpr std::size_t kMostRivals = 64;

enum class Rival { kNone, kAbove, kUnknown };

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

class ContenderIndex {
 public:
  ContenderIndex(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                 const std::vector<PlayerResult>& results)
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
    maxima_.push_back(std::move(maxima));
    for (std::size_t span = 2; span <= members; span *= 2) {
      const std::vector<std::int32_t>& below = maxima_.back();
      std::vector<std::int32_t> level(members - span + 1);
      for (std::size_t m = 0; m < level.size(); ++m)
        level[m] = std::max(below[m], below[m + span / 2]);
      maxima_.push_back(std::move(level));
    }
  }

  // The lowest total that every contender left out of the index is sure not to pass.
  std::int32_t Uncovered() const { return uncovered_; }

  // Whether a contender ends above bar in the outcome whose undecided winners have these pick values; the
  // candidate number of the one found goes into rival.
  Rival FindAbove(const std::uint8_t* values, std::int32_t bar, std::uint64_t limit,
                  std::uint32_t& rival) const {
    Search search{values, bar, limit, 0, 0};
    const Rival found = Descend(0, 0, decided_.size(), 0, search);
    rival = members_[search.member];
    return found;
  }

  std::int32_t FinalOf(const std::uint8_t* picks, std::int32_t decided, const std::uint8_t* values) const {
    std::int32_t total = decided;
    for (std::size_t i = 0; i < open_; ++i)
      total += picks[i] == values[i] ? tournament_.weight[tournament_.firstOpenGame + i] : 0;
    return total;
  }

 private:
  std::int32_t BestMaximum(std::size_t lo, std::size_t hi) const {
    const auto level = static_cast<std::size_t>(std::bit_width(hi - lo) - 1);
    const std::vector<std::int32_t>& maxima = maxima_[level];
    return std::max(maxima[lo], maxima[hi - (std::size_t{1} << level)]);
  }

  struct Search {
    const std::uint8_t* values;
    std::int32_t bar;
    std::uint64_t last;  // the step at which the search gives up
    std::uint64_t steps;
    std::size_t member;
  };

  // The members lo to hi - 1 share their first `depth` keys, whose picks lose `loss` points.
  Rival Descend(std::size_t depth, std::size_t lo, std::size_t hi, std::int32_t loss, Search& search) const {
    if (++search.steps > search.last)
      return Rival::kUnknown;
    if (BestMaximum(lo, hi) - loss <= search.bar)
      return Rival::kNone;
    if (depth == depth_) {
      for (std::size_t m = lo; m < hi; ++m) {
        ++search.steps;
        if (maxima_[0][m] - loss > search.bar &&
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

  const Tournament& tournament_;
  std::size_t open_;
  std::size_t depth_ = 0;
  std::vector<std::uint32_t> members_;  // candidate numbers
  std::vector<std::size_t> games_;      // the indexed games, as numbers among the undecided ones
  std::vector<std::uint8_t> keys_;      // the picks of the indexed games, member by member
  std::vector<std::uint8_t> picks_;     // the picks of every undecided game, member by member
  std::vector<std::int32_t> decided_;
  // maxima_[l][m]: the best maximum possible of members m to m + 2^l - 1.
  std::vector<std::vector<std::int32_t>> maxima_;
  std::int32_t uncovered_ = std::numeric_limits<std::int32_t>::min();
};

// The team of the two that meet in a game that a player's picks take furthest: the side whose team the
// player picks in this game or in a later game on its way, or none.
int FavouredSide(const Tournament& tournament, const pool::Pool& pool, std::uint32_t player, int game,
                 const std::array<std::uint8_t, 2>& teams) {
  for (int later = game, round = tournament.round[game];; ++round) {
    const std::uint8_t pick = pool.picks[later][player];
    if (pick == tournament.pickOf[teams[0]])
      return 0;
    if (pick == tournament.pickOf[teams[1]])
      return 1;
    if (round == pool::kRounds)
      return -1;
    later = pool::GameIndex(round + 1, (later - pool::GameIndex(round, 1)) / 2 + 1);
  }
}

// A player's best outcome: each undecided game goes to the team that the player's picks take furthest.
Winners BestOutcomeFor(const Tournament& tournament, const pool::Pool& pool, std::uint32_t player) {
  Winners winners = tournament.winner;
  for (int game = tournament.firstOpenGame; game < pool::kGames; ++game) {
    const auto teams = Meeting(winners, game, tournament.round[game]);
    winners[game] = teams[FavouredSide(tournament, pool, player, game, teams) == 1 ? 1 : 0];
  }
  return winners;
}

enum class Verdict { kFound, kNone, kUnknown };

// Whether some outcome gives a player a total at least as high as every other candidate's: a depth-first
// walk of the undecided games in order, the player's own picks first, against a group of rivals. It leaves
// a branch as soon as one rival is sure to end above the player in every outcome below it: when the
// rival's lead is more than the player can make up in the games still open where their picks differ and
// can still come true. An outcome that no rival of the group passes is tried against every candidate;
// the one found above the player there joins the group.
//
// For each rival the walk keeps what the player can make up at most in each game still open, and their
// sum; a team knocked out changes only the games of its own way to the final.
template <typename Check>
class RivalSearch {
 public:
  // group: the player first, then the rivals, as candidate numbers. check(winners, rival) tells whether
  // a candidate ends above the player in a complete outcome, and which.
  RivalSearch(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
              const std::vector<std::uint32_t>& group, std::uint64_t mostNodes, Check& check)
      : mostNodes_(mostNodes),
        tournament_(tournament),
        pool_(pool),
        candidates_(candidates),
        check_(check),
        player_(candidates.players[group[0]]),
        open_(static_cast<std::size_t>(tournament.openGames)),
        winners_(tournament.winner) {
    for (const std::uint32_t member : group)
      Join(member);
  }

  Verdict Find(Winners& outcome) {
    const Verdict verdict = Step(0);
    if (verdict == Verdict::kFound)
      outcome = winners_;
    return verdict;
  }

 private:
  bool CanStillWin(std::size_t open, std::uint8_t pick) const {
    return tournament_.live[open][pick] && !knockedOut_[pick];
  }

  std::int32_t Weight(std::size_t open) const { return tournament_.weight[tournament_.firstOpenGame + open]; }

  // How far member k's lead can fall in undecided game `open`.
  std::int32_t Shortfall(std::size_t k, std::size_t open) const {
    const std::uint8_t rivalPick = picks_[k * open_ + open];
    const std::uint8_t ownPick = picks_[open];
    if (k == 0 || rivalPick == ownPick)
      return 0;
    std::int32_t worst = 0;
    if (CanStillWin(open, ownPick))
      worst = std::min(worst, -Weight(open));
    if (CanStillWin(open, rivalPick))
      worst = std::min(worst, Weight(open));
    return worst;
  }

  // A candidate joins with the points of the decided games and of the games walked so far.
  void Join(std::uint32_t candidate) {
    const std::size_t k = count_++;
    std::int64_t points = candidates_.Decided(candidate);
    std::int64_t bound = 0;
    for (std::size_t i = 0; i < open_; ++i) {
      const int game = tournament_.firstOpenGame + static_cast<int>(i);
      const std::uint8_t pick = pool_.picks[game][candidates_.players[candidate]];
      picks_.push_back(pick);
      if (i < walked_ && pick == tournament_.pickOf[winners_[game]])
        points += Weight(i);
    }
    for (std::size_t i = 0; i < open_; ++i) {
      shortfall_.push_back(Shortfall(k, i));
      if (i >= walked_)
        bound += shortfall_.back();
    }
    points_.push_back(points);
    bound_.push_back(bound);
  }

  // Marks a team knocked out or back in, and updates the games of its way to the final.
  void Knock(std::uint8_t team, bool out, int round) {
    knockedOut_[team] = out;
    for (int later = round + 1; later <= pool::kRounds; ++later) {
      const auto open =
          static_cast<std::size_t>(pool::GameIndex(later, (team >> later) + 1) - tournament_.firstOpenGame);
      for (std::size_t k = 1; k < count_; ++k) {
        if (picks_[k * open_ + open] != team && picks_[open] != team)
          continue;
        const std::int32_t now = Shortfall(k, open);
        bound_[k] += now - shortfall_[k * open_ + open];
        shortfall_[k * open_ + open] = now;
      }
    }
  }

  bool SureToLose() const {
    for (std::size_t k = 1; k < count_; ++k) {
      if (points_[k] - points_[0] + bound_[k] > 0)
        return true;
    }
    return false;
  }

  Verdict Step(std::size_t open) {
    if (++nodes_ > mostNodes_)
      return Verdict::kUnknown;
    walked_ = open;
    if (SureToLose())
      return Verdict::kNone;
    if (open == open_) {
      std::uint32_t rival = 0;
      const Rival found = check_(winners_, rival);
      if (found == Rival::kNone)
        return Verdict::kFound;
      if (found == Rival::kUnknown || count_ == kMostRivals)
        return Verdict::kUnknown;
      Join(rival);
      return Verdict::kNone;
    }
    const int game = tournament_.firstOpenGame + static_cast<int>(open);
    const int round = tournament_.round[game];
    const auto teams = Meeting(winners_, game, round);
    const int first = FavouredSide(tournament_, pool_, player_, game, teams) == 1 ? 1 : 0;
    const std::int32_t weight = Weight(open);
    // The game is decided below this step: its points are in the totals and no longer in the bounds.
    for (std::size_t k = 1; k < count_; ++k)
      bound_[k] -= shortfall_[k * open_ + open];
    Verdict verdict = Verdict::kNone;
    for (const int side : {first, 1 - first}) {
      const std::uint8_t winner = teams[side];
      winners_[game] = winner;
      Knock(teams[1 - side], true, round);
      for (std::size_t k = 0; k < count_; ++k)
        points_[k] += picks_[k * open_ + open] == winner ? weight : 0;
      verdict = Step(open + 1);
      walked_ = open;
      for (std::size_t k = 0; k < count_; ++k)
        points_[k] -= picks_[k * open_ + open] == winner ? weight : 0;
      Knock(teams[1 - side], false, round);
      if (verdict != Verdict::kNone)
        break;
    }
    // A rival that joined below holds this game's shortfall as it stood with the game decided.
    for (std::size_t k = 1; k < count_; ++k) {
      shortfall_[k * open_ + open] = Shortfall(k, open);
      bound_[k] += shortfall_[k * open_ + open];
    }
    return verdict;
  }

  std::uint64_t mostNodes_;
  const Tournament& tournament_;
  const pool::Pool& pool_;
  const Candidates& candidates_;
  Check& check_;
  std::uint32_t player_;
  std::size_t open_;
  std::size_t count_ = 0;
  std::size_t walked_ = 0;  // the undecided games that the walk has given winners
  // Member by member (the player first): the picks of the undecided games, the points so far, how far the
  // lead over the player can fall in each undecided game, and in all games not walked yet.
  std::vector<std::uint8_t> picks_;
  std::vector<std::int64_t> points_;
  std::vector<std::int32_t> shortfall_;
  std::vector<std::int64_t> bound_;
  Winners winners_;
  // The teams knocked out in the outcome walked so far.
  std::array<bool, 256> knockedOut_{};
  std::uint64_t nodes_ = 0;
};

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
    if (bar < index.Uncovered())
      return Rival::kUnknown;
    const Rival found = index.FindAbove(values.data(), bar, limits.steps, rival);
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
