// Files written whole, through a temporary file renamed into place.
#include "console/whole_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace console {

namespace {

// Makes a file, or the entries of a folder, reach the disk.
bool SyncToDisk(const std::filesystem::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool synced = fsync(fd) == 0;
  return close(fd) == 0 && synced;
}

// The fault of the file, what names the file and ends with the system's reason for the error code.
Fault FaultOf(const std::filesystem::path& file, const std::string& what, int code) {
  return Fault{file.string(), 0, what + ": " + std::strerror(code), code};
}

}  // namespace

std::optional<Fault> MakeFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    return Fault{folder, 0, "cannot create the folder " + folder + ": " + error.message(), error.value()};
  if (!std::filesystem::is_directory(folder, error))
    return Fault{folder, 0, folder + " is not a folder", error.value()};
  return std::nullopt;
}

std::optional<Fault> WriteWholeFile(const std::string& folder, const std::string& name,
                                    const std::function<void(std::ostream&)>& write) {
  const std::filesystem::path target = std::filesystem::path(folder) / name;
  const std::filesystem::path partial =
      std::filesystem::path(folder) / ("." + name + "." + std::to_string(getpid()) + ".partial");
  std::ofstream out(partial, std::ios::binary | std::ios::trunc);
  if (!out)
    return FaultOf(partial, "cannot create " + partial.string(), errno);
  write(out);
  out.close();
  std::error_code error;
  // The new file is on the disk before it takes the old one's place, so that a power cut leaves either.
  if (!out || !SyncToDisk(partial)) {
    const int code = errno;
    std::filesystem::remove(partial, error);
    return FaultOf(partial, "cannot write " + partial.string(), code);
  }
  std::filesystem::rename(partial, target, error);
  if (error) {
    const std::error_code renameError = error;
    std::filesystem::remove(partial, error);
    return Fault{
        partial.string(), 0,
        "cannot rename " + partial.string() + " to " + target.string() + ": " + renameError.message(),
        renameError.value()};
  }
  if (!SyncToDisk(std::filesystem::path(folder)))
    return FaultOf(folder, "cannot sync the folder " + folder, errno);
  return std::nullopt;
}

}  // namespace console
