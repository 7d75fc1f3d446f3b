// The pool folder's lock and its files read and replaced whole, over POSIX file descriptors.
#include "console/pool_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace console {
namespace {

constexpr char kPoolFolder[] = ".";
constexpr mode_t kNewFileMode = 0666;
// The new version of a file is written under the file's name with this extension.
constexpr std::string_view kTemporaryExtension = ".TMP";
// The kernel's table of the locks held, and where it names each lock's process and file.
constexpr char kLockTable[] = "/proc/locks";

// The folder's descriptor while this process holds the lock; -1 otherwise.
int heldFolder = -1;

Fault FaultOf(const std::string& file, const std::string& what, int code) {
  return Fault{file, 0, what + ": " + std::strerror(code), code};
}

// The program that holds a lock on the file, from the kernel's table of locks: "NAME (process PID)", or
// empty when the table does not tell.
std::string LockHolder(const struct stat& file) {
  std::ifstream table(kLockTable);
  char place[64];
  std::snprintf(place, sizeof place, "%02x:%02x:%llu", major(file.st_dev), minor(file.st_dev),
                static_cast<unsigned long long>(file.st_ino));
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string number, kind, advisory, access, pid, where;
    fields >> number >> kind;
    if (kind == "->")
      continue;
    fields >> advisory >> access >> pid >> where;
    if (kind != "FLOCK" || where != place)
      continue;
    std::ifstream command("/proc/" + pid + "/comm");
    std::string name;
    std::getline(command, name);
    return (name.empty() ? "a program" : name) + " (process " + pid + ")";
  }
  return {};
}

// Writes all of the bytes to the descriptor; false with errno set when a write fails.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The temporary name beside the file: its extension replaced by kTemporaryExtension.
std::string TemporaryName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + std::string(kTemporaryExtension);
}

// Keeps the file as it now stands under the backup name: the same file linked there, or a copy where the
// file system has no links.
std::optional<Fault> KeepBackup(const std::string& name, const std::string& backup) {
  if (unlink(backup.c_str()) != 0 && errno != ENOENT)
    return FaultOf(backup, "cannot remove " + backup, errno);
  if (link(name.c_str(), backup.c_str()) == 0 || errno == ENOENT)
    return std::nullopt;
  std::string old;
  if (std::optional<Fault> fault = ReadFileBytes(name, old))
    return fault;
  const int fd = open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
  if (fd < 0)
    return FaultOf(backup, "cannot create " + backup, errno);
  const bool written = WriteAll(fd, old) && fsync(fd) == 0;
  const int code = errno;
  close(fd);
  if (!written)
    return FaultOf(backup, "cannot write " + backup, code);
  return std::nullopt;
}

}  // namespace

std::optional<Fault> HoldPoolLock() {
  if (heldFolder >= 0)
    return std::nullopt;
  const int folder = open(kPoolFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0)
    return FaultOf(kPoolFolder, "cannot open the pool folder", errno);
  while (flock(folder, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR)
      continue;
    const int code = errno;
    struct stat status {};
    const std::string holder = fstat(folder, &status) == 0 ? LockHolder(status) : std::string();
    close(folder);
    if (code != EWOULDBLOCK)
      return FaultOf(kPoolFolder, "cannot lock the pool folder", code);
    return Fault{
        kPoolFolder, 0,
        "The pool is held by " + (holder.empty() ? "another program" : holder) + ": try again later.", 0};
  }
  heldFolder = folder;
  return std::nullopt;
}

void ReleasePoolLock() {
  if (heldFolder < 0)
    return;
  close(heldFolder);
  heldFolder = -1;
}

std::optional<Fault> ReadFileBytes(const std::string& name, std::string& bytes) {
  bytes.clear();
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return FaultOf(name, "cannot open " + name, errno);
  char block[1 << 16];
  for (;;) {
    const ssize_t count = read(fd, block, sizeof block);
    if (count == 0)
      break;
    if (count < 0) {
      if (errno == EINTR)
        continue;
      const int code = errno;
      close(fd);
      return FaultOf(name, "cannot read " + name, code);
    }
    bytes.append(block, static_cast<std::size_t>(count));
  }
  close(fd);
  return std::nullopt;
}

std::optional<Fault> ReplaceFileBytes(const std::string& name, const std::string& bytes,
                                      const std::string& backup) {
  const std::string temporary = TemporaryName(name);
  unlink(temporary.c_str());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
  if (fd < 0)
    return FaultOf(temporary, "cannot create " + temporary, errno);
  const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  const int code = errno;
  if (close(fd) != 0 || !written) {
    unlink(temporary.c_str());
    return FaultOf(temporary, "cannot write " + temporary, written ? errno : code);
  }
  if (!backup.empty()) {
    if (std::optional<Fault> fault = KeepBackup(name, backup)) {
      unlink(temporary.c_str());
      return fault;
    }
  }
  if (rename(temporary.c_str(), name.c_str()) != 0) {
    const int renameCode = errno;
    unlink(temporary.c_str());
    return FaultOf(name, "cannot rename " + temporary + " to " + name, renameCode);
  }
  const int folder = open(kPoolFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = folder >= 0 && fsync(folder) == 0;
  const int syncCode = errno;
  if (folder >= 0)
    close(folder);
  if (!synced)
    return FaultOf(kPoolFolder, "cannot sync the pool folder", syncCode);
  return std::nullopt;
}

std::optional<Fault> RemovePoolFile(const std::string& name) {
  if (unlink(name.c_str()) != 0)
    return FaultOf(name, "cannot delete " + name, errno);
  return std::nullopt;
}

std::vector<std::string> ListPoolFiles(std::string_view suffix) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(kPoolFolder, error)) {
    const std::string name = entry.path().filename().string();
    std::error_code kind;
    if (!entry.is_regular_file(kind) || name.size() < suffix.size())
      continue;
    const std::string_view end = std::string_view(name).substr(name.size() - suffix.size());
    if (std::equal(end.begin(), end.end(), suffix.begin(), [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        }))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace console
