// Splitting a file into shares of whole records: the line feeds are counted piece by piece on several
// threads, and each share starts at the first record that starts in its piece.
#include "console/record_shares.h"

#include <sys/stat.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>

#include "console/file_events.h"
#include "console/parallel.h"

namespace console {

ShareSettings Shares;

namespace {

// A piece is read this much at a time.
constexpr std::uint64_t kScanBlock = std::uint64_t{1} << 16;

// What the count of one piece found, up to the end of the text if that lies in the piece.
struct PieceCount {
  std::uint64_t lineFeeds = 0;
  // The places of the first line feeds of the piece, as many as a record has lines: the one that ends
  // a record is among them whenever a record starts in the piece.
  std::vector<std::uint64_t> firstLineFeeds;
  bool endOfText = false;  // the piece holds a Ctrl-Z
  std::uint64_t textEnd = 0;
  int readError = 0;
  bool cutShort = false;  // the file ended before the piece
};

// The line feeds from text on, up to its first Ctrl-Z or the end; text is left where the count stopped.
// The text is looked at once for both, so that a piece passes through the processor's cache once.
std::uint64_t CountLineFeeds(const char*& text, const char* end) {
  std::uint64_t count = 0;
#if defined(__SSE2__)
  constexpr std::size_t kLane = sizeof(__m128i);
  // A byte of the running sums counts at most this many lanes before it is added up.
  constexpr std::size_t kLanesPerSum = 255;
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i endMark = _mm_set1_epi8(kEndOfText);
  while (static_cast<std::size_t>(end - text) >= kLane) {
    const std::size_t lanes = std::min(kLanesPerSum, static_cast<std::size_t>(end - text) / kLane);
    __m128i sums = _mm_setzero_si128();
    __m128i marks = _mm_setzero_si128();
    for (std::size_t lane = 0; lane < lanes; ++lane) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + lane * kLane));
      // A line feed compares to all ones, that is minus one.
      sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(chunk, lineFeed));
      marks = _mm_or_si128(marks, _mm_cmpeq_epi8(chunk, endMark));
    }
    if (_mm_movemask_epi8(marks) != 0) {
      // The text ends in this group: the plain count below takes it to the Ctrl-Z.
      end = text + lanes * kLane;
      break;
    }
    const __m128i halves = _mm_sad_epu8(sums, _mm_setzero_si128());
    count += static_cast<std::uint64_t>(_mm_cvtsi128_si32(halves)) +
             static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(halves, halves)));
    text += lanes * kLane;
  }
#endif
  const void* endMarkAt = std::memchr(text, kEndOfText, static_cast<std::size_t>(end - text));
  const char* stop = endMarkAt ? static_cast<const char*>(endMarkAt) : end;
  count += static_cast<std::uint64_t>(std::count(text, stop, '\n'));
  text = stop;
  return count;
}

// Counts the line feeds of the piece [from, to) of the file before its first Ctrl-Z, reading it a block
// at a time into a buffer small enough to stay in the processor's cache.
void CountPiece(int fd, std::uint64_t from, std::uint64_t to, std::size_t recordLines, PieceCount& count) {
  const auto buffer = std::make_unique_for_overwrite<char[]>(kScanBlock);
  count.firstLineFeeds.reserve(recordLines);
  for (std::uint64_t block = from; block < to;) {
    const ssize_t got = pread(fd, buffer.get(), static_cast<std::size_t>(std::min(kScanBlock, to - block)),
                              static_cast<off_t>(block));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0) {
      // A file that ends before the piece has been cut short since it was measured.
      count.readError = got < 0 ? errno : EIO;
      count.cutShort = got == 0;
      return;
    }
    const char* text = buffer.get();
    const char* end = text + got;
    // Until the list of the first line feeds is full, it holds every line feed counted.
    const char* scan = text;
    while (count.firstLineFeeds.size() < recordLines) {
      const void* lineFeed = std::memchr(scan, '\n', static_cast<std::size_t>(end - scan));
      if (lineFeed == nullptr)
        break;
      scan = static_cast<const char*>(lineFeed) + 1;
      count.firstLineFeeds.push_back(block + static_cast<std::uint64_t>(scan - 1 - text));
    }
    // The line feeds just listed count only before a Ctrl-Z.
    const char* counted = text;
    count.lineFeeds += CountLineFeeds(counted, scan);
    if (count.firstLineFeeds.size() > count.lineFeeds)
      count.firstLineFeeds.resize(count.lineFeeds);
    if (counted == scan)
      count.lineFeeds += CountLineFeeds(counted, end);
    if (counted < end) {
      count.endOfText = true;
      count.textEnd = block + static_cast<std::uint64_t>(counted - text);
      return;
    }
    block += static_cast<std::uint64_t>(got);
  }
}

}  // namespace

std::optional<Fault> ThreadsForFile(const TextReader& file, std::size_t& threads) {
  std::uint64_t size = 0;
  if (auto fault = FileSize(file, size))
    return fault;
  const std::size_t processors = Shares.threads > 0 ? Shares.threads : WorkerCount();
  threads =
      static_cast<std::size_t>(std::clamp<std::uint64_t>(size / Shares.charactersPerThread, 1, processors));
  return std::nullopt;
}

