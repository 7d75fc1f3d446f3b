/*
 * Reads one bracket row in a single pass, checking names through the caller's callbacks, so it
 * stores no row itself and stops at the first fault.
 */
#include "pool_format/results_file.h"

#include "pool_format/names.h"
#include "pool_format/record.h"
#include "pool_format/tournament.h"

namespace pool {

std::optional<RowFault> ReadBracketRow(console::TextReader& file, int round,
                                       const std::function<std::string_view(int slot)>& previous,
                                       const std::function<void(int slot, std::string_view name)>& found) {
  for (int slot = 1; slot <= GamesInRound(round); ++slot) {
    int error = 0;
    // A failed read also counts as the end here, so error tells a short file from an unreadable
    // one.
    if (console::AtEndOfText(file, error))
      return RowFault{
          error == 0 ? RowFault::Kind::kEndsEarly : RowFault::Kind::kReadFailed, slot, {}, error, {}};
    std::string_view line;
    if (!console::ReadTextLine(file, kTeamNameLength, line, error))
      return RowFault{RowFault::Kind::kReadFailed, slot, {}, error, {}};
    // The cut comes before the stripping: a 19-character name in quotes keeps only its first 18.
    const std::string_view name = QuotesStripped(line);
    // Round 0 has no row before it, and previous may then be empty, so it must not be called.
    if (round >= 1) {
      // Slot 3, for example, is fed by slots 5 and 6.
      const auto [first, second] = FeederSlots(slot);
      if (name != previous(second) && name != previous(first))
        return RowFault{RowFault::Kind::kNotInGame,
                        slot,
                        std::string(name),
                        0,
                        {std::string(previous(first)), std::string(previous(second))}};
    }
    found(slot, name);
  }
  // Lines beyond the row's last slot are left unread and cause no fault.
  return std::nullopt;
}

}  // namespace pool
