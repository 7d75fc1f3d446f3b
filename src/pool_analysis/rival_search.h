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
// walk of the undecided games in order, the player's own picks first, against a group of rivals. It leaves
// a branch as soon as one rival is sure to end above the player in every outcome below it: when the
// rival's lead is more than the player can make up in the games still open where their picks differ and
// can still come true. An outcome that no rival of the group passes is tried against every candidate;
// the one found above the player there joins the group.
//
// For each rival the walk keeps what the player can make up at most in each game still open, and their
// sum; a team knocked out changes only the games of its own way to the final.
class RivalSearch {
 public:
  // Tells whether a candidate ends above the player in a complete outcome, and which.
  using Check = std::function<Rival(const Winners& winners, std::uint32_t& rival)>;

  // group: the player first, then the rivals, as candidate numbers.
  RivalSearch(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
              const std::vector<std::uint32_t>& group, std::uint64_t mostNodes, Check check);

  Verdict Find(Winners& outcome);

 private:
  bool CanStillWin(std::size_t open, std::uint8_t pick) const;
  std::int32_t Weight(std::size_t open) const;
  // How far member k's lead can fall in undecided game `open`.
  std::int32_t Shortfall(std::size_t k, std::size_t open) const;
  // A candidate joins with the points of the decided games and of the games walked so far.
  void Join(std::uint32_t candidate);
  // Marks a team knocked out or back in, and updates the games of its way to the final.
  void Knock(std::uint8_t team, bool out, int round);
  bool SureToLose() const;
  Verdict Step(std::size_t open);

  std::uint64_t mostNodes_;
  const Tournament& tournament_;
  const pool::Pool& pool_;
  const Candidates& candidates_;
  Check check_;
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
  // pickedBy_[g][t]: the members (one bit each) whose pick for undecided game g is team t.
  std::vector<std::array<std::uint64_t, pool::kTeams>> pickedBy_;
  Winners winners_;
  // The teams knocked out in the outcome walked so far.
  std::array<bool, 256> knockedOut_{};
  std::uint64_t nodes_ = 0;
};

}  // namespace analysis::detail
