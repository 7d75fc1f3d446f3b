// The program's threads: how many there may be, and the one place that starts them.
#pragma once

#include <cstddef>
#include <functional>

namespace console {

// The processors that the program may run on (its processor affinity, which `taskset` and a container's
// limit narrow), at least 1.
std::size_t WorkerCount();

// Runs work(item, worker) for every item below count on up to threads threads, the calling thread one of
// them; the items are handed out in increasing order, each to the first thread that is free. worker, from
// 0 to the number of threads less one, tells the threads apart for results that each keeps apart; the
// calling thread is worker 0. With one thread, or one item, everything happens on the calling thread.
void ParallelFor(std::size_t threads, std::size_t count,
                 const std::function<void(std::size_t item, std::size_t worker)>& work);

// Runs helper(worker) for worker 1 to helpers, each on a thread of its own, while the calling thread runs
// own(); returns once all of them have returned. For work whose threads have different parts to play.
void RunBeside(std::size_t helpers, const std::function<void(std::size_t worker)>& helper,
               const std::function<void()>& own);

}  // namespace console
