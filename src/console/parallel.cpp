// The threads of the program, started in one place.
#include "console/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace console {

namespace {
// Items are dealt from a shared atomic counter, by the caller and by helper threads that RunBeside
// starts and joins. Helpers that fail to start need no handling there, since whoever runs drains
// the counter. The hook is read without a lock, so set it while no RunBeside is running.
ThreadStartHook threadStartHook = nullptr;
}  // namespace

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
  // For 8 threads and 3 items this gives 3 workers, so 2 helpers; zero items still give 1.
  const std::size_t workers = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(count, 1));
  // The calling thread takes items until none is left, those of the threads that did not start too.
  RunBeside(workers - 1, takeWork, [&](std::size_t) { takeWork(0); });
}

void RunBeside(std::size_t helpers, const std::function<void(std::size_t worker)>& helper,
               const std::function<void(std::size_t running)>& own) {
  std::mutex lock;
  std::exception_ptr thrown;
  const auto run = [&](std::size_t worker) {
    // An exception leaving a thread's function would end the program, so the first is kept for the
    // caller.
    try {
      helper(worker);
    } catch (...) {
      const std::lock_guard hold(lock);
      if (!thrown)
        thrown = std::current_exception();
    }
  };
  {
    // Leaving this block joins the threads, even when own throws, so thrown is then read without
    // the lock.
    std::vector<std::jthread> threads;
    threads.reserve(helpers);
    for (std::size_t worker = 1; worker <= helpers; ++worker) {
      try {
        if (threadStartHook != nullptr)
          threadStartHook(worker);
        threads.emplace_back(run, worker);
      } catch (const std::system_error&) {
        // Stopping here keeps the running workers numbered without gaps.
        break;
      }
    }
    own(threads.size());
  }
  if (thrown)
    std::rethrow_exception(thrown);
}

void SetThreadStartHook(ThreadStartHook hook) {
  threadStartHook = hook;
}

}  // namespace console
