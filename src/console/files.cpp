// Text files: the console program's line reader over the reading core, the number reader and the CR LF
// writer, over POSIX file descriptors.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "console/console.h"
#include "console/screen_state.h"

namespace console {
namespace {

// The run-time error for a failed read that the call to the reading core has just met, unless the reader
// may fail; a read that failed before has been reported already.
void EndAtFailedRead(const TextReader& reader, int errorBefore) {
  if (reader.readError != errorBefore && !reader.readMayFail)
    RunTimeError(reader.readError);
}

// The new version of a file is written under the file's name with this extension.
constexpr std::string_view kReplacementExtension = ".TMP";

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  return name.size() >= suffix.size() && EqualIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the two names lead to the same file, following links.
bool SameFile(const std::string& first, const std::string& second) {
  struct stat a {};
  struct stat b {};
  return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && SameFile(a, b);
}

// The temporary name under which the new version of a file is written, beside it: the name with the
// extension kReplacementExtension in place of its own, or added to it when it is that extension already.
std::string ReplacementName(const std::string& name) {
  std::filesystem::path temporary(name);
  temporary.replace_extension(kReplacementExtension);
  return temporary == name ? name + std::string(kReplacementExtension) : temporary.string();
}

// The system follows no more links than this in one name.
constexpr int kMostLinksFollowed = 40;

// The file that a name leads to: the name itself unless it is a symbolic link, otherwise where the link
// leads, through any chain of links (a relative one from the folder of its link). The file itself need not
// exist; false with ELOOP when the chain does not end.
bool FollowLinks(const std::string& name, std::string& file, int& error) {
  file = name;
  for (int followed = 0;; ++followed) {
    std::error_code failure;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, failure)))
      return true;
    const std::filesystem::path target = std::filesystem::read_symlink(file, failure);
    if (failure) {
      error = failure.value();
      return false;
    }
    if (followed == kMostLinksFollowed) {
      error = ELOOP;
      return false;
    }
    file = target.is_absolute() ? target.string()
                                : (std::filesystem::path(file).parent_path() / target).string();
  }
}

// The folder that holds the file of the name.
std::string FolderOf(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(name).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

// A new version keeps the permissions of the file it replaces, and its owner and group as far as this user
// may give them (root both, anyone else the group when a member of it), so that whoever could change the
// file can still change it.
void TakeOwnershipAndPermissions(int fd, const struct stat& file) {
  constexpr uid_t kOwnerUnchanged = static_cast<uid_t>(-1);
  if (fchown(fd, file.st_uid, file.st_gid) != 0 &&
      (errno != EPERM || (fchown(fd, kOwnerUnchanged, file.st_gid) != 0 && errno != EPERM)))
    RunTimeError(errno);
  if (fchmod(fd, file.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) != 0)
    RunTimeError(errno);
}

// A write that fails leaves a regular file as long as it was before, so that no part of what was being
// written stays behind.
void WriteAll(int fd, std::string_view bytes) {
  struct stat status {};
  const bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  bool wrote = false;
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR)
        continue;
      const int error = errno;
      if (regular && wrote && ftruncate(fd, status.st_size) != 0)
        RunTimeError(errno);
      RunTimeError(error);
    }
    wrote = true;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Opens for writing only unless flags ask for O_RDWR. The open itself does not wait: a pipe without a
// reader fails at once (ENXIO) instead of hanging; the writes then wait as usual.
bool OpenForWriting(TextWriter& writer, const std::string& name, int flags, int& error) {
  const int access = (flags & O_RDWR) ? 0 : O_WRONLY;
  const int fd = open(name.c_str(), flags | access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    error = errno;
    return false;
  }
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = errno;
    close(fd);
    return false;
  }
  writer = TextWriter{TextWriter::Target::kFile, fd, {}, {}};
  return true;
}

// Makes the end of a regular file fit for appending: end-of-text marks at its end are cut off, since lines
// after one could never be read; tells whether the last line then lacks its line end, so that what is
// appended does not run on from it.
bool EndsWithoutLineEnd(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0)
    RunTimeError(errno);
  off_t size = status.st_size;
  char last = '\n';
  while (size > 0) {
    if (pread(fd, &last, 1, size - 1) != 1)
      RunTimeError(errno);
    if (last != kEndOfText)
      break;
    --size;
  }
  if (size < status.st_size && ftruncate(fd, size) != 0)
    RunTimeError(errno);
  return size > 0 && last != '\n';
}

// The digest of a file's bytes: 64-bit FNV-1a, which tells apart the versions of a file that differ.
constexpr std::uint64_t kDigestStart = 14695981039346656037u;
constexpr std::uint64_t kDigestPrime = 1099511628211u;
constexpr std::size_t kStampBlock = std::size_t{64} << 10;

