// The pool standings built from a picks file with any content, the report written to a file: every whole
// record is scored, and a short last record is reported and ends the session.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bracket/bracket.h"
#include "console/console.h"
#include "fuzz_support.h"
#include "picks/picks.h"
#include "pool_format/file_names.h"
#include "pool_format/names.h"
#include "pool_format/record.h"
#include "pool_format/tournament.h"
#include "reports/reports.h"
#include "session/session.h"

using namespace fuzz_support;

namespace {

void WritePool() {
  WriteField();
  std::string winners;
  const std::vector<std::string> field = TestField();
  for (std::size_t k = 0; k < field.size(); k += 2)
    winners += field[k] + "\r\n";
  WriteFile("ROUND1.DAT", winners);
  WriteFile(pool::kWeightsFileName, "1\r\n2\r\n4\r\n8\r\n16\r\n32\r\n");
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
  WriteFile(pool::kPicksFileName, content);
  StartSession();
  LoadAllRounds();
  console::QueueKeys("REPORT.TXT\n");
  if (!RunGuarded(ShowStandings))
    Fail("the standings ended in a run-time error");
  CheckScreenIsPrintable();
  const bool written = FileExists("REPORT.TXT");
  return {written, written ? ReadFile("REPORT.TXT") : "", ScreenText(), RunFlag, PlayerCount};
}

// The report that the pool of WritePool gives for the lines of a picks file made only of whole records,
// worked out from a plain split of the file: each pick against the winner of its game in the first round
// (the later rounds have none yet, so an empty pick scores there), highest total first, equal totals in
// file order.
std::string ExpectedReport(const std::vector<std::string>& lines) {
  const std::vector<std::string> field = TestField();
  const std::vector<int> weights = {1, 2, 4, 8, 16, 32};
  std::vector<std::pair<int, std::string>> players;
  for (std::size_t first = 0; first < lines.size(); first += pool::kRecordLines) {
    int total = 0;
    std::size_t pick = first + 1;
    for (int round = 1; round <= pool::kRounds; ++round) {
      for (int game = 1; game <= pool::GamesInRound(round); ++game, ++pick) {
        const std::string winner = round == 1 ? field[2 * game - 2] : "";
        if (pool::StripQuotes(std::string_view(lines[pick]).substr(0, pool::kTeamNameLength)) == winner)
          total += weights[round - 1];
      }
    }
    const std::string name = pool::StripQuotes(std::string_view(lines[first]).substr(0, kStandingNameLength));
    players.emplace_back(total, name.substr(0, kStandingNameLength));
  }
  std::stable_sort(players.begin(), players.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string report = "  There are " + std::to_string(players.size()) + " total players.\r\n\r\n";
  int previous = 0;
  for (const auto& [total, name] : players) {
    if (total != previous)
      report += "\r\n";
    report += "After round 1 with " + std::to_string(total) + " points:  " + name + "\r\n";
    previous = total;
  }
  return report;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const Outcome single = RunStandings(content);
  const std::size_t lines = ReferenceLines(content, pool::kLineLength).size();
  const bool whole = lines % pool::kRecordLines == 0;
  if (single.runFlag != whole)
    Fail("a short record was not reported, or a whole one was");
  if (static_cast<std::size_t>(single.players) != (lines + pool::kRecordLines - 1) / pool::kRecordLines)
    Fail("not every record was read");
  if (whole && !single.written)
    Fail("no report was written");
  if (whole && lines > 0 && single.report != ExpectedReport(ReferenceLines(content, pool::kLineLength)))
    Fail("the standings differ from the scoring of a plain split of the file");
  Outcome several;
  OnSeveralThreads(content, [&] { several = RunStandings(content); });
  if (several != single)
    Fail("the standings on several threads differ from those on one");
  return 0;
}
