/*
 * Gives the tests their scratch pool and turns lists of strings into data files, queued keys and
 * screen rows. SetUp creates and enters a temporary folder and then runs StartUpWith, which sets
 * the command line and the in-memory screen before StartUp; TearDown goes back and deletes the
 * folder.
 */
#include "support.h"

#include <grp.h>
#include <unistd.h>

#include "console/console.h"
#include "session/session.h"
#include "shell/shell.h"

namespace testing_support {

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines)
    text += line + "\r\n";
  return text;
}

std::string CrLf(std::string_view text) {
  std::string lines;
  for (char c : text) {
    if (c == '\n')
      lines += '\r';
    lines += c;
  }
  return lines;
}

void WriteLines(const std::string& name, const std::vector<std::string>& lines) {
  WriteFile(name, CrLfLines(lines));
}

std::vector<std::string> ScreenLines() {
  return ScreenLines(1, console::kScreenRows);
}

std::vector<std::string> ScreenLines(int from, int to) {
  std::vector<std::string> lines;
  for (int row = from; row <= to; ++row)
    lines.push_back(console::ScreenLine(row));
  return lines;
}

void QueueDestination(const std::string& name) {
  console::QueueKeys(name + "\n");
}

void DropPrivileges() {
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kNoGroup = 65534;
  // The groups first, while that is still allowed: the group of root would open files that are closed to
  // everyone but their group.
  if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNoGroup) != 0 || setuid(kNobody) != 0))
    _exit(2);
}

void PoolTest::SetUp() {
  previous_ = std::filesystem::current_path();
  char pattern[] = "/tmp/hooplan-test-XXXXXX";
  // mkdtemp replaces the X's in place, so the pattern has to be a writable array.
  folder_ = mkdtemp(pattern);
  std::filesystem::current_path(folder_);
  StartUpWith({});
}

void PoolTest::TearDown() {
  // Leaves the folder before it is deleted, so that the process does not stand in a removed
  // directory.
  std::filesystem::current_path(previous_);
  std::filesystem::remove_all(folder_);
}

void PoolTest::StartUpWith(std::vector<std::string> arguments) {
  // The first entry stands for the program name, so the real arguments start at index 1.
  std::vector<char*> argv{const_cast<char*>("hooplan")};
  for (auto& argument : arguments)
    argv.push_back(argument.data());
  console::SetCommandLine(static_cast<int>(argv.size()), argv.data());
  console::UseMemoryScreen();
  StartUp();
  PlayerName.clear();
  Answer.clear();
  // A fixed seed gives a test the same random sequence on each run.
  RandomGenerator.seed(1);
}

}  // namespace testing_support
