// Files written whole: the output folder of hooplan-site and files that are never half-written.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/fault.h"

namespace console {

// The faults of these functions name the file in what, as a whole message, and end it with the system's
// reason; code is 0 when no error of the system lies behind them.

// Creates the folder, and its parents, when missing. A fault when it is not there afterwards.
std::optional<Fault> MakeFolder(const std::string& folder);

// True when something other than a folder stands at path (a file, a device, a link to one of them).
bool IsOtherThanFolder(const std::string& path);

// One file of a set: its name in the folder and what writes its bytes.
struct WholeFile {
  std::string name;
  std::function<void(std::ostream&)> write;
};

// What a run does when another run holds the lock on the folder: waits until it is released, or fails.
enum class LockWait { kWait, kNoWait };

// Writes the files into the folder as one set. The run holds a lock on the folder itself (flock) from the
// start to the end, so that two runs never mix their files: it waits for another run's lock to be released
// or, with LockWait::kNoWait, fails at once. Holding it, it first removes the temporary files of these names
// that earlier runs, killed while writing, left (regular files owned by the user, never links). Each file is
// then written to a temporary file in the folder, a name of its own created exclusively and never through a
// link, and only when every one is written and on the disk are they renamed into place, and the folder
// synced. A fault when one is not written: the earlier files then stay as they were, and the temporary
// files are removed.
std::optional<Fault> WriteFileSet(const std::string& folder, const std::vector<WholeFile>& files,
                                  LockWait wait);

}  // namespace console
