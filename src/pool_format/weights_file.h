// The reading of WEIGHTS.DAT: the points for a correct pick in rounds 1 to 6.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_reader.h"
#include "pool_format/tournament.h"

namespace pool {

using RoundWeights = std::array<std::int16_t, kRounds>;

// Why the weights cannot be read.
struct WeightsFault {
  enum class Kind {
    kShort,       // the text ends before the round's weight begins
    kBadNumber,   // the round's word is not a whole number that fits a weight
    kReadFailed,  // the file cannot be read: error
  };
  Kind kind = Kind::kShort;
  int round = 0;
  // The line of the word for kBadNumber, the line that cannot be read for kReadFailed, and the lines the
  // text holds for kShort.
  std::size_t line = 0;
  // The word as read, for kBadNumber.
  std::string word;
  int error = 0;
};

// What stands around a weight: a blank, a tab or a line end.
inline bool IsNumberSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A word as a weight: an optional sign and digits (a plus sign not before a minus), the value fitting a
// weight; false otherwise.
bool ParseWeight(std::string_view word, std::int16_t& weight);

// The longest word that is taken for a weight, leading zeros and all.
inline constexpr std::size_t kLongestWeightText = 25;

// Reads the weights of rounds 1 to 6 from the open file: each the first word after any blanks, tabs and
// line ends, up to the next of them, a weight as ParseWeight takes it, of at most kLongestWeightText
// characters; the rest of its line is skipped. The end of the text while blanks are skipped gives 0, and a
// text that ends before a round's value begins is short. weights holds the rounds read before a fault.
std::optional<WeightsFault> ReadWeights(console::TextReader& file, RoundWeights& weights);

}  // namespace pool
