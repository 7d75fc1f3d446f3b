// The loading of FIELD.DAT and the results files, with any content in any of them and any of them
// missing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bracket/bracket.h"
#include "console/console.h"
#include "fuzz_support.h"
#include "pool_format/names.h"
#include "pool_format/record.h"
#include "pool_format/tournament.h"
#include "session/session.h"

using namespace fuzz_support;

namespace {

// Between the contents of two files in the input.
constexpr std::string_view kFileSeparator = "@@\n";

}  // namespace

// The first byte tells which of the seven files exist (bit r for round r); the rest holds their contents
// in round order, separated by kFileSeparator.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const InScratchFolder scratch;
  StartSession();
  const unsigned present = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  int highestPresent = -1;
  std::string_view field;
  for (int round = 0; round <= pool::kRounds; ++round) {
    const std::size_t end = rest.find(kFileSeparator);
    const std::string_view content = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + kFileSeparator.size());
    if ((present >> round) & 1u) {
      WriteFile(RoundFileNames[round], content);
      highestPresent = round;
      if (round == 0)
        field = content;
    }
  }
  // The missing-file notice waits for a key.
  console::QueueKeys("x");
  if (!RunGuarded(LoadAllRounds))
    Fail("the loading ended in a run-time error");
  CheckScreenIsPrintable();
  // A consistency failure stops the loading early, so only a clean load must reach the highest file.
  if (RunFlag && LastRound != highestPresent)
    Fail("LastRound is not the highest results file present");
  if (LastRound > highestPresent)
    Fail("LastRound names a results file that does not exist");
  if (RunFlag && highestPresent >= 0 && (present & 1u)) {
    const std::vector<std::string> lines = ReferenceLines(field, pool::kTeamNameLength);
    for (int slot = 1; slot <= pool::kTeams; ++slot) {
      if (BracketTable[0][slot] != pool::StripQuotes(lines[slot - 1]))
        Fail("a team of the field is not its line as read");
    }
  }
  return 0;
}
