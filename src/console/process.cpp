// The process: its arguments, its own path, the clock, large memory, and the run-time error exit.
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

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

void* AllocateLargePage(bool filled) {
  // Mapped on its own rather than taken from the heap, which would keep the pages that a report touched
  // for the next one: twice the size is mapped, and what lies around the aligned piece is unmapped again.
  void* const mapped =
      mmap(nullptr, 2 * kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED)
    throw std::bad_alloc();
  char* const start = static_cast<char*>(mapped);
  const std::size_t lead = (kLargePage - reinterpret_cast<std::uintptr_t>(start) % kLargePage) % kLargePage;
  char* const memory = start + lead;
  if (lead > 0)
    munmap(start, lead);
  munmap(memory + kLargePage, kLargePage - lead);
  // Only advice: where the system has no such pages, the memory comes in small ones. A table that is not to
  // fill its piece asks for small pages, which a system that backs any memory with large pages where it
  // can would not give it otherwise.
  madvise(memory, kLargePage, filled ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
  return memory;
}

void ReleaseLargePage::operator()(void* memory) const {
  munmap(memory, kLargePage);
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

void EndAtFault(const std::optional<Fault>& fault) {
  if (fault)
    RunTimeError(fault->code);
}

}  // namespace console
