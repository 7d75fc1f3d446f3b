/*
 * Makes an output folder and replaces files in it whole. Both functions return an empty string on
 * success and a message for the user on failure. Content goes first to a partial file beside the
 * target and is renamed over it only once written and closed, so a failed write leaves an earlier
 * file as it was.
 */
#include "site_command/site_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace site {

std::string MakeFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    return "cannot create the folder " + folder + ": " + error.message();
  if (!std::filesystem::is_directory(folder, error))
    return folder + " is not a folder";
  return {};
}

std::string WriteWholeFile(const std::string& folder, const std::string& name,
                           const std::function<void(std::ostream&)>& write) {
  const std::filesystem::path target = std::filesystem::path(folder) / name;
  // In the target's own folder, so that the rename stays within one file system; the process id
  // keeps two processes from sharing a partial file.
  const std::filesystem::path partial =
      std::filesystem::path(folder) / ("." + name + "." + std::to_string(getpid()) + ".partial");
  std::ofstream out(partial, std::ios::binary | std::ios::trunc);
  if (!out)
    return "cannot create " + partial.string() + ": " + std::strerror(errno);
  write(out);
  // Closing flushes what is still buffered, so the test below also catches a write that fails only
  // here.
  out.close();
  std::error_code error;
  if (!out) {
    // Kept before the removal, which can change errno.
    const std::string reason = std::strerror(errno);
    std::filesystem::remove(partial, error);
    return "cannot write " + partial.string() + ": " + reason;
  }
  std::filesystem::rename(partial, target, error);
  if (error) {
    // Copied first, because the removal reuses error and would overwrite the reason.
    const std::string reason = error.message();
    std::filesystem::remove(partial, error);
    return "cannot rename " + partial.string() + " to " + target.string() + ": " + reason;
  }
  return {};
}

}  // namespace site
