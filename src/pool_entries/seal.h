// SEAL.DAT: the fingerprints of the entries at the deadline, and what has changed since.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/fault.h"
#include "pool_entries/entries.h"

namespace entries {

struct SealedEntry {
  std::size_t number = 0;  // in picks-file order, from 1
  std::string fingerprint;
  std::string nameLine;
};

struct Seal {
  std::string date;
  std::vector<SealedEntry> entries;
  // ListFingerprint of the entries' fingerprints.
  std::string fingerprint;
};

// The seal of the entries, in picks-file order, on the date.
Seal SealOf(const std::vector<Mark>& marks, const std::string& date);
// SEAL.DAT's text: a heading, the date, the number of entries and the fingerprint of the list, then one
// line for each entry, its number, its fingerprint and its name line; lines end in CR LF.
std::string SealText(const Seal& seal);
// SEAL.DAT read back; a fault at the line that does not hold what it should, or when the list does not
// give the fingerprint that the file states.
std::optional<console::Fault> ReadSeal(std::string_view bytes, Seal& seal);

// What has changed since the seal, records matched by fingerprint: a sealed record whose fingerprint is
// gone is changed when a record now in the file that was not sealed has its name line, otherwise
// removed; every other record not sealed is added.
struct SealChanges {
  std::vector<std::size_t> changed;  // numbers now
  std::vector<std::size_t> added;    // numbers now
  std::vector<SealedEntry> removed;  // as sealed
  bool Unchanged() const { return changed.empty() && added.empty() && removed.empty(); }
};
SealChanges CompareWithSeal(const Seal& seal, const std::vector<Mark>& marks);

}  // namespace entries