std::optional<Fault> SplitIntoShares(const TextReader& file, std::size_t recordLines, std::size_t threads,
                                     std::vector<RecordShare>& shares, std::uint64_t pieceCharacters) {
  std::uint64_t size = 0;
  if (auto fault = FileSize(file, size))
    return fault;
  detail::NotifyFileEvent(FileEvent::kCountingShares, {});
  const std::uint64_t pieces = (size + pieceCharacters - 1) / pieceCharacters;
  std::vector<PieceCount> counts(pieces);
  ParallelFor(threads, counts.size(), [&](std::size_t piece, std::size_t) {
    const std::uint64_t from = piece * pieceCharacters;
    CountPiece(file.fd, from, std::min(size, from + pieceCharacters), recordLines, counts[piece]);
  });

  shares.clear();
  std::uint64_t textEnd = size;
  // The line feeds of the pieces before the one in hand, for the line at which a fault was met.
  std::uint64_t linesBefore = 0;
  for (const PieceCount& count : counts) {
    if (count.readError != 0)
      return Fault{{},
                   linesBefore + count.lineFeeds + 1,
                   count.cutShort ? "the file has become shorter than it was" : "the file cannot be read",
                   count.readError};
    if (count.endOfText) {
      textEnd = count.textEnd;
      break;
    }
    linesBefore += count.lineFeeds;
  }
  if (textEnd > 0)
    shares.push_back({0, size, 0});
  // Line feeds before the piece in hand.
  std::uint64_t lineFeeds = 0;
  for (std::uint64_t piece = 0; piece < pieces && piece * pieceCharacters < textEnd; ++piece) {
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
  return std::nullopt;
}

std::optional<Fault> FileSize(const TextReader& file, std::uint64_t& size) {
  struct stat status {};
  if (fstat(file.fd, &status) != 0)
    return Fault{{}, 0, "the size of the file cannot be read", errno};
  size = static_cast<std::uint64_t>(status.st_size);
  return std::nullopt;
}

bool OpenShare(TextReader& reader, const std::string& name, const RecordShare& share, int& error) {
  if (!OpenTextFile(reader, name, error))
    return false;
  if (lseek(reader.fd, static_cast<off_t>(share.begin), SEEK_SET) < 0) {
    error = errno;
    // The error of the seek is the one to report.
    int closeError = 0;
    CloseTextFile(reader, closeError);
    return false;
  }
  reader.unread = share.end - share.begin;
  reader.readMayFail = true;
  reader.readError = 0;
  return true;
}

namespace {

// A text on its way from the thread that makes it to the one that writes it; a slot is reused for every
// text whose number leaves the same remainder.
struct TextSlot {
  std::string text;
  int error = 0;
  // What the make threw, to be thrown again on the writing thread.
  std::exception_ptr thrown;
  bool ready = false;
  // Wakes the thread waiting to reuse the slot, and only that one.
  std::condition_variable written;
};

}  // namespace

int RunInOrder(std::size_t threads, std::size_t count,
               const std::function<int(std::size_t, std::string&)>& make,
               const std::function<void(std::string_view)>& write) {
  const auto oneAtATime = [&] {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
      text.clear();
      if (const int error = make(i, text); error != 0)
        return error;
      write(text);
    }
    return 0;
  };
  if (threads <= 1 || count <= 1)
    return oneAtATime();
  std::vector<TextSlot> slots(std::min(threads, count));
  std::mutex lock;
  // Wakes the writing thread when a text is ready.
  std::condition_variable made;
  std::size_t written = 0;
  bool stopping = false;
  std::atomic<std::size_t> next = 0;
  const auto makeTexts = [&](std::size_t) {
    for (std::size_t i = next++; i < count; i = next++) {
      TextSlot& slot = slots[i % slots.size()];
      {
        std::unique_lock hold(lock);
        slot.written.wait(hold, [&] { return stopping || written + slots.size() > i; });
        if (stopping)
          return;
      }
      slot.text.clear();
      try {
        slot.error = make(i, slot.text);
      } catch (...) {
        slot.thrown = std::current_exception();
      }
      {
        const std::lock_guard hold(lock);
        slot.ready = true;
      }
      made.notify_one();
    }
  };
  // Stops the threads that make the texts before they are joined, also when the writing stops early: at a
  // make's error, or at a write that fails.
  struct StopAtEnd {
    std::mutex& lock;
    std::vector<TextSlot>& slots;
    bool& stopping;
    ~StopAtEnd() {
      {
        const std::lock_guard hold(lock);
        stopping = true;
      }
      for (TextSlot& slot : slots)
        slot.written.notify_all();
    }
  };
  int error = 0;
  RunBeside(slots.size(), makeTexts, [&](std::size_t running) {
    const StopAtEnd stopAtEnd{lock, slots, stopping};
    if (running == 0) {
      error = oneAtATime();
      return;
    }
    for (std::size_t i = 0; i < count; ++i) {
      TextSlot& slot = slots[i % slots.size()];
      {
        std::unique_lock hold(lock);
        made.wait(hold, [&] { return slot.ready; });
      }
      if (slot.thrown)
        std::rethrow_exception(slot.thrown);
      if (slot.error != 0) {
        error = slot.error;
        return;
      }
      write(slot.text);
      {
        const std::lock_guard hold(lock);
        slot.ready = false;
        written = i + 1;
      }
      slot.written.notify_all();
    }
  });
  return error;
}

}  // namespace console
