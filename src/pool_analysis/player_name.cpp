// The name line as the page shows it, and the texts of the statuses and methods.
#include <charconv>

#include "pool_analysis/analysis.h"
#include "pool_format/names.h"

namespace analysis {

namespace {

// A tab counts as a blank too, but a line ending does not.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Only the view shrinks, so the result still points into the caller's characters; a text of blanks
// alone comes back empty.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

}  // namespace

std::string_view StatusText(Status status) {
  switch (status) {
    case Status::kCanStillWin:
      return "can still win";
    case Status::kEliminated:
      return "eliminated";
    case Status::kChampion:
      return "champion";
    case Status::kOpen:
      break;
  }
  return "open";
}

std::string_view MethodText(Method method) {
  switch (method) {
    case Method::kExact:
      return "exact";
    case Method::kSimulation:
      return "simulation";
    case Method::kNone:
      break;
  }
  return "none";
}

PlayerName ParsePlayerName(std::string_view nameLine) {
  const std::string_view name = pool::QuotesStripped(nameLine);
  const std::string_view text = WithoutTrailingBlanks(name);
  // The shortest ending with a guess is one digit in brackets, as in "[7]", which leaves an empty
  // name. Without a guess the name keeps its trailing blanks, since name is returned and not text.
  if (text.size() < 3 || text.back() != ']')
    return {name, std::nullopt};
  std::size_t open = text.size() - 1;
  while (open > 0 && IsDigit(text[open - 1]))
    --open;
  // For "Blue [123]" open stops at 6, the first digit. "Blue []" has no digit, and testing open
  // against 0 first keeps text[open - 1] inside the text.
  if (open == 0 || open == text.size() - 1 || text[open - 1] != '[')
    return {name, std::nullopt};
  std::int64_t guess = 0;
  const char* digits = text.data() + open;
  const char* end = text.data() + text.size() - 1;
  const auto [stop, problem] = std::from_chars(digits, end, guess);
  // Only digits get here, so a problem means a number too large for 64 bits.
  if (problem != std::errc{} || stop != end)
    return {name, std::nullopt};
  return {WithoutTrailingBlanks(text.substr(0, open - 1)), guess};
}

}  // namespace analysis
