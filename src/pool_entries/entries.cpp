// Records read from a file's bytes by the reading rules of the pool files, and their fingerprints.
#include "pool_entries/entries.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "console/shown_text.h"
#include "console/text_reader.h"
#include "pool_format/file_names.h"
#include "pool_format/names.h"
#include "pool_format/record.h"

namespace entries {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

// The lines are views into bytes, which must outlive them. "a\r\nb" gives the lines "a" and "b"
// with starts 0 and 3.
TextLines SplitLines(std::string_view bytes) {
  TextLines text;
  text.textEnd = std::min(bytes.find(console::kEndOfText), bytes.size());
  const std::string_view readable = bytes.substr(0, text.textEnd);
  std::size_t start = 0;
  while (start < readable.size()) {
    std::size_t lineFeed = readable.find('\n', start);
    const std::size_t stop = lineFeed == std::string_view::npos ? readable.size() : lineFeed;
    std::string_view line = readable.substr(start, stop - start);
    if (line.ends_with('\r'))
      line.remove_suffix(1);
    text.lines.push_back(line);
    text.starts.push_back(start);
    // Steps over the line feed, so a text that ends in one yields no empty line after it.
    start = stop + 1;
  }
  return text;
}

std::vector<Entry> ReadEntries(std::string_view bytes, EntryFile file, std::size_t& shortLines) {
  const TextLines text = SplitLines(bytes);
  std::vector<Entry> entries;
  const std::size_t records = text.lines.size() / pool::kRecordLines;
  entries.reserve(records);
  for (std::size_t record = 0; record < records; ++record) {
    const std::size_t first = record * pool::kRecordLines;
    Entry entry;
    entry.nameLine = text.lines[first].substr(0, pool::kLineLength);
    for (int game = 0; game < pool::kGames; ++game) {
      const std::string_view line = text.lines[first + 1 + static_cast<std::size_t>(game)];
      // The cut comes before the quotes are stripped, so a closing quote past the team name length
      // is lost to the cut.
      entry.picks[static_cast<std::size_t>(game)] =
          file == EntryFile::kPicksFile ? std::string(pool::QuotesStripped(pool::CutTeamName(line)))
                                        : std::string(line.substr(0, pool::kLineLength));
    }
    entry.begin = text.starts[first];
    const std::size_t next = first + pool::kRecordLines;
    // The record runs to where the next line begins, even when that line starts a short record;
    // when no line follows, it runs to the end of the readable text.
    entry.end = next < text.starts.size() ? text.starts[next] : text.textEnd;
    entry.firstLine = first + 1;
    entries.push_back(std::move(entry));
  }
  shortLines = text.lines.size() % pool::kRecordLines;
  return entries;
}

std::optional<console::Fault> ForEachPicksRecord(const std::function<void(std::size_t, const Entry&)>& found,
                                                 std::size_t& shortLines) {
  shortLines = 0;
  console::TextReader reader;
  int error = 0;
  if (!console::OpenTextFile(reader, pool::kPicksFileName, error)) {
    if (error == ENOENT)
      return std::nullopt;
    return console::Fault{pool::kPicksFileName, 0,
                          std::string(pool::kPicksFileName) + ": cannot open: " + std::strerror(error),
                          error};
  }
  // One Entry serves for all the records, each overwriting the one before, so found must copy what
  // it wants to keep.
  Entry entry;
  std::size_t line = 0;
  std::optional<console::Fault> fault;
  const auto next = [&](std::size_t length, std::string_view& text) {
    if (console::ReadTextLine(reader, length, text, error)) {
      // Counted only after a successful read, so on a failure the line at fault is line + 1.
      ++line;
      return true;
    }
    fault = console::Fault{pool::kPicksFileName, line + 1,
                           std::string(pool::kPicksFileName) + ", line " + std::to_string(line + 1) +
                               ": cannot read: " + std::strerror(error),
                           error};
    return false;
  };
  for (std::size_t number = 1; !console::AtEndOfText(reader, error) && !fault; ++number) {
    std::string_view text;
    if (!next(pool::kLineLength, text))
      break;
    entry.nameLine = text;
    entry.firstLine = line;
    shortLines = 1;
    for (std::string& pick : entry.picks) {
      if (console::AtEndOfText(reader, error) || !next(pool::kTeamNameLength, text))
        break;
      pick = pool::QuotesStripped(text);
      ++shortLines;
    }
    // The name line and 63 picks make 64. Fewer means that the text or the reading ended inside
    // the record, which is then not handed on, and shortLines keeps its count.
    if (shortLines < pool::kRecordLines)
      break;
    shortLines = 0;
    found(number, entry);
  }
  // Taken before the file is closed. A read error can end the loop with no fault set, and is then
  // reported below.
  const int readError = reader.readError;
  console::CloseTextFile(reader, error);
  if (!fault && readError != 0)
    fault = console::Fault{pool::kPicksFileName, line + 1,
                           std::string(pool::kPicksFileName) + ", line " + std::to_string(line + 1) +
                               ": cannot read: " + std::strerror(readError),
                           readError};
  return fault;
}

// The line feed after each text keeps the borders apart: "AB", "C" and "A", "BC" hash differently.
// Seals already written hold these values, so any change to the bytes hashed would make their
// entries look altered.
Digest FingerprintDigest(const Entry& entry) {
  std::string text = entry.nameLine + '\n';
  for (const std::string& pick : entry.picks)
    text += pick + '\n';
  Digest digest{};
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr);
  return digest;
}

std::string HexOf(const Digest& digest) {
  std::string hex;
  for (const unsigned char byte : digest) {
    // High half first: 0x3f becomes "3f", so the 32 bytes give 64 digits.
    hex += kHexDigits[byte >> 4];
    hex += kHexDigits[byte & 0xf];
  }
  return hex;
}

std::string Sha256Hex(std::string_view bytes) {
  Digest digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  return HexOf(digest);
}

std::string Fingerprint(const Entry& entry) {
  return HexOf(FingerprintDigest(entry));
}

// Hashes the hex text, not the raw bytes, and depends on order: the same entries in another order
// give another fingerprint.
std::string ListFingerprint(const std::vector<std::string>& fingerprints) {
  std::string text;
  for (const std::string& fingerprint : fingerprints)
    text += fingerprint + '\n';
  return Sha256Hex(text);
}

// For round 2, slot 3, this is the pick for game 3 of round 1. The result refers into entry or
// teams, so it is valid only as long as they are.
const std::string& OwnTeam(const Entry& entry, const std::array<std::string, pool::kTeams>& teams, int round,
                           int slot) {
  return round == 1 ? teams[static_cast<std::size_t>(slot - 1)]
                    : entry.picks[static_cast<std::size_t>(pool::GameIndex(round - 1, slot))];
}

Mark MarkOf(const Entry& entry) {
  return {FingerprintDigest(entry), entry.nameLine, entry.firstLine};
}

// marks[i] belongs to record i + 1. After a fault, the marks of the records read before it remain.
std::optional<console::Fault> PicksFileMarks(std::vector<Mark>& marks, std::size_t& shortLines) {
  marks.clear();
  return ForEachPicksRecord([&](std::size_t, const Entry& entry) { marks.push_back(MarkOf(entry)); },
                            shortLines);
}

std::string PicksFileRecord(const Entry& entry) {
  std::string record = entry.nameLine + std::string(console::kLineEnd);
  for (const std::string& pick : entry.picks)
    record += pool::TeamNameLine(pick) + std::string(console::kLineEnd);
  return record;
}

}  // namespace entries
