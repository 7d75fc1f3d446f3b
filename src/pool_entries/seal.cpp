// SEAL.DAT written, read back and compared with the picks file.
#include "pool_entries/seal.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "console/text_reader.h"
#include "pool_format/file_names.h"

namespace entries {
namespace {

// SealText writes these texts and ReadSeal demands them exactly, so a change here makes seals
// already written unreadable.
constexpr std::string_view kHeading = "HOOPLAN seal of HOOPLAN.DAT";
constexpr std::string_view kDateLabel = "Date: ";
constexpr std::string_view kEntriesLabel = "Entries: ";
constexpr std::string_view kFingerprintLabel = "Fingerprint: ";
// The heading, the date, the number of entries and the fingerprint come before the entries' lines.
constexpr std::size_t kHeadingLines = 4;
constexpr std::size_t kFingerprintDigits = 64;

console::Fault Damaged(std::size_t line, const std::string& what) {
  return console::Fault{pool::kSealFileName, line,
                        std::string(pool::kSealFileName) + ", line " + std::to_string(line) + ": " + what};
}

// Lower case only, as HexOf writes it: fingerprints are compared as text, so an upper-case digit
// would never match.
bool IsFingerprint(std::string_view text) {
  return text.size() == kFingerprintDigits &&
         text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// from_chars takes no leading space or sign and reports overflow; the check of end refuses text
// such as "12x".
bool ReadNumber(std::string_view text, std::size_t& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

Seal SealOf(const std::vector<Mark>& marks, const std::string& date) {
  Seal seal;
  seal.date = date;
  std::vector<std::string> fingerprints;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    fingerprints.push_back(HexOf(marks[i].fingerprint));
    seal.entries.push_back({i + 1, fingerprints.back(), marks[i].nameLine});
  }
  seal.fingerprint = ListFingerprint(fingerprints);
  return seal;
}

std::string SealText(const Seal& seal) {
  const std::string end(console::kLineEnd);
  std::string text = std::string(kHeading) + end + std::string(kDateLabel) + seal.date + end +
                     std::string(kEntriesLabel) + std::to_string(seal.entries.size()) + end +
                     std::string(kFingerprintLabel) + seal.fingerprint + end;
  for (const SealedEntry& entry : seal.entries)
    text += std::to_string(entry.number) + ' ' + entry.fingerprint + ' ' + entry.nameLine + end;
  return text;
}

// seal is filled while the lines are read, so after a fault it may hold part of the file; use it
// only when no fault is returned.
std::optional<console::Fault> ReadSeal(std::string_view bytes, Seal& seal) {
  seal = {};
  const TextLines text = SplitLines(bytes);
  // A line past the end reads as empty and fails the check made of it, so a file cut short gives a
  // fault at its first missing line.
  const auto line = [&](std::size_t number) {
    return number <= text.lines.size() ? text.lines[number - 1] : std::string_view();
  };
  if (line(1) != kHeading)
    return Damaged(1, "expected \"" + std::string(kHeading) + "\"");
  if (!line(2).starts_with(kDateLabel))
    return Damaged(2, "expected the date after \"" + std::string(kDateLabel) + "\"");
  seal.date = line(2).substr(kDateLabel.size());
  std::size_t count = 0;
  if (!line(3).starts_with(kEntriesLabel) || !ReadNumber(line(3).substr(kEntriesLabel.size()), count))
    return Damaged(3, "expected the number of entries after \"" + std::string(kEntriesLabel) + "\"");
  // Worked out before the label is checked, so the start is held to the line's length: substr
  // throws when it starts beyond the end.
  const std::string_view stated = line(4).substr(std::min(line(4).size(), kFingerprintLabel.size()));
  if (!line(4).starts_with(kFingerprintLabel) || !IsFingerprint(stated))
    return Damaged(4,
                   "expected the fingerprint of the list after \"" + std::string(kFingerprintLabel) + "\"");
  std::vector<std::string> fingerprints;
  for (std::size_t i = 1; i <= count; ++i) {
    const std::size_t number = kHeadingLines + i;
    const std::string_view entry = line(number);
    const std::size_t space = entry.find(' ');
    SealedEntry sealed;
    // The tests build on each other: the space ends the number, and the length must be known
    // before the fingerprint is cut out. The number must equal the entry's place in the list.
    if (space == std::string_view::npos || !ReadNumber(entry.substr(0, space), sealed.number) ||
        sealed.number != i || entry.size() < space + 1 + kFingerprintDigits ||
        !IsFingerprint(entry.substr(space + 1, kFingerprintDigits)) ||
        (entry.size() > space + 1 + kFingerprintDigits && entry[space + 1 + kFingerprintDigits] != ' '))
      return Damaged(number, "expected entry " + std::to_string(i) + " of " + std::to_string(count) +
                                 ": its number, its fingerprint and its name line");
    sealed.fingerprint = entry.substr(space + 1, kFingerprintDigits);
    // In entry 1 the space is at index 1, the fingerprint fills 2 to 65 and the name line starts
    // at 67. A line that stops after its fingerprint is 66 long, and its name line is then empty.
    sealed.nameLine = entry.substr(std::min(entry.size(), space + 2 + kFingerprintDigits));
    fingerprints.push_back(sealed.fingerprint);
    seal.entries.push_back(std::move(sealed));
  }
  if (text.lines.size() > kHeadingLines + count)
    return Damaged(kHeadingLines + count + 1,
                   "expected the end of the file after " + std::to_string(count) + " entries");
  seal.fingerprint = stated;
  // Recomputed from the entries' own lines, so a fingerprint altered in one of them shows up here.
  if (ListFingerprint(fingerprints) != seal.fingerprint)
    return Damaged(4, "the list of entries does not give the fingerprint " + seal.fingerprint);
  return std::nullopt;
}

// Exact matches are taken out first, whatever their place in the file; only the rest are paired by
// name line. Sealed A and B, with B as it was, A with other picks and a new C now in the file: B
// matches, record 2 is changed and record 3 is added.
SealChanges CompareWithSeal(const Seal& seal, const std::vector<Mark>& marks) {
  // How many times each fingerprint was sealed, taken off as records now match them.
  std::map<std::string, std::size_t> unmatched;
  for (const SealedEntry& sealed : seal.entries)
    ++unmatched[sealed.fingerprint];
  std::vector<std::size_t> fresh;
  std::map<std::string, std::vector<std::size_t>> freshByName;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const auto found = unmatched.find(HexOf(marks[i].fingerprint));
    // Each copy uses up one: a fingerprint sealed twice and found three times leaves the third
    // record fresh.
    if (found != unmatched.end() && found->second > 0) {
      --found->second;
      continue;
    }
    fresh.push_back(i + 1);
    freshByName[marks[i].nameLine].push_back(i + 1);
  }
  SealChanges changes;
  std::vector<bool> taken(marks.size() + 1, false);
  for (const SealedEntry& sealed : seal.entries) {
    std::size_t& left = unmatched[sealed.fingerprint];
    if (left == 0)
      continue;
    --left;
    // The earliest fresh record of that name line is taken and then erased, so that one record
    // cannot answer for two sealed ones.
    std::vector<std::size_t>& sameName = freshByName[sealed.nameLine];
    if (!sameName.empty()) {
      changes.changed.push_back(sameName.front());
      taken[sameName.front()] = true;
      sameName.erase(sameName.begin());
    } else {
      changes.removed.push_back(sealed);
    }
  }
  for (std::size_t number : fresh) {
    if (!taken[number])
      changes.added.push_back(number);
  }
  // These were found in the seal's order; added needs no sorting, since fresh is already
  // ascending.
  std::sort(changes.changed.begin(), changes.changed.end());
  return changes;
}

}  // namespace entries
