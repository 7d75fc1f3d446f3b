// The pool standings built from a picks file with any content, the report written to a file: every whole
// record is scored, and a short last record is reported and ends the session.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bracket/bracket.h"
#include "console/console.h"
#include "fuzz_support.h"
#include "picks/picks.h"
#include "reports/reports.h"
#include "shell/shell.h"

using namespace fuzz_support;

namespace {


void WritePool() {
  WriteField();
  std::string winners;
  const std::vector<std::string> field = TestField();
  for (std::size_t k = 0; k < field.size(); k += 2)
    winners += field[k] + "\r\n";
  WriteFile("ROUND1.DAT", winners);
  WriteFile(kWeightsFileName, "1\r\n2\r\n4\r\n8\r\n16\r\n32\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const InScratchFolder scratch;
  WritePool();
  WriteFile(kPicksFileName, content);
  StartSession();
  LoadAllRounds();
  console::QueueKeys("REPORT.TXT\n");
  if (!RunGuarded(ShowStandings))
    Fail("the standings ended in a run-time error");
  CheckScreenIsPrintable();
  const std::size_t lines = ReferenceLines(content, kLineLength).size();
  const bool whole = lines % kRecordLines == 0;
  if (RunFlag != whole)
    Fail("a short record was not reported, or a whole one was");
  if (static_cast<std::size_t>(PlayerCount) != (lines + kRecordLines - 1) / kRecordLines)
    Fail("not every record was read");
  if (whole && !FileExists("REPORT.TXT"))
    Fail("no report was written");
  return 0;
}
