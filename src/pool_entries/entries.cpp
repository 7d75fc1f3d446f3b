// Records read from a file's bytes by the reading rules of the pool files, and their fingerprints.
#include "pool_entries/entries.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>

#include "console/shown_text.h"
#include "console/text_reader.h"
#include "pool_format/names.h"
#include "pool_format/record.h"

namespace entries {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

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
      entry.picks[static_cast<std::size_t>(game)] =
          file == EntryFile::kPicksFile ? std::string(pool::QuotesStripped(pool::CutTeamName(line)))
                                        : std::string(line.substr(0, pool::kLineLength));
    }
    entry.begin = text.starts[first];
    const std::size_t next = first + pool::kRecordLines;
    entry.end = next < text.starts.size() ? text.starts[next] : text.textEnd;
    entry.firstLine = first + 1;
    entries.push_back(std::move(entry));
  }
  shortLines = text.lines.size() % pool::kRecordLines;
  return entries;
}

std::string Sha256Hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHexDigits[digest[i] >> 4];
    hex += kHexDigits[digest[i] & 0xf];
  }
  return hex;
}

std::string Fingerprint(const Entry& entry) {
  std::string text = entry.nameLine + '\n';
  for (const std::string& pick : entry.picks)
    text += pick + '\n';
  return Sha256Hex(text);
}

std::string ListFingerprint(const std::vector<std::string>& fingerprints) {
  std::string text;
  for (const std::string& fingerprint : fingerprints)
    text += fingerprint + '\n';
  return Sha256Hex(text);
}

const std::string& OwnTeam(const Entry& entry, const std::array<std::string, pool::kTeams>& teams, int round,
                           int slot) {
  return round == 1 ? teams[static_cast<std::size_t>(slot - 1)]
                    : entry.picks[static_cast<std::size_t>(pool::GameIndex(round - 1, slot))];
}

std::string MisfitPick(const Entry& entry, const std::array<std::string, pool::kTeams>& teams) {
  for (int round = 1; round <= pool::kRounds; ++round) {
    for (int game = 1; game <= pool::GamesInRound(round); ++game) {
      const auto [first, second] = pool::FeederSlots(game);
      const std::string& pick = entry.picks[static_cast<std::size_t>(pool::GameIndex(round, game))];
      if (pick != OwnTeam(entry, teams, round, first) && pick != OwnTeam(entry, teams, round, second))
        return "round " + std::to_string(round) + " game " + std::to_string(game) + ": " +
               console::QuotedText(pick);
    }
  }
  return {};
}

std::string PicksFileRecord(const Entry& entry) {
  std::string record = entry.nameLine + std::string(console::kLineEnd);
  for (const std::string& pick : entry.picks)
    record += pool::TeamNameLine(pick) + std::string(console::kLineEnd);
  return record;
}

}  // namespace entries
