// The threads of the program, started in one place.
#include "console/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace console {

std::size_t WorkerCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0)
    return 1;
  return static_cast<std::size_t>(std::max(CPU_COUNT(&set), 1));
}

void ParallelFor(std::size_t threads, std::size_t count,
                 const std::function<void(std::size_t item, std::size_t worker)>& work) {
  std::atomic<std::size_t> next = 0;
  const auto takeWork = [&](std::size_t worker) {
    for (std::size_t item = next++; item < count; item = next++)
      work(item, worker);
  };
  const std::size_t workers = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(count, 1));
  RunBeside(workers - 1, takeWork, [&] { takeWork(0); });
}

void RunBeside(std::size_t helpers, const std::function<void(std::size_t worker)>& helper,
               const std::function<void()>& own) {
  std::vector<std::jthread> threads;
  threads.reserve(helpers);
  for (std::size_t worker = 1; worker <= helpers; ++worker)
    threads.emplace_back(helper, worker);
  own();
}

}  // namespace console
