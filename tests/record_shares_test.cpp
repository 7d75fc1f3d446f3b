#include "console/record_shares.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <mutex>
#include <new>
#include <random>
#include <system_error>
#include <thread>

#include "console/console.h"
#include "console/parallel.h"
#include "support.h"

using namespace testing_support;

namespace {

constexpr std::size_t kRecordLines = 3;

// Every cut of the file in tiny pieces on several threads.
class RecordSharesTest : public PoolTest {
 protected:
  void TearDown() override {
    console::Shares = saved_;
    PoolTest::TearDown();
  }
  const console::ShareSettings saved_ = console::Shares;
};

std::vector<std::string> ReadAllLines(console::TextReader& reader) {
  std::vector<std::string> lines;
  while (!console::AtEndOfText(reader))
    lines.emplace_back(console::ReadTextLine(reader, console::kLongestTypedLine));
  return lines;
}

// The files of the table: long and empty lines, CR LF and bare LF, a Ctrl-Z inside a line, inside a
// record and right after a line end, no line end at the end.
std::vector<std::string> TrickyFiles() {
  std::mt19937 random(11);
  std::string mixed;
  for (int line = 0; line < 400; ++line) {
    const std::size_t length = random() % 5 == 0 ? random() % 300 : random() % 12;
    mixed += std::string(length, static_cast<char>('a' + line % 26)) + (random() % 3 ? "\r\n" : "\n");
  }
  return {"",
          "\n",
          "\x1a\r\nafter\r\n",
          "one\r\ntwo\r\nthree\r\nfour\r\nfive",
          mixed,
          mixed + "tail without a line end",
          mixed.substr(0, 1000) + "in a li\x1ane\r\n" + mixed,
          mixed.substr(0, mixed.find('\n', 1500) + 1) + "\x1a" + mixed,
          std::string(2000, 'x') + "\r\n" + mixed};
}

// The shares of the file, for each size of piece, read one after another must give the lines of the whole
// file, and each share but the last must hold whole records.
void ExpectSharesReadAsTheWhole(const std::string& content, std::initializer_list<std::uint64_t> pieces) {
  {
    WriteFile("T.DAT", content);
    console::TextReader whole;
    int error = 0;
    ASSERT_TRUE(console::OpenTextFile(whole, "T.DAT", error));
    const std::vector<std::string> expected = ReadAllLines(whole);
    for (const std::uint64_t piece : pieces) {
      console::Shares = {1, piece, 4};
      std::size_t threads = 0;
      ASSERT_FALSE(console::ThreadsForFile(whole, threads));
      std::vector<console::RecordShare> shares;
      ASSERT_FALSE(console::SplitIntoShares(whole, kRecordLines, threads, shares));
      std::vector<std::string> lines;
      for (std::size_t i = 0; i < shares.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "piece " << piece << ", share " << i);
        EXPECT_EQ(shares[i].firstRecord * kRecordLines, lines.size());
        EXPECT_EQ(shares[i].end, i + 1 < shares.size() ? shares[i + 1].begin : content.size());
        console::TextReader reader;
        ASSERT_TRUE(console::OpenShare(reader, "T.DAT", shares[i], error));
        const std::vector<std::string> share = ReadAllLines(reader);
        EXPECT_FALSE(share.empty());
        if (i + 1 < shares.size()) {
          EXPECT_EQ(share.size() % kRecordLines, 0u);
        }
        lines.insert(lines.end(), share.begin(), share.end());
        console::CloseTextFile(reader);
      }
      EXPECT_EQ(lines, expected) << "piece " << piece;
      if (piece == 1 && content.size() > 100) {
        EXPECT_GT(shares.size(), 10u);
      }
    }
    console::CloseTextFile(whole);
  }
}

TEST_F(RecordSharesTest, SharesReadTogetherAsTheWholeFileAndStartAtRecords) {
  for (const std::string& content : TrickyFiles())
    ExpectSharesReadAsTheWhole(content, {1, 2, 7, 64, 500, 100000});
}

