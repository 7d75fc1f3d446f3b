// How the pool files spell names: team names cut to their length, double quotes around a name, and the
// line that reads back as a given team name.
#pragma once

#include <string>
#include <string_view>

#include "pool_format/record.h"

namespace pool {

// Letters a to z become capitals; every other character stays.
std::string UpperCaseText(std::string_view text);
// Removes one double quote at the start and then one at the end, where present.
std::string StripQuotes(std::string_view text);
// The same as a view into the text, for readers that must not copy.
inline std::string_view QuotesStripped(std::string_view text) {
  if (!text.empty() && text.front() == '"')
    text.remove_prefix(1);
  if (!text.empty() && text.back() == '"')
    text.remove_suffix(1);
  return text;
}
// The first kTeamNameLength characters of a text.
inline std::string_view CutTeamName(std::string_view text) {
  return text.substr(0, kTeamNameLength);
}
// The text of a results or picks line that reads back as the team's name: the line as it stands when it
// does, which is the rule; a name with a double quote at one of its ends needs quotes around it, since the
// reader strips one from each end after the cut.
std::string TeamNameLine(std::string_view name);

}  // namespace pool
