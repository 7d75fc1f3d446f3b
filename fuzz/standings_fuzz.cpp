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

// What the standings left: the report, the screen, the end of the session or not, the players read.
struct Outcome {
  bool written = false;
  std::string report;
  std::string screen;
  bool runFlag = false;
  std::int32_t players = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome RunStandings(std::string_view content) {
  const InScratchFolder scratch;
  WritePool();
  WriteFile(kPicksFileName, content);
  StartSession();
  LoadAllRounds();
  console::QueueKeys("REPORT.TXT\n");
  if (!RunGuarded(ShowStandings))
    Fail("the standings ended in a run-time error");
  CheckScreenIsPrintable();
  const bool written = FileExists("REPORT.TXT");
  return {written, written ? ReadFile("REPORT.TXT") : "", ScreenText(), RunFlag, PlayerCount};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const Outcome single = RunStandings(content);
  const std::size_t lines = ReferenceLines(content, kLineLength).size();
  const bool whole = lines % kRecordLines == 0;
  if (single.runFlag != whole)
    Fail("a short record was not reported, or a whole one was");
  if (static_cast<std::size_t>(single.players) != (lines + kRecordLines - 1) / kRecordLines)
    Fail("not every record was read");
  if (whole && !single.written)
    Fail("no report was written");
  Outcome several;
  OnSeveralThreads(content, [&] { several = RunStandings(content); });
  if (several != single)
    Fail("the standings on several threads differ from those on one");
  return 0;
}