// Pieces of megabytes are counted a block of the reading at a time: the first line feeds of a piece, the
// rest of its line feeds and the Ctrl-Z lie in later blocks than the first.
TEST_F(RecordSharesTest, PiecesOfManyBlocksAreCountedWhole) {
  // With as many short lines, the second piece's first record starts several blocks into it.
  const std::string shortLines = CrLfLines(std::vector<std::string>(99999, "line"));
  const std::string longLine(600000, 'x');
  std::string longLines = CrLfLines(std::vector<std::string>(10, longLine));
  const std::string cutLongLines = longLines.substr(0, 3000000) + "\x1a" + longLines.substr(3000000);
  for (const std::string& content : {shortLines + longLines + shortLines, shortLines + cutLongLines,
                                     shortLines + longLines + shortLines + "\x1a" + shortLines})
    ExpectSharesReadAsTheWhole(content, {(std::uint64_t{5} << 19), (std::uint64_t{1} << 20) + 7});
}

TEST_F(RecordSharesTest, ASmallFileStartsNoThread) {
  WriteFile("T.DAT", std::string(1000, '\n'));
  console::TextReader reader;
  int error = 0;
  ASSERT_TRUE(console::OpenTextFile(reader, "T.DAT", error));
  const auto threadsFor = [&reader] {
    std::size_t threads = 0;
    EXPECT_FALSE(console::ThreadsForFile(reader, threads));
    return threads;
  };
  console::Shares = {};
  EXPECT_EQ(threadsFor(), 1u);
  console::Shares = {100, 100, 4};
  EXPECT_EQ(threadsFor(), 4u);
  console::Shares = {300, 100, 4};
  EXPECT_EQ(threadsFor(), 3u);
  console::CloseTextFile(reader);
}

// Every item runs once, on a worker of its own number below the threads asked for, worker 0 being the
// calling thread; with one thread or one item all of it runs there.
TEST(ParallelForTest, EveryItemRunsOnceOnANumberedWorker) {
  struct Case {
    std::size_t threads;
    std::size_t count;
  };
  for (const Case c : {Case{1, 50}, Case{4, 0}, Case{4, 1}, Case{3, 200}, Case{8, 5}}) {
    SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.count << " items");
    std::vector<std::atomic<int>> runs(c.count);
    std::vector<std::thread::id> workers(c.threads);
    std::atomic<bool> sameWorkerSameThread = true;
    std::mutex lock;
    console::ParallelFor(c.threads, c.count, [&](std::size_t item, std::size_t worker) {
      ++runs[item];
      ASSERT_LT(worker, std::min(c.threads, c.count));
      const std::lock_guard hold(lock);
      if (workers[worker] == std::thread::id())
        workers[worker] = std::this_thread::get_id();
      sameWorkerSameThread = sameWorkerSameThread && workers[worker] == std::this_thread::get_id();
    });
    for (std::size_t item = 0; item < c.count; ++item)
      EXPECT_EQ(runs[item], 1) << item;
    EXPECT_TRUE(sameWorkerSameThread);
    if (workers[0] != std::thread::id()) {
      EXPECT_EQ(workers[0], std::this_thread::get_id());
    }
    if (c.threads == 1 || c.count == 1) {
      EXPECT_EQ(workers[0], std::this_thread::get_id());
    }
  }
}

// As many items as threads, each waiting for all the others to start: only threads that run at once,
// the calling thread among them, can take them all.
TEST(ParallelForTest, TheCallingThreadWorksBesideTheOthers) {
  constexpr std::size_t kThreads = 4;
  std::latch allStarted(kThreads);
  std::atomic<bool> callerWorked = false;
  const std::thread::id caller = std::this_thread::get_id();
  console::ParallelFor(kThreads, kThreads, [&](std::size_t, std::size_t) {
    if (std::this_thread::get_id() == caller)
      callerWorked = true;
    allStarted.arrive_and_wait();
  });
  EXPECT_TRUE(callerWorked);
}

