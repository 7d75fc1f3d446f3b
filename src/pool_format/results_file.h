// The reading of a row of the bracket from its file: the field from FIELD.DAT, or a round's winners from
// its results file.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_reader.h"

namespace pool {

// Why a row cannot be read.
struct RowFault {
  enum class Kind {
    kEndsEarly,   // the text ends before the slot's line
    kNotInGame,   // the winner is neither team that meets in its game
    kReadFailed,  // the file cannot be read: error
  };
  Kind kind = Kind::kEndsEarly;
  // The slot (from 1) at fault: the field's team, or the round's game; its line is the line of that number.
  int slot = 0;
  // The winner as read, for kNotInGame.
  std::string winner;
  int error = 0;
  // The two teams that meet in the winner's game, for kNotInGame.
  std::array<std::string, 2> teams;
};

// Reads the row of round 0 to 6 from its open file, a name a line in slot order: each line cut to the team
// name length, then one quote stripped at each end. From round 1 on, each winner must be one of the two
// teams of the row before that meet in its game, previous(slot) giving the team in a slot of that row.
// found(slot, name) is told of every name that is read and fits, in slot order, up to the first fault.
std::optional<RowFault> ReadBracketRow(console::TextReader& file, int round,
                                       const std::function<std::string_view(int slot)>& previous,
                                       const std::function<void(int slot, std::string_view name)>& found);

}  // namespace pool