FileStamp StampOfDescriptor(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0)
    RunTimeError(errno);
  FileStamp stamp{static_cast<std::uint64_t>(status.st_size), status.st_mtim.tv_sec, status.st_mtim.tv_nsec,
                  kDigestStart};
  std::vector<unsigned char> block(kStampBlock);
  for (off_t offset = 0;;) {
    const ssize_t read = pread(fd, block.data(), block.size(), offset);
    if (read < 0 && errno == EINTR)
      continue;
    if (read < 0)
      RunTimeError(errno);
    if (read == 0)
      return stamp;
    for (ssize_t i = 0; i < read; ++i)
      stamp.digest = (stamp.digest ^ block[static_cast<std::size_t>(i)]) * kDigestPrime;
    offset += read;
  }
}

}  // namespace

namespace detail {

bool AtEndOfBlock(TextReader& reader) {
  const int errorBefore = reader.readError;
  const bool end = NoCharacterLeft(reader);
  EndAtFailedRead(reader, errorBefore);
  return end;
}

std::string_view ReadLineAcrossBlocks(TextReader& reader, std::size_t maxLength) {
  const int errorBefore = reader.readError;
  const std::string_view line = LineAcrossBlocks(reader, maxLength);
  EndAtFailedRead(reader, errorBefore);
  return line;
}

}  // namespace detail

void CloseTextFile(TextReader& reader) {
  int error = 0;
  if (!CloseTextFile(reader, error))
    RunTimeError(error);
}

bool CreateTextFile(TextWriter& writer, const std::string& name, int& error) {
  if (!OpenForWriting(writer, name, O_CREAT | O_TRUNC, error))
    return false;
  // Written behind the screen's back, text would garble it: the screen's own terminal is written
  // through the screen.
  if (detail::terminal::DrawsOn(writer.fd)) {
    close(writer.fd);
    writer = TextWriter{TextWriter::Target::kScreen, -1, {}, {}};
  }
  return true;
}

bool AppendTextFile(TextWriter& writer, const std::string& name, int& error) {
  // Read access too, to look at how the text ends; a file that only takes writing is appended to as it
  // stands.
  const bool readable = OpenForWriting(writer, name, O_APPEND | O_RDWR, error);
  if (!readable && (error != EACCES || !OpenForWriting(writer, name, O_APPEND, error)))
    return false;
  // Only a file keeps what is appended to it; a pipe opened for reading and writing would swallow it.
  if (!detail::IsRegularFile(writer.fd, error)) {
    close(writer.fd);
    writer = TextWriter{};
    return false;
  }
  if (readable && EndsWithoutLineEnd(writer.fd))
    writer.pending = kLineEnd;
  return true;
}

bool CreateReplacement(TextWriter& writer, const std::string& name, int& error) {
  // The file itself is only tried: one that exists must take writing, as it would if it were written in
  // place.
  const int fd = open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0 && errno != ENOENT) {
    error = errno;
    return false;
  }
  struct stat status {};
  const bool exists = fd >= 0 && fstat(fd, &status) == 0;
  if (fd >= 0)
    close(fd);
  // A link stays: the new version takes the place of the file that it leads to, beside which it is
  // written. Only a regular file is replaced there, never a device or a pipe that a link leads to.
  std::string file;
  if (!FollowLinks(name, file, error))
    return false;
  if (exists && file != name && !S_ISREG(status.st_mode)) {
    error = EPERM;
    return false;
  }
  // What a run cut off left under the temporary name goes first, whatever it is: a link would have the
  // new version written through it, and another user's file would not take it. A folder in which that
  // cannot be done takes no new version either.
  const std::string temporary = ReplacementName(file);
  if (unlink(temporary.c_str()) != 0 && errno != ENOENT) {
    error = errno;
    return false;
  }
  if (!OpenForWriting(writer, temporary, O_CREAT | O_EXCL, error))
    return false;
  writer.replaced = file;
  if (exists)
    TakeOwnershipAndPermissions(writer.fd, status);
  return true;
}

void ReplaceWithWritten(TextWriter& writer) {
  const std::string file = writer.replaced;
  CloseTextFile(writer, /*durable=*/true);
  if (std::rename(ReplacementName(file).c_str(), file.c_str()) != 0)
    RunTimeError(errno);
  SyncFolder(FolderOf(file));
}

bool WouldWriteTo(const std::string& name, const std::vector<std::string>& names, std::string_view suffix) {
  std::vector<std::string> files = names;
  if (!suffix.empty()) {
    for (std::string& listed : ListDirectory(suffix))
      files.push_back(std::move(listed));
  }
  for (const std::string& file : files) {
    if (SameFile(name, file))
      return true;
  }
  // A file that does not exist yet: its name in the current directory.
  const std::filesystem::path path(name);
  if (path.has_parent_path() && !SameFile(path.parent_path().string(), "."))
    return false;
  const std::string leaf = path.filename().string();
  if (!suffix.empty() && EndsWithIgnoringCase(leaf, suffix))
    return true;
  return std::any_of(names.begin(), names.end(),
                     [&leaf](const std::string& file) { return EqualIgnoringCase(leaf, file); });
}