// The workers are the processors that the program may run on, as `taskset` sets them.
TEST(ParallelForTest, TheWorkersAreTheProcessorsThatTheProgramMayRunOn) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  std::vector<int> processors;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &saved))
      processors.push_back(cpu);
  }
  EXPECT_EQ(console::WorkerCount(), processors.size());
  for (std::size_t narrowed = 1; narrowed <= std::min<std::size_t>(2, processors.size()); ++narrowed) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (std::size_t i = 0; i < narrowed; ++i)
      CPU_SET(processors[i], &set);
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(console::WorkerCount(), narrowed);
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
}

// The threads that the system cannot start, from this worker on: those below it start.
std::size_t firstFailingWorker = 0;
void FailThreadStarts(std::size_t worker) {
  if (worker >= firstFailingWorker)
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

// A thread that cannot be started leaves its work to those that run: every item still runs once, and the
// texts come out as with all threads, also when no thread but the calling one runs.
TEST(ParallelForTest, TheWorkOfAThreadThatCannotStartGoesToTheOthers) {
  constexpr std::size_t kThreads = 4;
  constexpr std::size_t kItems = 60;
  std::string expected;
  for (std::size_t i = 0; i < kItems; ++i)
    expected += std::to_string(i) + ",";
  console::SetThreadStartHook(FailThreadStarts);
  for (const std::size_t failing : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "threads from worker " << failing << " on cannot start");
    firstFailingWorker = failing;
    std::vector<std::atomic<int>> runs(kItems);
    std::atomic<bool> onAStartedWorker = true;
    console::ParallelFor(kThreads, kItems, [&](std::size_t item, std::size_t worker) {
      ++runs[item];
      onAStartedWorker = onAStartedWorker && worker < failing;
    });
    EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](const std::atomic<int>& n) { return n == 1; }));
    EXPECT_TRUE(onAStartedWorker);
    std::string written;
    EXPECT_EQ(console::RunInOrder(
                  kThreads, kItems,
                  [](std::size_t i, std::string& text) {
                    text = std::to_string(i) + ",";
                    return 0;
                  },
                  [&](std::string_view text) { written += text; }),
              0);
    EXPECT_EQ(written, expected);
  }
  console::SetThreadStartHook(nullptr);
}

// What a helper thread throws (memory that cannot be had) reaches the caller once the threads are joined,
// instead of ending the program.
TEST(ParallelForTest, WhatAThreadThrowsReachesTheCaller) {
  constexpr std::size_t kThreads = 3;
  constexpr std::size_t kItems = 30;
  // One item on each thread, each waiting for all to start.
  std::latch allStarted(kThreads);
  EXPECT_THROW(console::ParallelFor(kThreads, kThreads,
                                    [&](std::size_t, std::size_t worker) {
                                      allStarted.arrive_and_wait();
                                      if (worker > 0)
                                        throw std::bad_alloc();
                                    }),
               std::bad_alloc);
  EXPECT_THROW(console::RunInOrder(
                   kThreads, kItems,
                   [](std::size_t i, std::string&) -> int {
                     if (i == kItems / 2)
                       throw std::bad_alloc();
                     return 0;
                   },
                   [](std::string_view) {}),
               std::bad_alloc);
}

// A make's error stops the writing after the texts before it, and is what RunInOrder gives.
TEST(RunInOrderTest, AMakesErrorIsGivenBackOnceTheTextsBeforeItAreWritten) {
  constexpr std::size_t kTexts = 40;
  constexpr std::size_t kFailing = 23;
  constexpr int kError = 5;
  for (const std::size_t threads : {1, 3}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    for (const std::size_t failing : {kFailing, kTexts}) {
      std::string written;
      const int error = console::RunInOrder(
          threads, kTexts,
          [&](std::size_t i, std::string& text) {
            text = std::to_string(i) + ",";
            return i == failing ? kError : 0;
          },
          [&](std::string_view text) { written += text; });
      std::string expected;
      for (std::size_t i = 0; i < std::min(failing, kTexts); ++i)
        expected += std::to_string(i) + ",";
      EXPECT_EQ(written, expected);
      EXPECT_EQ(error, failing < kTexts ? kError : 0);
    }
  }
}

}  // namespace
