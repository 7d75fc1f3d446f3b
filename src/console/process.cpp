// The process: its arguments, its own path, the clock, and the run-time error exit.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "console/console.h"

namespace console {
namespace {
std::vector<std::string> arguments;
RunTimeErrorHandler runTimeErrorHandler = nullptr;
}  // namespace

void SetCommandLine(int argc, char** argv) {
  arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::vector<std::string> CommandLineArguments() {
  return arguments;
}

std::string ProgramPath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

std::uint64_t ClockSeed() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

void SetRunTimeErrorHandler(RunTimeErrorHandler handler) {
  runTimeErrorHandler = handler;
}

void RunTimeError(int code) {
  if (runTimeErrorHandler != nullptr)
    runTimeErrorHandler(code);
  Finish();
  const char* what =
      code == kBadNumberCode ? "a data file holds a value that is not a whole number" : std::strerror(code);
  std::fprintf(stderr, "hooplan: run-time error %d: %s\n", code, what);
  _exit(code);
}

}  // namespace console
