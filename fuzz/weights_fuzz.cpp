// The reading of WEIGHTS.DAT with any content, checked against a plain reading of the same bytes: six
// whole numbers that fit a weight, each the first word of its line after any blank lines; a file that
// ends before the sixth is reported, and anything else where a number must stand is the run-time error
// of a bad number.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "bracket/bracket.h"
#include "console/console.h"
#include "fuzz_support.h"
#include "pool_format/file_names.h"
#include "pool_format/tournament.h"
#include "reports/reports.h"
#include "session/session.h"

using namespace fuzz_support;

namespace {

enum class Outcome { kRead, kShort, kBadNumber };

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The reader takes no word longer than this for a number, leading zeros and all.
constexpr std::size_t kLongestWord = 25;

// An optional sign and at least one digit, the value fitting a weight.
bool ParseWeight(std::string_view word, std::int16_t& weight) {
  if (word.size() > kLongestWord)
    return false;
  const bool negative = !word.empty() && word.front() == '-';
  if (!word.empty() && (word.front() == '-' || word.front() == '+'))
    word.remove_prefix(1);
  if (word.empty())
    return false;
  long long value = 0;
  for (char c : word) {
    if (!IsDigit(c))
      return false;
    value = value * 10 + (c - '0');
    if (value > std::numeric_limits<std::int16_t>::max() + 1LL)
      return false;
  }
  if (negative)
    value = -value;
  if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
    return false;
  weight = static_cast<std::int16_t>(value);
  return true;
}

Outcome ExpectedWeights(std::string_view text, std::array<std::int16_t, pool::kRounds + 1>& weights) {
  text = text.substr(0, text.find(console::kEndOfText));
  std::size_t at = 0;
  for (int round = 1; round <= pool::kRounds; ++round) {
    if (at >= text.size())
      return Outcome::kShort;
    while (at < text.size() && IsSeparator(text[at]))
      ++at;
    std::size_t end = at;
    while (end < text.size() && !IsSeparator(text[end]))
      ++end;
    weights[round] = 0;
    if (end > at && !ParseWeight(text.substr(at, end - at), weights[round]))
      return Outcome::kBadNumber;
    at = end;
    const std::size_t lineEnd = text.find('\n', at);
    at = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
  }
  return Outcome::kRead;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const InScratchFolder scratch;
  WriteFile(pool::kWeightsFileName, content);
  StartSession();
  Weights.fill(0);
  std::array<std::int16_t, pool::kRounds + 1> expected{};
  const Outcome outcome = ExpectedWeights(content, expected);
  int code = 0;
  const bool finished = RunGuarded(LoadWeights, &code);
  CheckScreenIsPrintable();
  switch (outcome) {
    case Outcome::kBadNumber:
      if (finished || code != console::kBadNumberCode)
        Fail("a bad number was not the run-time error of a bad number");
      break;
    case Outcome::kShort:
      if (!finished || RunFlag)
        Fail("a short weights file was not reported");
      break;
    case Outcome::kRead:
      if (!finished || !RunFlag)
        Fail("a good weights file was not read");
      for (int round = 1; round <= pool::kRounds; ++round) {
        if (Weights[round] != expected[round])
          Fail("a weight is not the number its line holds");
      }
      break;
  }
  return 0;
}
