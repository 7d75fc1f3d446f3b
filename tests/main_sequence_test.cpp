#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>
#include <thread>

#include "console/console.h"
#include "pools.h"
#include "shell/shell.h"
#include "support.h"

using namespace testing_support;

namespace {

class MainSequenceTest : public PoolTest {};

// Memory that cannot be had, met where the new weights reach the folder: on the program's own thread, or on
// a thread beside it as the work of the reports runs.
void FailOnMainThread(console::FileEvent event, const std::string&) {
  if (event == console::FileEvent::kSyncingFolder)
    throw std::bad_alloc();
}

void FailOnAnotherThread(console::FileEvent event, const std::string&) {
  if (event == console::FileEvent::kSyncingFolder)
    std::jthread([] { throw std::bad_alloc(); });
}

// The whole program, headless, with the keys as its standard input.
[[noreturn]] void RunWithKeys(const std::string& keys, console::FileEventHook hook) {
  int input[2];
  if (pipe(input) != 0 || write(input[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()) ||
      close(input[1]) != 0 || dup2(input[0], STDIN_FILENO) < 0)
    _exit(2);
  console::SetFileEventHook(hook);
  char name[] = "hooplan";
  char* argv[] = {name, nullptr};
  _exit(RunProgram(1, argv));
}

TEST_F(MainSequenceTest, MemoryThatCannotBeHadIsTheRunTimeErrorOfEnomemOnAnyThread) {
  WriteTestField();
  for (const console::FileEventHook hook : {FailOnMainThread, FailOnAnotherThread}) {
    EXPECT_EXIT(RunWithKeys("W1\n2\n3\n4\n5\n6\n", hook), testing::ExitedWithCode(ENOMEM),
                "^hooplan: run-time error 12: ");
  }
}

}  // namespace
