#include "pool_analysis/rival_search.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace analysis::detail {

namespace {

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

}  // namespace

Winners BestOutcomeFor(const Tournament& tournament, const pool::Pool& pool, std::uint32_t player) {
  Winners winners = tournament.winner;
  for (int game = tournament.firstOpenGame; game < pool::kGames; ++game) {
    const auto teams = Meeting(winners, game, tournament.round[game]);
    winners[game] = teams[FavouredSide(tournament, pool, player, game, teams) == 1 ? 1 : 0];
  }
  return winners;
}

RivalSearch::RivalSearch(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                         const std::vector<std::uint32_t>& group, std::uint64_t mostNodes, Check check)
    : mostNodes_(mostNodes),
      tournament_(tournament),
      pool_(pool),
      candidates_(candidates),
      check_(std::move(check)),
      player_(candidates.players[group[0]]),
      open_(static_cast<std::size_t>(tournament.openGames)),
      pickedBy_(open_),
      winners_(tournament.winner) {
  for (const std::uint32_t member : group)
    Join(member);
}

Verdict RivalSearch::Find(Winners& outcome) {
  const Verdict verdict = Step(0);
  if (verdict == Verdict::kFound)
    outcome = winners_;
  return verdict;
}

bool RivalSearch::CanStillWin(std::size_t open, std::uint8_t pick) const {
  return tournament_.live[open][pick] && !knockedOut_[pick];
}

std::int32_t RivalSearch::Weight(std::size_t open) const {
  return tournament_.weight[tournament_.firstOpenGame + open];
}

std::int32_t RivalSearch::Shortfall(std::size_t k, std::size_t open) const {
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

void RivalSearch::Join(std::uint32_t candidate) {
  const std::size_t k = count_++;
  std::int64_t points = candidates_.Decided(candidate);
  std::int64_t bound = 0;
  for (std::size_t i = 0; i < open_; ++i) {
    const int game = tournament_.firstOpenGame + static_cast<int>(i);
    const std::uint8_t pick = pool_.picks[game][candidates_.players[candidate]];
    picks_.push_back(pick);
    if (pick < pool::kTeams)
      pickedBy_[i][pick] |= std::uint64_t{1} << k;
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

void RivalSearch::Knock(std::uint8_t team, bool out, int round) {
  knockedOut_[team] = out;
  for (int later = round + 1; later <= pool::kRounds; ++later) {
    const auto open =
        static_cast<std::size_t>(pool::GameIndex(later, (team >> later) + 1) - tournament_.firstOpenGame);
    // The rivals whose shortfall can change: all whose pick differs when the player's pick is the team;
    // otherwise those who pick the team, and only if the game's weight is negative.
    const std::uint64_t rivals =
        ((count_ < kMostRivals ? std::uint64_t{1} << count_ : 0) - 1) & ~std::uint64_t{1};
    std::uint64_t changed = 0;
    if (picks_[open] == team)
      changed = rivals & ~pickedBy_[open][team];
    else if (Weight(open) < 0)
      changed = rivals & pickedBy_[open][team];
    for (; changed != 0; changed &= changed - 1) {
      const auto k = static_cast<std::size_t>(std::countr_zero(changed));
      const std::int32_t now = Shortfall(k, open);
      bound_[k] += now - shortfall_[k * open_ + open];
      shortfall_[k * open_ + open] = now;
    }
  }
}

bool RivalSearch::SureToLose() const {
  for (std::size_t k = 1; k < count_; ++k) {
    if (points_[k] - points_[0] + bound_[k] > 0)
      return true;
  }
  return false;
}

Verdict RivalSearch::Step(std::size_t open) {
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
  const std::size_t members = count_;
  // The game is decided below this step: its points are in the totals and no longer in the bounds.
  for (std::size_t k = 1; k < count_; ++k)
    bound_[k] -= shortfall_[k * open_ + open];
  Verdict verdict = Verdict::kNone;
  for (const int side : {first, 1 - first}) {
    const std::uint8_t winner = teams[side];
    winners_[game] = winner;
    Knock(teams[1 - side], true, round);
    const auto score = [&](std::int32_t points) {
      for (std::uint64_t scoring = pickedBy_[open][winner]; scoring != 0; scoring &= scoring - 1)
        points_[static_cast<std::size_t>(std::countr_zero(scoring))] += points;
    };
    score(weight);
    verdict = Step(open + 1);
    walked_ = open;
    score(-weight);
    Knock(teams[1 - side], false, round);
    if (verdict != Verdict::kNone)
      break;
  }
  // A rival that joined below holds this game's shortfall as it stood with the game decided; the others
  // hold it as before.
  for (std::size_t k = 1; k < count_; ++k) {
    if (k >= members)
      shortfall_[k * open_ + open] = Shortfall(k, open);
    bound_[k] += shortfall_[k * open_ + open];
  }
  return verdict;
}

}  // namespace analysis::detail
