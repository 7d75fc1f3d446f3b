// What the fuzz targets share: a scratch folder, a fresh session on the in-memory screen, the run-time
// error exit turned into a normal outcome, and checks that hold for every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files.h"

namespace fuzz_support {

// While it lives, the current folder is an empty scratch folder of the process's own (made once and
// removed at exit); the folder before is current again afterwards, so that the fuzzer's own relative
// paths keep working.
struct InScratchFolder {
  InScratchFolder();
  ~InScratchFolder();
  InScratchFolder(const InScratchFolder&) = delete;
  InScratchFolder& operator=(const InScratchFolder&) = delete;
  std::filesystem::path previous;
};
using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::TestField;
using testing_support::WriteFile;
// StartUp on a cleared in-memory screen with an empty key queue, as the program starts.
void StartSession();
// Runs the operation; true when it ran to its end, false when it ended in the run-time error exit,
// whose code then goes to code when asked for. Files that it left open at that exit are closed.
bool RunGuarded(const std::function<void()>& operation, int* code = nullptr);
// Aborts when a cell of the screen holds a control character.
void CheckScreenIsPrintable();
// FIELD.DAT holding TestField().
void WriteField();
// The lines of a text as the program reads them: a Ctrl-Z or the end ends the text, a line ends at LF,
// a CR before the LF is dropped, and each line is cut to maxLength.
std::vector<std::string> ReferenceLines(std::string_view text, std::size_t maxLength);
[[noreturn]] void Fail(const char* what);

// The whole screen, row after row.
std::string ScreenText();
// Runs the report on several threads, over a picks file cut in pieces of a few characters whose size
// follows from the input, and then goes back to the settings of the program.
void OnSeveralThreads(std::string_view input, const std::function<void()>& report);

}  // namespace fuzz_support
