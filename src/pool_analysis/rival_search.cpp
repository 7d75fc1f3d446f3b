/*
 * Walks the ways the undecided games can end for one player, from the final down, and gives up a
 * branch once a rival cannot be caught. Member 0 of the group is the player, and the constructor
 * joins the members in the order given. Step chooses a game's winner, Give enters it down the
 * team's way and keeps points_, bound_, given_ and winners_ in step, and SureToLose reads those
 * totals. When no game is left, the check looks at the whole outcome, and a rival it finds joins
 * the group for the branches that follow.
 */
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
    // Two neighbouring games feed one: the third and fourth game of a round, offsets 2 and 3, both
    // lead to game 2 of the next.
    later = pool::GameIndex(round + 1, (later - pool::GameIndex(round, 1)) / 2 + 1);
  }
}

}  // namespace

Winners BestOutcomeFor(const Tournament& tournament, const pool::Pool& pool, std::uint32_t player) {
  Winners winners = tournament.winner;
  // Going up in game order sets the winners of the feeding games before Meeting reads them. When
  // the picks favour neither team, the first of the two wins.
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
      open_(static_cast<std::size_t>(tournament.openGames)),
      given_(open_),
      pickedBy_(open_),
      winners_(tournament.winner) {
  for (const std::uint32_t member : group)
    Join(member);
}

Verdict RivalSearch::Find(Winners& outcome) {
  const Verdict verdict = Step(open_);
  if (verdict == Verdict::kFound)
    outcome = winners_;
  return verdict;
}

std::int32_t RivalSearch::Weight(std::size_t open) const {
  return tournament_.weight[tournament_.firstOpenGame + open];
}

std::int32_t RivalSearch::Shortfall(std::size_t k, std::size_t open) const {
  const std::uint8_t rivalPick = picks_[k * open_ + open];
  const std::uint8_t ownPick = picks_[open];
  if (k == 0 || rivalPick == ownPick)
    return 0;
  // Zero stands for a game in which neither scores. With weight 4 and the player's pick still live
  // the lead can fall by 4; the rival's own pick lowers it only when the weight is negative.
  std::int32_t worst = 0;
  if (tournament_.live[open][ownPick])
    worst = std::min(worst, -Weight(open));
  if (tournament_.live[open][rivalPick])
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
    if (given_[i] && pick == tournament_.pickOf[winners_[game]])
      points += Weight(i);
  }
  // A shortfall is stored for games with a winner too, because Give needs it when it takes that
  // winner back; only the bound leaves them out.
  for (std::size_t i = 0; i < open_; ++i) {
    shortfall_.push_back(Shortfall(k, i));
    if (!given_[i])
      bound += shortfall_.back();
  }
  points_.push_back(points);
  bound_.push_back(bound);
}

void RivalSearch::Give(std::size_t open, std::uint8_t team, bool won) {
  const std::uint8_t pick = tournament_.pickOf[team];
  for (int game = tournament_.firstOpenGame + static_cast<int>(open);;) {
    const auto i = static_cast<std::size_t>(game - tournament_.firstOpenGame);
    if (given_[i] == won)
      break;
    given_[i] = won;
    winners_[game] = won ? team : tournament_.winner[game];
    // A rival that joined while the game had a winner holds no shortfall of it: taking the winner back
    // puts it into the rival's bound as it puts it back into every other's.
    const std::int32_t sign = won ? 1 : -1;
    // What a game with a winner does to the lead is in points_, so its shortfall must leave the
    // bound: one of -4 raises the bound by 4, and lowers it again when the winner is taken back.
    for (std::size_t k = 1; k < count_; ++k)
      bound_[k] -= sign * shortfall_[k * open_ + i];
    for (std::uint64_t scoring = pickedBy_[i][pick]; scoring != 0; scoring &= scoring - 1)
      points_[static_cast<std::size_t>(std::countr_zero(scoring))] += sign * Weight(i);
    const int round = tournament_.round[game] - 1;
    if (round <= tournament_.lastRound)
      break;
    // Shifting the team's number gives its game: team 37 plays in game 10 of round 2, as 37 >> 2
    // is 9.
    game = pool::GameIndex(round, (team >> round) + 1);
  }
}

bool RivalSearch::SureToLose() const {
  for (std::size_t k = 1; k < count_; ++k) {
    // A lead of 10 with a bound of -8 leaves at least 2, so the player is passed. With -10 a tie
    // is still possible, and a tie keeps the branch alive.
    if (points_[k] - points_[0] + bound_[k] > 0)
      return true;
  }
  return false;
}

Verdict RivalSearch::Step(std::size_t top) {
  // The count runs over the whole walk, not over one branch.
  if (++nodes_ > mostNodes_)
    return Verdict::kUnknown;
  if (SureToLose())
    return Verdict::kNone;
  // Winners given higher up have also taken games on their way down, which need no choice here.
  while (top > 0 && given_[top - 1])
    --top;
  if (top == 0) {
    std::uint32_t rival = 0;
    const Rival found = check_(winners_, rival);
    if (found == Rival::kNone)
      return Verdict::kFound;
    if (found == Rival::kUnknown || count_ == kMostRivals)
      return Verdict::kUnknown;
    // This outcome is lost, but the new rival now helps to cut the branches still to come.
    Join(rival);
    return Verdict::kNone;
  }
  const std::size_t open = top - 1;
  const int game = tournament_.firstOpenGame + static_cast<int>(open);
  const int round = tournament_.round[game];
  // The third game of round 2 has offset 2, so its teams start at 2 << 2 = 8 and run to 11.
  const int first = (game - pool::GameIndex(round, 1)) << round;
  // The teams that can win the game, those whose way there scores most for the player first.
  std::array<std::pair<std::int32_t, std::uint8_t>, pool::kTeams> choices;
  std::size_t count = 0;
  for (int team = first; team < first + (1 << round); ++team) {
    const std::uint8_t pick = tournament_.pickOf[team];
    if (!tournament_.live[open][pick])
      continue;
    std::int32_t gain = 0;
    for (int below = round, at = game; below > tournament_.lastRound;) {
      if (picks_[static_cast<std::size_t>(at - tournament_.firstOpenGame)] == pick)
        gain += tournament_.weight[at];
      if (--below <= tournament_.lastRound)
        break;
      at = pool::GameIndex(below, (team >> below) + 1);
    }
    // The gain is negated so that the ascending sort puts the largest first; among equal gains the
    // lower team number leads.
    choices[count++] = {-gain, static_cast<std::uint8_t>(team)};
  }
  std::sort(choices.begin(), choices.begin() + static_cast<std::ptrdiff_t>(count));
  for (std::size_t c = 0; c < count; ++c) {
    const std::uint8_t team = choices[c].second;
    Give(open, team, true);
    const Verdict verdict = Step(open);
    Give(open, team, false);
    // An unsettled branch ends the walk at once, since kNone would claim that every choice had
    // been ruled out.
    if (verdict != Verdict::kNone)
      return verdict;
  }
  return Verdict::kNone;
}

}  // namespace analysis::detail
