/*
 * Lets one process run the program's operations on input after input and gives the targets a plain
 * reading to compare with. A target enters the scratch folder first, because files are named
 * relative to the current folder, then writes its files and starts the session. RunGuarded brings
 * a run-time error back as a return value, while a failed check ends the process.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "console/console.h"
#include "console/record_shares.h"
#include "session/session.h"
#include "shell/shell.h"

namespace fuzz_support {
namespace {

// Descriptors above this are not looked at when the files left open by a run-time error are closed.
constexpr int kHighestDescriptor = 1024;

struct RunTimeErrorExit {
  int code;
};

[[noreturn]] void ThrowRunTimeError(int code) {
  throw RunTimeErrorExit{code};
}

std::vector<bool> OpenDescriptors() {
  std::vector<bool> open(kHighestDescriptor + 1);
  // F_GETFD fails on a closed descriptor, so this probes without changing anything.
  for (int fd = 0; fd <= kHighestDescriptor; ++fd)
    open[fd] = fcntl(fd, F_GETFD) != -1;
  return open;
}

std::filesystem::path& ScratchFolder() {
  static std::filesystem::path folder;
  return folder;
}

void RemoveScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchFolder(), ignored);
}

}  // namespace

InScratchFolder::InScratchFolder() : previous(std::filesystem::current_path()) {
  std::filesystem::path& folder = ScratchFolder();
  if (folder.empty()) {
    char pattern[] = "/tmp/hooplan-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
      Fail("no scratch folder");
    folder = pattern;
    // The static path was constructed before this registration, so at exit it is destroyed only
    // after the handler has used it.
    std::atexit(RemoveScratchFolder);
  }
  std::filesystem::current_path(folder);
  // Files left by the previous input would otherwise be read as part of this one.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    std::filesystem::remove_all(entry.path());
}

InScratchFolder::~InScratchFolder() {
  std::filesystem::current_path(previous);
}

void StartSession() {
  console::UseMemoryScreen();
  StartUp();
  PlayerName.clear();
  Answer.clear();
}

bool RunGuarded(const std::function<void()>& operation, int* code) {
  // Taken before the run, so that only descriptors opened by the operation are closed and the
  // fuzzer's own stay open.
  const std::vector<bool> before = OpenDescriptors();
  console::SetRunTimeErrorHandler(ThrowRunTimeError);
  try {
    operation();
  } catch (const RunTimeErrorExit& exit) {
    if (code != nullptr)
      *code = exit.code;
    const std::vector<bool> after = OpenDescriptors();
    for (int fd = 0; fd <= kHighestDescriptor; ++fd) {
      if (after[fd] && !before[fd])
        close(fd);
    }
    return false;
  }
  return true;
}

void CheckScreenIsPrintable() {
  for (int row = 1; row <= console::kScreenRows; ++row) {
    for (char c : console::ScreenRow(row)) {
      const auto cell = static_cast<unsigned char>(c);
      // Without the unsigned cast, a signed char such as 0xE9 would be negative and count as below
      // the space.
      if (cell < ' ' || cell == console::kDelete || (cell >= 128 && cell <= 159))
        Fail("a control character reached the screen");
    }
  }
}

void WriteField() {
  std::string text;
  for (const auto& team : TestField())
    text += team + "\r\n";
  WriteFile("FIELD.DAT", text);
}

std::vector<std::string> ReferenceLines(std::string_view text, std::size_t maxLength) {
  text = text.substr(0, text.find(console::kEndOfText));
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // An LF at the very end adds no empty line: "a\n\nb\n" gives "a", "" and "b".
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    // Cut after the CR is gone, so the CR never counts towards maxLength.
    lines.emplace_back(line.substr(0, maxLength));
  }
  return lines;
}

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  // Abort runs no destructors or exit handlers, so the scratch folder is not removed here.
  std::abort();
}

std::string ScreenText() {
  std::string text;
  for (int row = 1; row <= console::kScreenRows; ++row)
    text += console::ScreenRow(row) + '\n';
  return text;
}

void OnSeveralThreads(std::string_view input, const std::function<void()>& report) {
  constexpr std::size_t kThreads = 3;
  // Pieces of 1 to 97 characters, so that the cuts fall anywhere in lines and records.
  constexpr std::size_t kPieceSizes = 97;
  const console::ShareSettings program = console::Shares;
  console::Shares = {1, 1 + std::hash<std::string_view>{}(input) % kPieceSizes, kThreads};
  report();
  console::Shares = program;
}

}  // namespace fuzz_support
