// The reports of the season of SeasonBracket() as the tests that compare against them expect them, line
// for line.
#pragma once

#include <string>

namespace testing_support {

// The game results report of the season's rounds 1 to lastRound, every game "defeated".
std::string SeasonGameResults(int lastRound);

// A page of the all picks report: the name line between the rows of stars, an empty line, the rows of
// picks, and the three empty lines that end the page.
std::string PicksPage(const std::string& nameLine, const std::string& rows);
// The rows of picks on the page of a player who foresaw the whole season (PerfectPicks()).
std::string PerfectPickRows();

}  // namespace testing_support
