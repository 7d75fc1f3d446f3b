// A team name from any line that the field reader accepts, through the results file and the picks file
// that the program writes: the results file reads back as the same winner, and the picks file's pick of
// that team scores.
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
#include "pool_format/tournament.h"
#include "reports/reports.h"
#include "session/session.h"

using namespace fuzz_support;

namespace {

// Every game of every round to the first team. Filled in directly: the chooser cannot tell a team whose
// name is the Escape character from a back-out.
void PickFirstTeams() {
  PicksTable[0] = BracketTable[0];
  for (int round = 1; round <= pool::kRounds; ++round) {
    for (int game = 1; game <= pool::GamesInRound(round); ++game)
      PicksTable[round][game] = PicksTable[round - 1][2 * game - 1];
  }
}

}  // namespace

// The input up to its first line feed or end-of-text mark is the first line of the field.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  line = line.substr(0, line.find_first_of("\n\x1a"));
  const InScratchFolder scratch;
  StartSession();
  std::vector<std::string> field = TestField();
  field[0] = line;
  std::string fieldFile;
  for (const std::string& team : field)
    fieldFile += team + "\r\n";
  WriteFile(RoundFileNames[0], fieldFile);
  WriteFile(pool::kWeightsFileName, "1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n");
  LoadAllRounds();
  if (!RunFlag || LastRound != 0)
    Fail("the field did not load");
  const TeamName name = BracketTable[0][1];

  console::QueueKeys(std::string(pool::GamesInRound(1), '1'));
  if (!RunGuarded(EnterResults))
    Fail("results entry ended in a run-time error");
  if (!RunFlag || LastRound != 1 || BracketTable[1][1] != name)
    Fail("the results file reads back another winner");

  PlayerName = "P";
  PickFirstTeams();
  console::TextWriter picks;
  int error;
  if (!console::CreateTextFile(picks, pool::kPicksFileName, error))
    Fail("the picks file could not be created");
  WritePlayerRecord(picks, RecordFile::kPicksFile);
  console::CloseTextFile(picks);
  console::QueueKeys("REPORT.TXT\n");
  if (!RunGuarded(ShowStandings))
    Fail("the standings ended in a run-time error");
  // Every game of round 1 scores a point; an empty name also matches the empty winners of the rounds
  // not played yet.
  int points = pool::GamesInRound(1);
  for (int round = 2; round <= pool::kRounds; ++round)
    points += BracketTable[round][1] == name ? 1 : 0;
  const std::string standing = "After round 1 with " + std::to_string(points) + " points:  P\r\n";
  if (ReadFile("REPORT.TXT").find(standing) == std::string::npos)
    Fail("a pick in the picks file reads back as another team");
  return 0;
}
