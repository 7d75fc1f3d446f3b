// Splitting a file into shares of whole records: the line feeds are counted piece by piece on several
// threads, and each share starts at the first record that starts in its piece.
#include "console/record_shares.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

namespace console {

ShareSettings Shares;

namespace {

// The pieces are read in blocks of this size, small enough to stay in the processor's cache.
constexpr std::size_t kScanBlock = std::size_t{1} << 16;

// What the count of one piece found, up to the end of the text if that lies in the piece.
struct PieceCount {
  std::uint64_t lineFeeds = 0;
  // The places of the first line feeds of the piece, as many as a record has lines: the one that ends
  // a record is among them whenever a record starts in the piece.
  std::vector<std::uint64_t> firstLineFeeds;
  bool endOfText = false;  // the piece holds a Ctrl-Z
  std::uint64_t textEnd = 0;
  int readError = 0;
};

std::uint64_t FileSize(const TextReader& file) {
  struct stat status {};
  if (fstat(file.fd, &status) != 0)
    RunTimeError(errno);
  return static_cast<std::uint64_t>(status.st_size);
}

std::size_t ProcessorsToRunOn() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0)
    return 1;
  return static_cast<std::size_t>(std::max(CPU_COUNT(&set), 1));
}

// Counts the line feeds of the piece [from, to) of the file before its first Ctrl-Z.
void CountPiece(int fd, std::uint64_t from, std::uint64_t to, std::size_t recordLines, PieceCount& count) {
  const auto block = std::make_unique_for_overwrite<char[]>(kScanBlock);
  count.firstLineFeeds.reserve(recordLines);
  for (std::uint64_t at = from; at < to;) {
    const ssize_t got =
        pread(fd, block.get(), std::min<std::uint64_t>(kScanBlock, to - at), static_cast<off_t>(at));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0) {
      count.readError = got < 0 ? errno : 0;
      return;
    }
    const char* text = block.get();
    const void* endMark = std::memchr(text, kEndOfText, static_cast<std::size_t>(got));
    const char* end = endMark ? static_cast<const char*>(endMark) : text + got;
    const char* scan = text;
    while (count.firstLineFeeds.size() < recordLines) {
      const void* lineFeed = std::memchr(scan, '\n', static_cast<std::size_t>(end - scan));
      if (lineFeed == nullptr)
        break;
      scan = static_cast<const char*>(lineFeed);
      count.firstLineFeeds.push_back(at + static_cast<std::uint64_t>(scan - text));
      ++count.lineFeeds;
      ++scan;
    }
    count.lineFeeds += static_cast<std::uint64_t>(std::count(scan, end, '\n'));
    if (endMark) {
      count.endOfText = true;
      count.textEnd = at + static_cast<std::uint64_t>(end - text);
      return;
    }
    at += static_cast<std::uint64_t>(got);
  }
}

}  // namespace

std::size_t ThreadsForFile(const TextReader& file) {
  const std::size_t processors = Shares.threads > 0 ? Shares.threads : ProcessorsToRunOn();
  const std::uint64_t bySize = FileSize(file) / Shares.charactersPerThread;
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(bySize, 1, processors));
}

std::vector<RecordShare> SplitIntoShares(const TextReader& file, std::size_t recordLines,
                                         std::size_t threads) {
  const std::uint64_t size = FileSize(file);
  const std::uint64_t pieces = (size + Shares.shareCharacters - 1) / Shares.shareCharacters;
  std::vector<PieceCount> counts(pieces);
  RunInParallel(threads, counts.size(), [&](std::size_t piece) {
    const std::uint64_t from = piece * Shares.shareCharacters;
    CountPiece(file.fd, from, std::min(size, from + Shares.shareCharacters), recordLines, counts[piece]);
  });

  std::vector<RecordShare> shares;
  std::uint64_t textEnd = size;
  for (const PieceCount& count : counts) {
    if (count.readError != 0)
      RunTimeError(count.readError);
    if (count.endOfText) {
      textEnd = count.textEnd;
      break;
    }
  }
  if (textEnd > 0)
    shares.push_back({0, size, 0});
  // Line feeds before the piece in hand.
  std::uint64_t lineFeeds = 0;
  for (std::uint64_t piece = 0; piece < pieces && piece * Shares.shareCharacters < textEnd; ++piece) {
    const PieceCount& count = counts[piece];
    // The record that starts first after the start of the piece follows line feed number `ending`.
    const std::uint64_t ending = (lineFeeds / recordLines + 1) * recordLines;
    const std::uint64_t index = ending - lineFeeds - 1;
    if (piece > 0 && index < count.firstLineFeeds.size()) {
      const std::uint64_t begin = count.firstLineFeeds[index] + 1;
      if (begin < textEnd) {
        shares.back().end = begin;
        shares.push_back({begin, size, ending / recordLines});
      }
    }
    lineFeeds += count.lineFeeds;
  }
  return shares;
}

bool OpenShare(TextReader& reader, const std::string& name, const RecordShare& share, int& error) {
  if (!OpenTextFile(reader, name, error))
    return false;
  if (lseek(reader.fd, static_cast<off_t>(share.begin), SEEK_SET) < 0) {
    error = errno;
    CloseTextFile(reader);
    return false;
  }
  reader.unread = share.end - share.begin;
  reader.readMayFail = true;
  reader.readError = 0;
  return true;
}

void RunInParallel(std::size_t threads, std::size_t count, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next = 0;
  const auto takeWork = [&] {
    for (std::size_t i = next++; i < count; i = next++)
      work(i);
  };
  std::vector<std::jthread> helpers;
  for (std::size_t i = 1; i < std::min(threads, count); ++i)
    helpers.emplace_back(takeWork);
  takeWork();
}

}  // namespace console
