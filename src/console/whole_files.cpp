#include "site_command/site_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace site {

namespace {

// Makes a file, or the entries of a folder, reach the disk.
bool SyncToDisk(const std::filesystem::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool synced = fsync(fd) == 0;
  return close(fd) == 0 && synced;
}

}  // namespace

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
  const std::filesystem::path partial =
      std::filesystem::path(folder) / ("." + name + "." + std::to_string(getpid()) + ".partial");
  std::ofstream out(partial, std::ios::binary | std::ios::trunc);
  if (!out)
    return "cannot create " + partial.string() + ": " + std::strerror(errno);
  write(out);
  out.close();
  std::error_code error;
  // The new file is on the disk before it takes the old one's place, so that a power cut leaves either.
  if (!out || !SyncToDisk(partial)) {
    const std::string reason = std::strerror(errno);
    std::filesystem::remove(partial, error);
    return "cannot write " + partial.string() + ": " + reason;
  }
  std::filesystem::rename(partial, target, error);
  if (error) {
    const std::string reason = error.message();
    std::filesystem::remove(partial, error);
    return "cannot rename " + partial.string() + " to " + target.string() + ": " + reason;
  }
  if (!SyncToDisk(std::filesystem::path(folder)))
    return "cannot sync the folder " + folder + ": " + std::strerror(errno);
  return {};
}

}  // namespace site
