// The reading core of the text files: lines read in large blocks, the line feeds of each block found in
// one pass over it. Nothing here ends the program: a failed read ends the text and leaves its error code
// in the reader, for the caller to report. The console program's own line reader (console.h) is this
// core with the run-time error at a failed read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace console {

inline constexpr char kEndOfText = 26;  // Ctrl-Z ends the readable text of a file
// What ends every line of a text file.
inline constexpr std::string_view kLineEnd = "\r\n";

// Reads lines in large blocks; a line longer than asked for is cut and the rest skipped, never held.
struct TextReader {
  int fd = -1;
  std::unique_ptr<char[]> block;
  std::size_t position = 0;
  std::size_t filled = 0;
  bool physicalEnd = false;  // nothing more to read from the file
  bool endOfText = false;    // a Ctrl-Z was met
  std::string spill;         // a line that straddles two blocks
  // Where the readable text of the block ends: at its first Ctrl-Z, or with the block.
  std::size_t textEnd = 0;
  // The positions of the line feeds of the block before textEnd, found in one pass over the block, and
  // the first of them that the reading has not passed yet: every read takes whole lines, so it is the
  // first at or after the position.
  std::unique_ptr<std::uint32_t[]> lineFeeds;
  std::size_t lineFeedCount = 0;
  std::size_t nextLineFeed = 0;
  // The console program's reads (console.h) end the program at a failed read unless this is set.
  bool readMayFail = false;
  int readError = 0;  // the error of the failed read that ended the text, 0 when none did
  // Characters that the reader may still take from the file; fewer than the rest of the file for a
  // reader of one share of it (console/record_shares.h).
  std::uint64_t unread = UINT64_MAX;
};

// False with the error code when the file cannot be opened; an entry that is not a regular file
// (a directory, a device, a pipe) cannot be opened for reading.
bool OpenTextFile(TextReader& reader, const std::string& name, int& error);
// Whether two open readers read the same file (the same entry of the same file system), whatever names
// they were opened by.
bool SameFile(const TextReader& first, const TextReader& second);
// False with the error code when the close fails.
bool CloseTextFile(TextReader& reader, int& error);
// The folder that a name without one is read from, the current directory; empty when it cannot be told.
std::string CurrentFolder();
// For the tests: whether the line ends of a block are found with the wider instructions of the
// processors that have them (as they are where the processor has them) or with those of every processor.
void UseWideInstructions(bool use);

namespace detail {
// The characters that a reader takes from its file at a time.
extern const std::size_t kBlockSize;
// Whether the open file is a regular file; otherwise the error code that stands for what it is instead.
bool IsRegularFile(int fd, int& error);
// The line content without the CR that ends it, cut to maxLength.
inline std::string_view FinishLine(std::string_view raw, std::size_t maxLength) {
  if (!raw.empty() && raw.back() == '\r') [[likely]]
    raw.remove_suffix(1);
  return raw.substr(0, maxLength);
}
// The common case of a line read, inline: the next line when it lies whole in the block with its line
// feed. False, with nothing read, when it does not.
inline bool TakeLineInBlock(TextReader& reader, std::size_t maxLength, std::string_view& line) {
  if (reader.position < reader.textEnd && reader.nextLineFeed < reader.lineFeedCount) {
    const std::size_t lineFeed = reader.lineFeeds[reader.nextLineFeed++];
    line = FinishLine({reader.block.get() + reader.position, lineFeed - reader.position}, maxLength);
    reader.position = lineFeed + 1;
    return true;
  }
  return false;
}
// The reads that go past the block: the next blocks are read as needed, and a failed read ends the text.
// Whether no character is left.
bool NoCharacterLeft(TextReader& reader);
// The next line cut to maxLength; an empty text at the end.
std::string_view LineAcrossBlocks(TextReader& reader, std::size_t maxLength);
}  // namespace detail

// Whether the text has ended, a failed read ending it too: error is then the read's error code, otherwise 0.
inline bool AtEndOfText(TextReader& reader, int& error) {
  error = 0;
  if (reader.position < reader.textEnd || !detail::NoCharacterLeft(reader))
    return false;
  error = reader.readError;
  return true;
}

// The next line cut to its first maxLength characters; an empty text at the end. False with the error
// code when a failed read has ended the text. The view holds until the next read from the same reader.
inline bool ReadTextLine(TextReader& reader, std::size_t maxLength, std::string_view& line, int& error) {
  if (detail::TakeLineInBlock(reader, maxLength, line))
    return true;
  line = detail::LineAcrossBlocks(reader, maxLength);
  if (reader.readError == 0)
    return true;
  error = reader.readError;
  return false;
}

// The next count lines when all of them lie whole in the block, each with its line feed: the text of
// the block and the positions of their line feeds in it, the first line starting at the reader's
// position, which moves past them. False, with nothing read, when they do not; they are then read one at a
// time. The views hold until the next read from the same reader, and kWholeLineSlack characters may be
// read past the end of any of them, so that a line can be taken in wide pieces whatever its length.
inline constexpr std::size_t kWholeLineSlack = 32;
struct WholeLines {
  const char* text = nullptr;
  std::size_t start = 0;
  const std::uint32_t* lineFeeds = nullptr;
  // Line i, counted from 0, as ReadTextLine gives it.
  std::string_view Line(std::size_t i, std::size_t maxLength) const {
    const std::size_t from = i == 0 ? start : lineFeeds[i - 1] + std::size_t{1};
    return detail::FinishLine({text + from, lineFeeds[i] - from}, maxLength);
  }
};
inline bool ReadWholeLines(TextReader& reader, std::size_t count, WholeLines& lines) {
  const std::size_t first = reader.nextLineFeed;
  if (reader.position >= reader.textEnd || first + count > reader.lineFeedCount)
    return false;
  lines = {reader.block.get(), reader.position, reader.lineFeeds.get() + first};
  reader.nextLineFeed = first + count;
  reader.position = reader.lineFeeds[first + count - 1] + std::size_t{1};
  return true;
}

}  // namespace console
