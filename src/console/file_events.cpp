// The tests' hook on the moments at which the program's files change.
#include "console/file_events.h"

namespace console {
namespace {
FileEventHook fileEventHook = nullptr;
}  // namespace

void SetFileEventHook(FileEventHook hook) {
  fileEventHook = hook;
}

namespace detail {

void NotifyFileEvent(FileEvent event, const std::string& name) {
  if (fileEventHook != nullptr)
    fileEventHook(event, name);
}

}  // namespace detail
}  // namespace console
