// The all picks report from a picks file with any content, written to a file: one page of the same
// number of lines for every record, a short last record included.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "fuzz_support.h"
#include "picks/picks.h"
#include "pool_format/file_names.h"
#include "pool_format/record.h"
#include "reports/reports.h"
#include "session/session.h"

using namespace fuzz_support;

namespace {

constexpr char kReportName[] = "REPORT.TXT";

// The report and the screen of the picks file, or a failed check.
std::pair<std::string, std::string> RunAllPicks(std::string_view picks) {
  const InScratchFolder scratch;
  WriteField();
  WriteFile(pool::kPicksFileName, picks);
  StartSession();
  LoadAllRounds();
  console::QueueKeys(std::string(kReportName) + "\n");
  if (!RunGuarded(ReportAllPicks))
    Fail("the all picks report ended in a run-time error");
  CheckScreenIsPrintable();
  if (!RunFlag)
    Fail("the all picks report ended the session");
  return {ReadFile(kReportName), ScreenText()};
}

std::size_t ReportLines(std::string_view picks) {
  std::size_t lines = 0;
  for (char c : RunAllPicks(picks).first)
    lines += c == '\n';
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::size_t pageLines = ReportLines(std::string(pool::kRecordLines, '\n'));
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const std::size_t records =
      (ReferenceLines(content, pool::kLineLength).size() + pool::kRecordLines - 1) / pool::kRecordLines;
  const auto single = RunAllPicks(content);
  if (static_cast<std::size_t>(std::count(single.first.begin(), single.first.end(), '\n')) !=
      records * pageLines)
    Fail("the report does not have one whole page per record");
  std::pair<std::string, std::string> several;
  OnSeveralThreads(content, [&] { several = RunAllPicks(content); });
  if (several != single)
    Fail("the all picks report on several threads differs from the one on one thread");
  return 0;
}
