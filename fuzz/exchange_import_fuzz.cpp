// The import of one exchange file with any content, checked against a plain reading of the same bytes:
// the file is added whole and deleted exactly when every pick is one of the teams of its game, and is
// otherwise left as it was with the picks file untouched.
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
#include "pool_format/record.h"
#include "pool_format/tournament.h"
#include "session/session.h"

using namespace fuzz_support;

namespace {

constexpr char kExchangeFile[] = "PLAYER.BKT";

// The record the file must give when it passes the check, or nothing when it must be rejected.
bool ExpectedRecord(std::string_view content, std::string& record) {
  std::vector<std::string> lines = ReferenceLines(content, pool::kLineLength);
  lines.resize(pool::kRounds * pool::kTeams);
  std::vector<std::string> previous = TestField();
  std::size_t next = 1;
  record = lines[0] + "\r\n";
  for (int round = 1; round <= pool::kRounds; ++round) {
    std::vector<std::string> picks;
    for (int game = 1; game <= pool::GamesInRound(round); ++game) {
      const std::string& pick = lines[next++];
      if (pick != previous[2 * game - 2] && pick != previous[2 * game - 1])
        return false;
      picks.push_back(pick);
      record += pick + "\r\n";
    }
    previous = picks;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const InScratchFolder scratch;
  WriteField();
  WriteFile(pool::kPicksFileName, "");
  WriteFile(kExchangeFile, content);
  StartSession();
  LoadAllRounds();
  if (!RunGuarded(ImportExchangeFiles))
    Fail("the import ended in a run-time error");
  CheckScreenIsPrintable();
  if (!RunFlag)
    Fail("the import ended the session");
  std::string record;
  if (ExpectedRecord(content, record)) {
    if (FileExists(kExchangeFile))
      Fail("an accepted file was not deleted");
    if (ReadFile(pool::kPicksFileName) != record)
      Fail("the picks file does not hold the record of the accepted file");
  } else {
    if (ReadFile(kExchangeFile) != content)
      Fail("a rejected file was changed");
    if (!ReadFile(pool::kPicksFileName).empty())
      Fail("a rejected file reached the picks file");
  }
  return 0;
}
