// Files written whole, as one set, through temporary files renamed into place.
#include "console/whole_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <streambuf>
#include <string_view>
#include <system_error>

namespace console {

namespace {

// The end of every temporary file's name; between the file's name and it stand the process id and the
// number of the attempt, ".index.html.4711.1.partial".
constexpr std::string_view kPartialEnd = ".partial";
// The characters that the process id and the attempt's number are written with.
constexpr std::string_view kPartialMiddle = "0123456789.";
// The bytes gathered before each write to the file.
constexpr std::size_t kWriteBuffer = 64 * 1024;
// Who may read and write a new file, before the umask takes its part, as for any file the program makes.
constexpr mode_t kNewFileMode = 0666;

// A file descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0)
      close(fd_);
  }
  int Get() const { return fd_; }
  // Closes it now; false when the system reports an error, as a write that did not reach the file.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

// An output stream's buffer that writes to a file descriptor and keeps the system's error of the first
// write that fails (the stream then fails too, and writes nothing more).
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd), buffer_(kWriteBuffer) { Empty(); }
  int Error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (!Flush())
      return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Flush() ? 0 : -1; }

 private:
  void Empty() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  bool Flush() {
    for (const char* at = pbase(); at < pptr();) {
      const ssize_t written = write(fd_, at, static_cast<std::size_t>(pptr() - at));
      if (written < 0 && errno == EINTR)
        continue;
      if (written < 0) {
        error_ = errno;
        return false;
      }
      at += written;
    }
    Empty();
    return true;
  }

  int fd_;
  std::vector<char> buffer_;
  int error_ = 0;
};

// The temporary files of a set that are not in place yet, in the order of the set; removed when the
// set is given up. An empty name stands for a file renamed into place.
class Temporaries {
 public:
  explicit Temporaries(int folder) : folder_(folder) {}
  Temporaries(const Temporaries&) = delete;
  Temporaries& operator=(const Temporaries&) = delete;
  ~Temporaries() {
    for (const std::string& name : names_) {
      if (!name.empty())
        unlinkat(folder_, name.c_str(), 0);
    }
  }
  void Add(const std::string& name) { names_.push_back(name); }
  const std::string& operator[](std::size_t index) const { return names_[index]; }
  void Placed(std::size_t index) { names_[index].clear(); }

 private:
  int folder_;
  std::vector<std::string> names_;
};

// The fault of the file, what names the file and ends with the system's reason for the error code.
Fault FaultOf(const std::filesystem::path& file, const std::string& what, int code) {
  return Fault{file.string(), 0, what + ": " + std::strerror(code), code};
}

// The start of the name of the file's temporary files, ".index.html.".
std::string PartialStart(const WholeFile& file) {
  return "." + file.name + ".";
}

// True when the name is one of a temporary file of one of the files of the set.
bool IsPartialName(std::string_view name, const std::vector<WholeFile>& files) {
  if (!name.ends_with(kPartialEnd))
    return false;
  for (const WholeFile& file : files) {
    const std::string start = PartialStart(file);
    if (name.size() <= start.size() + kPartialEnd.size() || !name.starts_with(start))
      continue;
    const std::string_view middle =
        name.substr(start.size(), name.size() - start.size() - kPartialEnd.size());
    if (middle.find_first_not_of(kPartialMiddle) == std::string_view::npos)
      return true;
  }
  return false;
}

// Removes the temporary files of the set that runs killed while writing left in the folder: regular
// files of the user, never a link or anything else that stands at such a name. The lock on the folder
// is held, so no other run is writing them. A leftover that cannot be removed stays, and the run goes on.
void RemoveLeftovers(int folder, const std::vector<WholeFile>& files) {
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0)
    return;
  DIR* entries = fdopendir(listing);
  if (entries == nullptr) {
    close(listing);
    return;
  }
  std::vector<std::string> leftovers;
  while (const dirent* entry = readdir(entries)) {
    if (IsPartialName(entry->d_name, files))
      leftovers.emplace_back(entry->d_name);
  }
  closedir(entries);
  for (const std::string& name : leftovers) {
    struct stat status {};
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
        status.st_uid == geteuid())
      unlinkat(folder, name.c_str(), 0);
  }
}

// Takes the lock on the folder, waiting for another run's when told to.
std::optional<Fault> LockFolder(int folder, const std::string& name, LockWait wait) {
  const int operation = wait == LockWait::kWait ? LOCK_EX : LOCK_EX | LOCK_NB;
  while (flock(folder, operation) != 0) {
    if (errno == EINTR)
      continue;
    if (errno == EWOULDBLOCK)
      return Fault{name, 0, "another run is writing into the folder " + name, 0};
    const int code = errno;
    return FaultOf(name, "cannot lock the folder " + name, code);
  }
  return std::nullopt;
}

// Writes the file to a temporary file of its own in the folder, on the disk when it returns. The name is
// created exclusively and never through a link: the first attempt's number whose name is free.
std::optional<Fault> WriteTemporary(int folder, const std::string& folderName, const WholeFile& file,
                                    Temporaries& temporaries) {
  const std::string start = PartialStart(file) + std::to_string(getpid()) + ".";
  std::string name;
  int fd = -1;
  for (unsigned attempt = 1; fd < 0; ++attempt) {
    name = start + std::to_string(attempt) + std::string(kPartialEnd);
    fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    if (fd < 0 && errno != EEXIST) {
      const int code = errno;
      const std::filesystem::path path = std::filesystem::path(folderName) / name;
      return FaultOf(path, "cannot create " + path.string(), code);
    }
  }
  Descriptor out(fd);
  temporaries.Add(name);
  const std::filesystem::path path = std::filesystem::path(folderName) / name;
  DescriptorBuffer buffer(fd);
  std::ostream stream(&buffer);
  file.write(stream);
  stream.flush();
  if (!stream)
    return FaultOf(path, "cannot write " + path.string(), buffer.Error());
  // The new file is on the disk before it takes the old one's place, so that a power cut leaves either.
  if (fsync(fd) != 0 || !out.Close()) {
    const int code = errno;
    return FaultOf(path, "cannot write " + path.string(), code);
  }
  return std::nullopt;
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

bool IsOtherThanFolder(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::optional<Fault> WriteFileSet(const std::string& folder, const std::vector<WholeFile>& files,
                                  LockWait wait) {
  Descriptor handle(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.Get() < 0) {
    const int code = errno;
    return FaultOf(folder, "cannot open the folder " + folder, code);
  }
  if (std::optional<Fault> fault = LockFolder(handle.Get(), folder, wait))
    return fault;
  RemoveLeftovers(handle.Get(), files);
  Temporaries temporaries(handle.Get());
  for (const WholeFile& file : files) {
    if (std::optional<Fault> fault = WriteTemporary(handle.Get(), folder, file, temporaries))
      return fault;
  }
  for (std::size_t index = 0; index < files.size(); ++index) {
    if (renameat(handle.Get(), temporaries[index].c_str(), handle.Get(), files[index].name.c_str()) != 0) {
      const int code = errno;
      const std::filesystem::path partial = std::filesystem::path(folder) / temporaries[index];
      return FaultOf(partial,
                     "cannot rename " + partial.string() + " to " +
                         (std::filesystem::path(folder) / files[index].name).string(),
                     code);
    }
    temporaries.Placed(index);
  }
  if (fsync(handle.Get()) != 0) {
    const int code = errno;
    return FaultOf(folder, "cannot sync the folder " + folder, code);
  }
  return std::nullopt;
}

}  // namespace console
