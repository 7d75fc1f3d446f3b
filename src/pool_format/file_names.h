// The names of the files of a pool folder.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "pool_format/tournament.h"

namespace pool {

inline constexpr char kFieldFileName[] = "FIELD.DAT";
// The picks file: one player record after another (pool_format/record.h).
inline constexpr char kPicksFileName[] = "HOOPLAN.DAT";
inline constexpr char kWeightsFileName[] = "WEIGHTS.DAT";
inline constexpr char kSynonymsFileName[] = "SYNONYMS.DAT";
// The fingerprints of the entries at the deadline (hooplan-pool seal).
inline constexpr char kSealFileName[] = "SEAL.DAT";
// The picks file as it stood before hooplan-pool last rewrote it.
inline constexpr char kPicksBackupFileName[] = "HOOPLAN.BAK";
// An exchange file holds one player record; its name is made of letters of the name line and this.
inline constexpr char kExchangeExtension[] = ".BKT";
// How many letters of the name line make the exchange file's name.
inline constexpr std::size_t kExchangeNameLetters = 8;

namespace detail {
// "ROUND", the digit of the round and ".DAT", for rounds 1 to 6.
inline constexpr std::size_t kRoundFileNameLength = 10;
inline constexpr auto kRoundFileNames = [] {
  std::array<std::array<char, kRoundFileNameLength>, kRounds + 1> names{};
  constexpr std::string_view kStem = "ROUND";
  constexpr std::string_view kExtension = ".DAT";
  for (int round = 1; round <= kRounds; ++round) {
    auto at = kStem.copy(names[round].data(), kStem.size());
    names[round][at++] = static_cast<char>('0' + round);
    kExtension.copy(names[round].data() + at, kExtension.size());
  }
  return names;
}();
}  // namespace detail

// The file of the winners of a round: FIELD.DAT for round 0, then ROUND1.DAT to ROUND6.DAT.
constexpr std::string_view RoundFileName(int round) {
  return round == 0 ? kFieldFileName
                    : std::string_view(detail::kRoundFileNames[round].data(), detail::kRoundFileNameLength);
}

// The exchange file of a player: the first kExchangeNameLetters ASCII letters of the name line,
// upper-cased, and kExchangeExtension.
std::string ExchangeFileNameOf(std::string_view nameLine);

}  // namespace pool
