// Plain helpers for the tests and the fuzz targets: whole files written and read as bytes, and the
// field they play with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

void WriteFile(const std::string& name, std::string_view content);
std::string ReadFile(const std::string& name);
bool FileExists(const std::string& name);
// How many times the part stands in the text, overlaps counted.
std::size_t Count(std::string_view text, std::string_view part);
// The 64 names "Team 01" to "Team 64".
std::vector<std::string> TestField();

}  // namespace testing_support
