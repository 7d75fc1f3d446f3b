// The walk of a player's outcomes against a group of rivals, which ends with an outcome in which no
// candidate is above the player, or shows that there is none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "pool_analysis/contender_index.h"
#include "pool_analysis/outcomes.h"

namespace analysis::detail {

// The largest group of rivals in the walk of a player's outcomes.
inline constexpr std::size_t kMostRivals = 64;
static_assert(kMostRivals <= 64, "a member is one bit of a 64-bit word");

// A player's best outcome: each undecided game goes to the team that the player's picks take furthest.
// It is the first outcome that the walk reaches.
Winners BestOutcomeFor(const Tournament& tournament, const pool::Pool& pool, std::uint32_t player);

enum class Verdict { kFound, kNone, kUnknown };

// Whether some outcome gives a player a total at least as high as every other candidate's: a depth-first
// walk against a group of rivals that gives the games winners from the final down, so that the games worth
// most are settled first. A game's winner is one of the teams still in that can reach it, the player's
// picks first; the winner of a game also wins every game on its way there, and the other team of the game
// above is still free to be any team of its own side. The walk leaves a branch as soon as one rival is sure
// to end above the player in every outcome below it: when the rival's lead is more than the player can
// make up in the games without a winner yet where their picks differ and can still come true. Which picks
// can still come true in a game without a winner does not change as the walk goes down, since only the
// games above it have winners. An outcome that no rival of the group passes is tried against every
// candidate; the one found above the player there joins the group.
class RivalSearch {
 public:
  // Tells whether a candidate ends above the player in a complete outcome, and which.
  using Check = std::function<Rival(const Winners& winners, std::uint32_t& rival)>;

  // group: the player first, then the rivals, as candidate numbers.
  RivalSearch(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
              const std::vector<std::uint32_t>& group, std::uint64_t mostNodes, Check check);

  Verdict Find(Winners& outcome);

 private:
  std::int32_t Weight(std::size_t open) const;
  // How far member k's lead can fall in undecided game `open` while it has no winner.
  std::int32_t Shortfall(std::size_t k, std::size_t open) const;
  // A candidate joins with the points of the decided games and of the games given winners so far.
  void Join(std::uint32_t candidate);
  // Gives team the undecided games from `open` down its way while they have no winner (won) or takes them
  // back (!won).
  void Give(std::size_t open, std::uint8_t team, bool won);
  bool SureToLose() const;
  // The walk below the games from `top` up, which have winners.
  Verdict Step(std::size_t top);

  std::uint64_t mostNodes_;
  const Tournament& tournament_;
  const pool::Pool& pool_;
  const Candidates& candidates_;
  Check check_;
  std::size_t open_;
  std::size_t count_ = 0;
  // Whether the walk has given undecided game g a winner.
  std::vector<bool> given_;
  // Member by member (the player first): the picks of the undecided games, the points so far, how far the
  // lead over the player can fall in each undecided game, and in all games without a winner yet.
  std::vector<std::uint8_t> picks_;
  std::vector<std::int64_t> points_;
  std::vector<std::int32_t> shortfall_;
  std::vector<std::int64_t> bound_;
  // pickedBy_[g][t]: the members (one bit each) whose pick for undecided game g is team t.
  std::vector<std::array<std::uint64_t, pool::kTeams>> pickedBy_;
  Winners winners_;
  std::uint64_t nodes_ = 0;
};

}  // namespace analysis::detail
