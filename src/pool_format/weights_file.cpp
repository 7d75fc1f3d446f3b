#include "pool_format/weights_file.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace pool {

namespace {

// The cut that keeps a line whole: the text reader keeps one character beyond its cut, so the largest
// size would leave it no room at all.
constexpr std::size_t kWholeLine = std::numeric_limits<std::size_t>::max() - 1;

// The first word of a line, up to the next blank, tab or line end; empty when there is none.
std::string_view FirstWord(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && IsNumberSeparator(line[start]))
    ++start;
  std::size_t end = start;
  while (end < line.size() && !IsNumberSeparator(line[end]))
    ++end;
  return line.substr(start, end - start);
}

}  // namespace

bool ParseWeight(std::string_view word, std::int16_t& weight) {
  // A plus sign may stand before the digits, but not before a minus sign.
  if (word.size() > 1 && word.front() == '+' && word[1] != '-')
    word.remove_prefix(1);
  long long value = 0;
  const auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (problem != std::errc{} || end != word.data() + word.size() ||
      value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
    return false;
  weight = static_cast<std::int16_t>(value);
  return true;
}

std::optional<WeightsFault> ReadWeights(console::TextReader& file, RoundWeights& weights) {
  std::size_t lines = 0;
  int error = 0;
  // Whether the text has ended; a failed read ends it too, with its error.
  const auto ended = [&] { return console::AtEndOfText(file, error); };
  for (int round = 1; round <= kRounds; ++round) {
    if (ended()) {
      if (error != 0)
        return WeightsFault{WeightsFault::Kind::kReadFailed, round, lines + 1, {}, error};
      return WeightsFault{WeightsFault::Kind::kShort, round, lines, {}, 0};
    }
    std::int16_t weight = 0;
    while (!ended()) {
      std::string_view line;
      if (!console::ReadTextLine(file, kWholeLine, line, error))
        return WeightsFault{WeightsFault::Kind::kReadFailed, round, lines + 1, {}, error};
      ++lines;
      const std::string_view word = FirstWord(line);
      if (word.empty())
        continue;
      if (word.size() > kLongestWeightText || !ParseWeight(word, weight))
        return WeightsFault{WeightsFault::Kind::kBadNumber, round, lines, std::string(word), 0};
      break;
    }
    if (error != 0)
      return WeightsFault{WeightsFault::Kind::kReadFailed, round, lines + 1, {}, error};
    weights[round - 1] = weight;
  }
  return std::nullopt;
}

}  // namespace pool
