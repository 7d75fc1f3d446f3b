/*
 * Reads and writes whole files in binary mode, so that CR LF line ends and control bytes reach the
 * tests unchanged, and supplies the field of teams.
 */
#include "files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

void WriteFile(const std::string& name, std::string_view content) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool FileExists(const std::string& name) {
  return std::filesystem::exists(name);
}

std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  // Moving on by one character, not by the length of the part, counts overlaps: "aa" stands twice
  // in "aaa".
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

std::vector<std::string> TestField() {
  std::vector<std::string> field;
  for (int k = 1; k <= 64; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "Team %02d", k);
    field.emplace_back(name);
  }
  return field;
}

}  // namespace testing_support
