// For the tests: a hook told of the moments at which the files of the current directory change, just
// before each change, so that a test can end the program at such a moment; and of the moment at which a
// file has been measured and its shares are about to be counted (console/record_shares.h), with an empty
// name, so that a test can change the file under the reading.
#pragma once

#include <string>

namespace console {

enum class FileEvent { kSyncingFolder, kDeleting, kCountingShares };
using FileEventHook = void (*)(FileEvent event, const std::string& name);
void SetFileEventHook(FileEventHook hook);
namespace detail {
void NotifyFileEvent(FileEvent event, const std::string& name);
}  // namespace detail

}  // namespace console
