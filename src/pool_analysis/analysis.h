// What the web page shows of a pool, worked out from its plain values: totals as the standings report
// computes them, the order and ranks, what is still possible for each player, the chance to win and
// how popular each team was. Pure functions of a pool::Pool.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pool_analysis/count_share.h"
#include "pool_loader/pool.h"

namespace analysis {

enum class Status : std::uint8_t { kCanStillWin, kEliminated, kChampion, kOpen };
enum class Method { kNone, kExact, kSimulation };

// The text the page and pool.json use: "can still win", "eliminated", "champion", "open".
std::string_view StatusText(Status status);
// "exact", "simulation", "none".
std::string_view MethodText(Method method);

// The name line as the page shows it: one quote stripped at each end, then a trailing tiebreaker guess
// (digits in square brackets at the end, blanks after them allowed, blanks before them trimmed) taken off.
struct PlayerName {
  std::string_view name;
  std::optional<std::int64_t> guess;
};
PlayerName ParsePlayerName(std::string_view nameLine);

// The outcome that lets a player win: the champion and the other finalist (team numbers).
struct WinningOutcome {
  std::uint8_t champion = 0;
  std::uint8_t runnerUp = 0;
};

struct PlayerResult {
  std::uint32_t number = 0;  // from 1, in picks-file order
  std::uint32_t rank = 0;    // one more than the number of players strictly ahead
  std::array<std::int32_t, pool::kRounds> points{};
  std::int32_t total = 0;
  std::int32_t correct = 0;
  std::int32_t maxPossible = 0;
  // The small fields stand together, so that a million results take 72 bytes each.
  Status status = Status::kOpen;
  std::optional<WinningOutcome> winsIf;
  std::optional<double> chance;  // 0 to 1; none when not computed
  double margin = 0;             // half the 95 % interval; 0 when exact
};

// A player's chance if one team of a next game wins it: 0 to 1, with half its 95 % interval (0 when exact).
struct IfWin {
  double chance = 0;
  double margin = 0;
};

// An undecided game whose two teams are known.
struct NextGame {
  int round = 0;
  int game = 0;  // from 1 in its round
  std::array<std::uint8_t, 2> teams{};
};

// At most this many places have their chances found.
inline constexpr int kMostPlaces = 10;

// A player who can still win, when every outcome was walked through or counted: one outcome in which the
// player comes first (a tie for first counts), whole, and which of its undecided games every such outcome
// shares.
struct Path {
  std::uint32_t player = 0;                          // picks-file number from 0
  std::array<std::uint8_t, pool::kGames> winners{};  // the winner of every game, as team numbers
  std::uint64_t shared = 0;  // bit g: every winning outcome has that winner of game g (an index), undecided
};

// A player who ends with strictly more points than another in every outcome, by the points argument: a
// lead in the points of the decided games larger than what the undecided games where their picks differ
// can change of it.
struct Ahead {
  std::uint32_t by = 0;    // the player ahead, picks-file number from 1; 0 when none was found
  std::int32_t worth = 0;  // the most the games where the picks differ can change the gap
};

struct Options {
  std::optional<std::int64_t> finalTotal;
  std::uint64_t simulations = 10000;
  std::uint64_t seed = 1;
  // Whether every outcome is counted where that fits (see Analysis::outcomes); otherwise the chances come
  // from the simulations there.
  bool countOutcomes = true;
  // The strength of each team, in field order, as Elo-style ratings: every chance weighs each game by
  // them. None: every game is a fair coin.
  std::optional<std::array<double, pool::kTeams>> ratings;
  // The first places whose chances are found, 1 to kMostPlaces.
  int places = 3;
  // The processes that count together, each its share; none for a process that counts alone. The count
  // takes as many more candidates as there are processes.
  CountShare* share = nullptr;
  // The most candidates for whom every outcome is counted, in place of the number that fits the time.
  std::optional<std::uint64_t> countLimit;
};

struct Analysis {
  Method method = Method::kNone;
  std::uint64_t simulations = 0;        // 0 unless simulated
  std::uint64_t outcomes = 0;           // how many outcomes were counted one by one; 0 unless counted
  std::vector<PlayerResult> standings;  // in standings order
  // popularity[t][r - 1]: how many players picked team t to win its game of round r.
  std::vector<std::array<std::uint32_t, pool::kRounds>> popularity;
  // What each next game does: for every player whose chance is above 0 (picks-file numbers from 0, in
  // increasing order), the chance if either team of each next game wins it, found with the chances. Per
  // player of ifWinsPlayers a row, per next game its first team then its second; the rows stand one
  // after another in pieces of whole rows, as the analyses found them, so that none is copied.
  std::vector<NextGame> nextGames;
  std::vector<std::uint32_t> ifWinsPlayers;
  std::vector<std::vector<IfWin>> ifWins;
  // Each player's chance of each of the first `places` places (players with equal totals share the
  // positions they hold, 1/k of each for k of them), with half its 95 % interval (0 when exact), for the
  // players who may reach one: picks-file numbers from 0 in increasing order, and a row of `places` for
  // each, one after another. The first place is the chance to win; with one place asked for, no rows
  // but once the tournament is over.
  int places = 0;
  // The simulated tournaments that the places after the first come from where the chance to win is
  // counted exactly; 0 otherwise.
  std::uint64_t placeSimulations = 0;
  std::vector<std::uint32_t> placesPlayers;
  std::vector<IfWin> placeChances;
  // For eliminated players whose maximum possible is above the leader's total, the reason that the page
  // gives: a rival who ends above them in every outcome, found among the leaders by points of decided
  // games. Pairs of picks-file numbers from 0, {player, rival}, in increasing order of player; a player
  // without a pair is out because no outcome puts the player first.
  std::vector<std::array<std::uint32_t, 2>> staysAhead;
  // Per player who can still win, in increasing order, the path to first place: when every outcome of
  // the undecided games was walked through, and none otherwise.
  std::vector<Path> paths;
  // Per eliminated player, in picks-file order (empty when none is eliminated): a player found ahead of
  // them in every outcome.
  std::vector<Ahead> aheadOf;
  // Set when an analysis did not fit its time: one line that the page shows in its place.
  std::string notice;
};

Analysis AnalysePool(const pool::Pool& pool, const Options& options);
// The same with the winners of some undecided games chosen, in game order, none of them making a whole
// round after the last entered (see scenario.h). The chosen games count as decided; the chances are exact
// where every outcome of the others can be counted (round 1 decided, few enough games and candidates
// left), otherwise simulated, and then a player is shown as able to win only by a simulation won.
struct ChosenWinner;
Analysis AnalysePool(const pool::Pool& pool, const Options& options, const std::vector<ChosenWinner>& chosen);

// The memory, in bytes, that a pool of so many players takes with its results, about: the pool 100 bytes
// a player (the 63 picks, where the name line ends, and a name line of some 30 characters), the results 72.
std::uint64_t MemoryNeeded(std::uint64_t players);

}  // namespace analysis
