// Files written whole: the output folder of hooplan-site and files that are never half-written.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "console/fault.h"

namespace console {

// The faults of these functions name the file in what, as a whole message, and end it with the system's
// reason; code is 0 when no error of the system lies behind them.

// Creates the folder, and its parents, when missing. A fault when it is not there afterwards.
std::optional<Fault> MakeFolder(const std::string& folder);

// Writes folder/name through a temporary file in the folder that is renamed into place once it is whole,
// so that a reader sees the earlier file or the new one, never part of either. A fault when it is not
// written (the earlier file then stays as it was).
std::optional<Fault> WriteWholeFile(const std::string& folder, const std::string& name,
                                    const std::function<void(std::ostream&)>& write);

}  // namespace console
