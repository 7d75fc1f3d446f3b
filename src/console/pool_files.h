// The pool folder as the programs that write it share it: the advisory lock that every writer holds for
// the whole of its work, and files read whole or replaced whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/fault.h"

namespace console {

// Takes the lock on the pool folder (the current directory) for this process, at once or not at all: a
// lock on the folder itself (flock) that another writer holds gives a fault whose what names the program
// that holds it, as a whole message: "The pool is held by hooplan-pool (process 1234): try again later." The
// system releases it when the process ends, however it ends.
std::optional<Fault> HoldPoolLock();
// Lets the lock go, so that another writer may take it; nothing when it is not held.
void ReleasePoolLock();

// The bytes of a file of the current directory; a fault, with the system's error code, when it cannot be
// read (ENOENT for a missing one).
std::optional<Fault> ReadFileBytes(const std::string& name, std::string& bytes);

// Puts bytes in the file's place: written to a temporary file beside it (the name with the extension
// .TMP), made durable, kept then as backup when a backup name is given, and renamed into place, the folder
// synced; a run cut off at any point leaves the file whole, old or new. A fault names the file and ends
// with the system's reason.
std::optional<Fault> ReplaceFileBytes(const std::string& name, const std::string& bytes,
                                      const std::string& backup);

// Removes a file of the current directory; a fault with the system's reason when it cannot be.
std::optional<Fault> RemovePoolFile(const std::string& name);

// The names of the regular files of the current directory that end in the suffix, in any case, sorted.
std::vector<std::string> ListPoolFiles(std::string_view suffix);

}  // namespace console
