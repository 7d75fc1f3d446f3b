// The reading core of the text files: blocks read and indexed, lines taken from them. A failed read
// ends the text and is kept in the reader; nothing here ends the program.
#include "console/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace console {
namespace {

#ifdef HOOPLAN_FUZZ_BLOCK_SIZE
// The fuzz build reads in small blocks, so that lines straddling two blocks are common.
constexpr std::size_t kReadBlock = HOOPLAN_FUZZ_BLOCK_SIZE;
#else
constexpr std::size_t kReadBlock = std::size_t{1} << 16;
#endif
// The line feed table is filled 64 characters at a time, from a mask with one bit per character.
constexpr std::size_t kMaskWidth = 64;
// Positions written for every mask, whether or not that many bits are set: the usual few line feeds then
// cost no branch, whose outcome would follow the random lengths of the lines.
constexpr std::size_t kPositionsPerMask = 8;

// A bit for each of the 64 characters at text that is a line feed.
std::uint64_t LineFeedMask(const char* text) {
#if defined(__SSE2__)
  constexpr std::size_t kLane = sizeof(__m128i);
  const __m128i lineFeed = _mm_set1_epi8('\n');
  std::uint64_t mask = 0;
  for (std::size_t at = 0; at < kMaskWidth; at += kLane) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lineFeed)));
    mask |= static_cast<std::uint64_t>(bits) << at;
  }
  return mask;
#else
  std::uint64_t mask = 0;
  for (std::size_t at = 0; at < kMaskWidth; ++at)
    mask |= static_cast<std::uint64_t>(text[at] == '\n') << at;
  return mask;
#endif
}

// Appends the position of every set bit of the mask, the first character of the mask being at base.
[[gnu::always_inline]] inline void AddLineFeeds(std::uint32_t* lineFeeds, std::size_t& count,
                                                std::size_t base, std::uint64_t mask) {
  const auto found = static_cast<std::size_t>(std::popcount(mask));
  std::uint32_t* next = lineFeeds + count;
  for (std::size_t i = 0; i < kPositionsPerMask; ++i) {
    next[i] = static_cast<std::uint32_t>(base + static_cast<std::size_t>(std::countr_zero(mask)));
    mask &= mask - 1;
    // Hides from the compiler that the rest is known once the mask is empty: a branch there would be
    // taken after a random number of positions.
    asm("" : "+r"(mask));
  }
  for (std::size_t i = kPositionsPerMask; mask != 0; ++i) {
    next[i] = static_cast<std::uint32_t>(base + static_cast<std::size_t>(std::countr_zero(mask)));
    mask &= mask - 1;
  }
  count += found;
}

// Fills the line feed table with the positions of the line feeds of text before end, taking the line feeds
// of 64 characters at a time from mask; gives their number.
template <std::uint64_t (*Mask)(const char*)>
[[gnu::always_inline]] inline std::size_t TableLineFeeds(const char* text, std::size_t end,
                                                         std::uint32_t* lineFeeds) {
  std::size_t count = 0;
  std::size_t at = 0;
  for (; at + kMaskWidth <= end; at += kMaskWidth)
    AddLineFeeds(lineFeeds, count, at, Mask(text + at));
  for (; at < end; ++at) {
    if (text[at] == '\n')
      lineFeeds[count++] = static_cast<std::uint32_t>(at);
  }
  return count;
}

std::size_t FindLineFeeds(const char* text, std::size_t end, std::uint32_t* lineFeeds) {
  return TableLineFeeds<LineFeedMask>(text, end, lineFeeds);
}

#if defined(__x86_64__)
// Processors with AVX2 and the bit counting instructions find the line feeds in half the steps.
#define HOOPLAN_WIDE_INSTRUCTIONS "avx2,bmi,bmi2,popcnt"

[[gnu::target(HOOPLAN_WIDE_INSTRUCTIONS)]] inline std::uint64_t WideLineFeedMask(const char* text) {
  constexpr std::size_t kLane = sizeof(__m256i);
  const __m256i lineFeed = _mm256_set1_epi8('\n');
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + kLane));
  const auto lowBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lineFeed)));
  const auto highBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lineFeed)));
  return lowBits | static_cast<std::uint64_t>(highBits) << kLane;
}

[[gnu::target(HOOPLAN_WIDE_INSTRUCTIONS)]] std::size_t FindLineFeedsWide(const char* text, std::size_t end,
                                                                         std::uint32_t* lineFeeds) {
  return TableLineFeeds<WideLineFeedMask>(text, end, lineFeeds);
}

bool HasWideInstructions() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
         __builtin_cpu_supports("popcnt");
}

bool wideInstructions = HasWideInstructions();
#endif

