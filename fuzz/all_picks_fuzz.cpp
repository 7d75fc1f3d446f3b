// The all picks report from a picks file with any content, written to a file: one page of the same
// number of lines for every record, a short last record included.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "fuzz_support.h"
#include "picks/picks.h"
#include "reports/reports.h"
#include "shell/shell.h"

using namespace fuzz_support;

namespace {

constexpr char kReportName[] = "REPORT.TXT";

// Lines of the report of the picks file, or a failed check.
std::size_t ReportLines(std::string_view picks) {
  const InScratchFolder scratch;
  WriteField();
  WriteFile(kPicksFileName, picks);
  StartSession();
  LoadAllRounds();
  console::QueueKeys(std::string(kReportName) + "\n");
  if (!RunGuarded(ReportAllPicks))
    Fail("the all picks report ended in a run-time error");
  CheckScreenIsPrintable();
  if (!RunFlag)
    Fail("the all picks report ended the session");
  std::size_t lines = 0;
  for (char c : ReadFile(kReportName))
    lines += c == '\n';
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::size_t pageLines = ReportLines(std::string(kRecordLines, '\n'));
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const std::size_t records = (ReferenceLines(content, kLineLength).size() + kRecordLines - 1) / kRecordLines;
  if (ReportLines(content) != records * pageLines)
    Fail("the report does not have one whole page per record");
  return 0;
}
