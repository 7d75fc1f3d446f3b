#include "pool_format/names.h"

namespace pool {

std::string UpperCaseText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string StripQuotes(std::string_view text) {
  return std::string(QuotesStripped(text));
}

std::string TeamNameLine(std::string_view name) {
  // The name itself, the name in quotes, or with a closing quote only: that one is needed by a name of
  // kTeamNameLength - 1 characters that ends in a quote, whose own quote the cut would leave last when
  // the name is quoted. Every name the reader gives is one of the three read back.
  const std::string text(name);
  const std::string candidates[] = {text, '"' + text + '"', text + '"'};
  for (const std::string& line : candidates) {
    if (QuotesStripped(CutTeamName(line)) == name)
      return line;
  }
  return text;
}

}  // namespace pool