// Finds the end of the readable text of a fresh block and every line feed before it, so that a line
// read costs no scan of its own.
void IndexBlock(TextReader& reader) {
  const char* text = reader.block.get();
  const void* endMark = std::memchr(text, kEndOfText, reader.filled);
  reader.textEnd =
      endMark ? static_cast<std::size_t>(static_cast<const char*>(endMark) - text) : reader.filled;
  reader.nextLineFeed = 0;
#if defined(__x86_64__)
  if (wideInstructions) {
    reader.lineFeedCount = FindLineFeedsWide(text, reader.textEnd, reader.lineFeeds.get());
    return;
  }
#endif
  reader.lineFeedCount = FindLineFeeds(text, reader.textEnd, reader.lineFeeds.get());
}

// Reads the next block; false when the file has no more characters or the read fails.
bool Refill(TextReader& reader) {
  if (reader.physicalEnd)
    return false;
  ssize_t got;
  do {
    got = read(reader.fd, reader.block.get(), std::min<std::uint64_t>(kReadBlock, reader.unread));
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    reader.readError = errno;
    reader.physicalEnd = true;
    return false;
  }
  reader.position = 0;
  reader.filled = static_cast<std::size_t>(got);
  reader.unread -= reader.filled;
  IndexBlock(reader);
  if (got == 0)
    reader.physicalEnd = true;
  return got > 0;
}

bool HasCharacter(TextReader& reader) {
  if (reader.endOfText)
    return false;
  if (reader.position == reader.filled && !Refill(reader))
    return false;
  if (reader.block[reader.position] == kEndOfText) {
    reader.endOfText = true;
    return false;
  }
  return true;
}

}  // namespace

bool OpenTextFile(TextReader& reader, const std::string& name, int& error) {
  // Non-blocking, so that opening a pipe cannot hang; only regular files are read.
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    return false;
  }
  if (!detail::IsRegularFile(fd, error)) {
    close(fd);
    return false;
  }
  reader.fd = fd;
  if (!reader.block)
    reader.block = std::make_unique<char[]>(kReadBlock + kWholeLineSlack);
  reader.position = 0;
  reader.filled = 0;
  reader.physicalEnd = false;
  reader.endOfText = false;
  reader.readMayFail = false;
  reader.readError = 0;
  reader.unread = UINT64_MAX;
  // Pages of the line feed table are touched only as far as a block's lines need them.
  if (!reader.lineFeeds)
    reader.lineFeeds = std::make_unique_for_overwrite<std::uint32_t[]>(kReadBlock + kPositionsPerMask);
  reader.textEnd = 0;
  reader.lineFeedCount = 0;
  reader.nextLineFeed = 0;
  return true;
}

void UseWideInstructions([[maybe_unused]] bool use) {
#if defined(__x86_64__)
  wideInstructions = use && HasWideInstructions();
#endif
}

bool SameFile(const TextReader& first, const TextReader& second) {
  struct stat a {};
  struct stat b {};
  return fstat(first.fd, &a) == 0 && fstat(second.fd, &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

bool CloseTextFile(TextReader& reader, int& error) {
  if (reader.fd < 0)
    return true;
  const int fd = reader.fd;
  reader.fd = -1;
  if (close(fd) == 0)
    return true;
  error = errno;
  return false;
}

std::string CurrentFolder() {
  std::error_code error;
  return std::filesystem::current_path(error).string();
}

namespace detail {

const std::size_t kBlockSize = kReadBlock;

bool IsRegularFile(int fd, int& error) {
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
    return true;
  error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
  return false;
}

bool NoCharacterLeft(TextReader& reader) {
  return !HasCharacter(reader);
}

std::string_view LineAcrossBlocks(TextReader& reader, std::size_t maxLength) {
  if (!HasCharacter(reader))
    return {};
  reader.spill.clear();
  bool spilled = false;
  for (;;) {
    const char* start = reader.block.get() + reader.position;
    const bool lineFeed = reader.nextLineFeed < reader.lineFeedCount;
    const std::size_t length =
        (lineFeed ? reader.lineFeeds[reader.nextLineFeed] : reader.textEnd) - reader.position;
    const bool endMark = !lineFeed && reader.textEnd < reader.filled;
    const bool lineEnds = lineFeed || endMark;
    if (lineFeed)
      ++reader.nextLineFeed;
    if (lineEnds && !spilled) {
      // The whole line lies in this block: no copy.
      reader.position += length + (endMark ? 0 : 1);
      if (endMark)
        reader.endOfText = true;
      return detail::FinishLine({start, length}, maxLength);
    }
    // Keep one character beyond the cut, so that a CR ending the line can still be recognised.
    const std::size_t room = maxLength + 1 - std::min(reader.spill.size(), maxLength + 1);
    reader.spill.append(start, std::min(length, room));
    spilled = true;
    if (lineEnds) {
      reader.position += length + (endMark ? 0 : 1);
      if (endMark)
        reader.endOfText = true;
      break;
    }
    reader.position = reader.filled;
    if (!Refill(reader))
      break;
  }
  return detail::FinishLine(reader.spill, maxLength);
}

}  // namespace detail

}  // namespace console
