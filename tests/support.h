// What the in-process tests share: a scratch pool folder per test, the in-memory screen and keyboard, file
// helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files.h"

namespace testing_support {

// Lines joined with CR LF after each one.
std::string CrLfLines(const std::vector<std::string>& lines);
// The text with every LF turned into CR LF.
std::string CrLf(std::string_view text);
void WriteLines(const std::string& name, const std::vector<std::string>& lines);
// The screen, one string per row without trailing blanks.
std::vector<std::string> ScreenLines();
// The screen rows from..to (1-based, inclusive) without trailing blanks.
std::vector<std::string> ScreenLines(int from, int to);
// The keys that answer a report's destination question with a file name.
void QueueDestination(const std::string& name);

// In a death test's child: goes on as an ordinary user (nobody, in no group of root's) when running as
// root, so that the permissions of files count.
void DropPrivileges();

// Each test runs in a fresh empty folder, on the in-memory screen, after StartUp with no arguments.
class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs StartUp again with these arguments.
  void StartUpWith(std::vector<std::string> arguments);

 private:
  std::filesystem::path previous_;
  std::filesystem::path folder_;
};

}  // namespace testing_support
