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
// calling thread is worker 0. With one thread, or one item, everything happens on the calling thread; the
// items of a thread that cannot be started go to the threads that run.
void ParallelFor(std::size_t threads, std::size_t count,
                 const std::function<void(std::size_t item, std::size_t worker)>& work);

// Runs helper(worker) for worker 1 to helpers, each on a thread of its own, while the calling thread runs
// own(running); returns once all of them have returned. For work whose threads have different parts to
// play. A thread that the system cannot start (no room for its stack under a memory limit, a limit on
// processes) is not started, nor is any after it: running tells how many helpers run, workers 1 to
// running, and own is to do the work of the others. An exception that a helper throws is thrown again
// once all have returned, so that it reaches the caller as it would from own.
void RunBeside(std::size_t helpers, const std::function<void(std::size_t worker)>& helper,
               const std::function<void(std::size_t running)>& own);

// For the tests: a hook called before RunBeside starts the thread of a worker; one that throws
// std::system_error stands for a thread that the system cannot start.
using ThreadStartHook = void (*)(std::size_t worker);
void SetThreadStartHook(ThreadStartHook hook);

}  // namespace console
