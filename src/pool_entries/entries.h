// The players' entries as the manager's command sees them: each record of the picks file or of an
// exchange file with the bytes it stands in, its picks as the programs read them back, and its
// fingerprint, the SHA-256 that the seal, the page and the entry form share.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/fault.h"
#include "pool_format/tournament.h"

namespace entries {

// A record of 64 lines as read: the name line (at most 255 characters, quotes as stored), and each of the
// 63 picks, by round and game, as the team name it reads back as.
struct Entry {
  std::string nameLine;
  std::array<std::string, pool::kGames> picks;
  // Where its bytes lie in the file, from its name line to the line end of its last pick, and the line
  // of its name line (from 1).
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t firstLine = 0;
};

// How the picks of a file read back: the picks file's are cut to the team name length and lose one double
// quote at each end, as the standings read them; an exchange file's stand as they are, as menu F compares
// them with the teams of the field.
enum class EntryFile { kPicksFile, kExchangeFile };

// The lines of a file's readable text (up to its first Ctrl-Z), each without its line end and its CR, and
// where each begins; a last line without its line feed counts too.
struct TextLines {
  std::vector<std::string_view> lines;
  std::vector<std::size_t> starts;
  // Where the readable text ends: the first Ctrl-Z, or the end of the bytes.
  std::size_t textEnd = 0;
};
TextLines SplitLines(std::string_view bytes);

// The whole records of the text, in file order; lines after the last whole record (a short record) are
// left out, their count in shortLines.
std::vector<Entry> ReadEntries(std::string_view bytes, EntryFile file, std::size_t& shortLines);

// The picks file of the current directory read record by record, as the programs read it, without holding
// it: found is handed each whole record in turn (begin and end left 0), with its number from 1. A missing
// file holds no records; shortLines counts the lines after the last whole record. A fault when the file
// cannot be read.
std::optional<console::Fault> ForEachPicksRecord(const std::function<void(std::size_t, const Entry&)>& found,
                                                 std::size_t& shortLines);

// The fingerprint of a record, in lower-case hex: SHA-256 over the name line and the 63 picks, each
// followed by LF.
std::string Fingerprint(const Entry& entry);
// The fingerprint's 32 bytes, and those in lower-case hex.
using Digest = std::array<unsigned char, 32>;
Digest FingerprintDigest(const Entry& entry);
std::string HexOf(const Digest& digest);
// SHA-256 of the bytes in lower-case hex.
std::string Sha256Hex(std::string_view bytes);
// The fingerprint of a list of records: SHA-256 over their fingerprints, one a line, each followed by LF.
std::string ListFingerprint(const std::vector<std::string>& fingerprints);

// The team in a slot (from 1) of the row before the round by the player's own picks: the field's for
// round 1, otherwise the player's pick for that game of the round before.
const std::string& OwnTeam(const Entry& entry, const std::array<std::string, pool::kTeams>& teams, int round,
                           int slot);

// What the seal keeps of a record: its fingerprint, its name line and the line of its name line.
struct Mark {
  Digest fingerprint{};
  std::string nameLine;
  std::size_t firstLine = 0;
};
Mark MarkOf(const Entry& entry);
// The marks of the picks file's whole records, in file order, read by ForEachPicksRecord.
std::optional<console::Fault> PicksFileMarks(std::vector<Mark>& marks, std::size_t& shortLines);

// The record as the picks file holds it: the name line and each pick as the line that reads back as it,
// each ended by CR LF.
std::string PicksFileRecord(const Entry& entry);

}  // namespace entries
