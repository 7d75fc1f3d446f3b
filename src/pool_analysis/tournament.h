// What the analyses share: the tournament as it stands (who plays whom, what each game is worth, which
// picks can still come true), the outcomes of the games still to play, and a loop over work items spread
// over the machine's cores.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "pool_analysis/analysis.h"
#include "pool_loader/pool.h"

namespace analysis::detail {

struct Tournament {
  int lastRound = 0;
  // The first game not decided; games from it to the last are undecided.
  int firstOpenGame = 0;
  int openGames = 0;
  std::array<std::int16_t, pool::kGames> weight{};
  std::array<std::uint8_t, pool::kGames> round{};
  // The pick value that names team t: its first team of that name, or the empty pick for an empty name.
  std::array<std::uint8_t, pool::kTeams> pickOf{};
  // Whether every team has a name of its own, so that a pick names one team.
  bool distinctTeams = true;
  // The winners of decided games as team numbers.
  std::array<std::uint8_t, pool::kGames> winner{};
  // live[g][v]: whether a pick value v for undecided game g names a team still in the tournament whose
  // path leads to that game.
  std::vector<std::array<bool, 256>> live;
};

Tournament DescribeTournament(const pool::Pool& pool);

// The winner of every game, as team numbers.
using Winners = std::array<std::uint8_t, pool::kGames>;

// The two teams that meet in game g once the games before it have winners.
inline std::array<std::uint8_t, 2> Meeting(const Winners& winners, int game, int round) {
  return pool::TeamsOfGame(round, game - pool::GameIndex(round, 1) + 1,
                           [&](int index) { return winners[index]; });
}

// The champion and the other finalist of a complete outcome.
inline WinningOutcome WinningOutcomeOf(const Winners& winners) {
  const std::uint8_t champion = winners[pool::kGames - 1];
  const int semiFinal = pool::GameIndex(pool::kRounds - 1, 1);
  const std::uint8_t runnerUp = winners[semiFinal] == champion ? winners[semiFinal + 1] : winners[semiFinal];
  return {champion, runnerUp};
}

inline unsigned WorkerCount() {
  return std::max(1u, std::thread::hardware_concurrency());
}

// Calls work(item, worker) for every item below count, on up to WorkerCount() threads; worker is the
// thread's number, for results that each thread keeps apart.
template <typename Work>
void ForEachItem(std::size_t count, unsigned workers, Work&& work) {
  workers = static_cast<unsigned>(std::min<std::size_t>(workers, count));
  if (workers <= 1) {
    for (std::size_t item = 0; item < count; ++item)
      work(item, 0u);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  threads.reserve(workers);
  for (unsigned worker = 0; worker < workers; ++worker) {
    threads.emplace_back([&, worker] {
      for (std::size_t item = next++; item < count; item = next++)
        work(item, worker);
    });
  }
  for (auto& thread : threads)
    thread.join();
}

}  // namespace analysis::detail
