// Plain file helpers for the tests and the fuzz targets: whole files written and read as bytes.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

void WriteFile(const std::string& name, std::string_view content);
std::string ReadFile(const std::string& name);
bool FileExists(const std::string& name);

}  // namespace testing_support
