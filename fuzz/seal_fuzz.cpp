// The reading of SEAL.DAT with any content: a seal it takes is one whose list gives its stated
// fingerprint, and written again it reads back as the same seal.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "pool_entries/entries.h"
#include "pool_entries/seal.h"

using namespace fuzz_support;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  entries::Seal seal;
  if (const auto fault = entries::ReadSeal(content, seal)) {
    if (fault->line == 0 || fault->what.empty())
      Fail("a seal that is not taken is not named at a line");
    return 0;
  }
  std::vector<std::string> fingerprints;
  for (const entries::SealedEntry& entry : seal.entries)
    fingerprints.push_back(entry.fingerprint);
  if (entries::ListFingerprint(fingerprints) != seal.fingerprint)
    Fail("a seal was taken whose list does not give its fingerprint");
  entries::Seal again;
  if (entries::ReadSeal(entries::SealText(seal), again) || again.date != seal.date ||
      again.fingerprint != seal.fingerprint || again.entries.size() != seal.entries.size())
    Fail("a seal written again does not read back as itself");
  for (std::size_t i = 0; i < seal.entries.size(); ++i) {
    if (again.entries[i].fingerprint != seal.entries[i].fingerprint ||
        again.entries[i].nameLine != seal.entries[i].nameLine)
      Fail("an entry of a seal written again does not read back as itself");
  }
  return 0;
}