bool ReadFileTail(const std::string& name, std::size_t maxBytes, std::string& bytes, bool& whole) {
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return false;
  int error;
  struct stat status {};
  if (!detail::IsRegularFile(fd, error) || fstat(fd, &status) != 0) {
    close(fd);
    return false;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  const std::size_t start = size - std::min(size, maxBytes);
  bytes.resize(size - start);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t read = pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(start + got));
    if (read < 0 && errno == EINTR)
      continue;
    if (read < 0)
      RunTimeError(errno);
    if (read == 0)
      break;
    got += static_cast<std::size_t>(read);
  }
  bytes.resize(got);
  whole = start == 0;
  if (close(fd) != 0)
    RunTimeError(errno);
  return true;
}

void OpenStandardOutput(TextWriter& writer) {
  const bool throughScreen = detail::terminal::DrawsOn(STDOUT_FILENO);
  writer = TextWriter{throughScreen ? TextWriter::Target::kScreen : TextWriter::Target::kStandardOutput,
                      throughScreen ? -1 : STDOUT_FILENO,
                      {},
                      {}};
}

void WriteText(TextWriter& writer, std::string_view text) {
  if (writer.target == TextWriter::Target::kScreen) {
    WriteText(text);
    return;
  }
  writer.pending.append(text);
  if (writer.pending.size() >= detail::kBlockSize)
    Flush(writer);
}

void WriteNumber(TextWriter& writer, long long number) {
  WriteText(writer, std::to_string(number));
}

void WriteLineEnd(TextWriter& writer) {
  if (writer.target == TextWriter::Target::kScreen) {
    LineEnd();
    return;
  }
  WriteText(writer, kLineEnd);
}

void WriteLine(TextWriter& writer, std::string_view text) {
  WriteText(writer, text);
  WriteLineEnd(writer);
}

void WriteLines(TextWriter& writer, std::string_view lines) {
  if (writer.target == TextWriter::Target::kScreen) {
    for (std::size_t end = lines.find(kLineEnd); !lines.empty(); end = lines.find(kLineEnd)) {
      WriteText(lines.substr(0, end));
      if (end == std::string_view::npos)
        return;
      LineEnd();
      lines.remove_prefix(end + kLineEnd.size());
    }
    return;
  }
  // A writer in memory keeps everything; one of a file takes a big text without a copy.
  if (writer.fd < 0 || writer.pending.size() + lines.size() < detail::kBlockSize) {
    writer.pending.append(lines);
    return;
  }
  Flush(writer);
  if (writer.fd >= 0)
    WriteAll(writer.fd, lines);
}

void Flush(TextWriter& writer) {
  if (writer.pending.empty() || writer.fd < 0)
    return;
  WriteAll(writer.fd, writer.pending);
  writer.pending.clear();
}

void CloseTextFile(TextWriter& writer, bool durable) {
  Flush(writer);
  if (writer.target == TextWriter::Target::kFile) {
    if (durable && fsync(writer.fd) != 0)
      RunTimeError(errno);
    if (close(writer.fd) != 0)
      RunTimeError(errno);
  }
  writer = TextWriter{};
}

void SyncFolder(const std::string& folder) {
  detail::NotifyFileEvent(FileEvent::kSyncingFolder, folder);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    RunTimeError(errno);
  if (fsync(fd) != 0)
    RunTimeError(errno);
  if (close(fd) != 0)
    RunTimeError(errno);
}

void DiscardReplacement(TextWriter& writer) {
  const std::string temporary = ReplacementName(writer.replaced);
  CloseTextFile(writer);
  if (unlink(temporary.c_str()) != 0)
    RunTimeError(errno);
}

FileStamp StampOf(const TextReader& reader) {
  return StampOfDescriptor(reader.fd);
}

std::optional<FileStamp> StampFile(const std::string& name) {
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return std::nullopt;
  int error;
  if (!detail::IsRegularFile(fd, error)) {
    close(fd);
    return std::nullopt;
  }
  const FileStamp stamp = StampOfDescriptor(fd);
  if (close(fd) != 0)
    RunTimeError(errno);
  return stamp;
}

bool DeleteFile(const std::string& name, int& error) {
  detail::NotifyFileEvent(FileEvent::kDeleting, name);
  if (unlink(name.c_str()) == 0)
    return true;
  error = errno;
  return false;
}

std::vector<std::string> ListDirectory(std::string_view suffix) {
  std::vector<std::string> names;
  DIR* directory = opendir(".");
  if (directory == nullptr)
    return names;
  while (const dirent* entry = readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (EndsWithIgnoringCase(name, suffix))
      names.emplace_back(name);
  }
  closedir(directory);
  return names;
}

}  // namespace console
