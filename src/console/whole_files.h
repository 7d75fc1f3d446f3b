// The file system as hooplan-site uses it: the output folder and files that are never half-written.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace site {

// Creates the folder, and its parents, when missing. Empty when it is there, otherwise what went wrong.
std::string MakeFolder(const std::string& folder);

// Writes folder/name through a temporary file in the folder that is renamed into place once it is whole,
// so that a reader sees the earlier file or the new one, never part of either. Empty when written,
// otherwise what went wrong (the earlier file then stays as it was).
std::string WriteWholeFile(const std::string& folder, const std::string& name,
                           const std::function<void(std::ostream&)>& write);

}  // namespace site
