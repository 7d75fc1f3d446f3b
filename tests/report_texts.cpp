/*
 * Keeps the expected reports of the test season, in which odd-numbered games go to the first team
 * and even-numbered ones to the second. The texts are typed out and not computed from
 * SeasonBracket(), so a change to the season's rule or to the test field has to be carried over
 * here by hand. They are written with plain LF for legibility, and the functions turn that into CR
 * LF before returning them, so callers compare against the exact bytes of a report. The names in
 * the rows of picks are padded with blanks, the last one in a row too, and those trailing blanks
 * count.
 */
#include "report_texts.h"

#include "support.h"

namespace testing_support {

namespace {

// Every round of the season, every game "defeated".
constexpr char kSeasonGameResults[] =
    "\n"
    "  In round 1 ...\n"
    "\n"
    "  Team 01 defeated Team 02\n"
    "  Team 04 defeated Team 03\n"
    "  Team 05 defeated Team 06\n"
    "  Team 08 defeated Team 07\n"
    "  Team 09 defeated Team 10\n"
    "  Team 12 defeated Team 11\n"
    "  Team 13 defeated Team 14\n"
    "  Team 16 defeated Team 15\n"
    "  Team 17 defeated Team 18\n"
    "  Team 20 defeated Team 19\n"
    "  Team 21 defeated Team 22\n"
    "  Team 24 defeated Team 23\n"
    "  Team 25 defeated Team 26\n"
    "  Team 28 defeated Team 27\n"
    "  Team 29 defeated Team 30\n"
    "  Team 32 defeated Team 31\n"
    "  Team 33 defeated Team 34\n"
    "  Team 36 defeated Team 35\n"
    "  Team 37 defeated Team 38\n"
    "  Team 40 defeated Team 39\n"
    "  Team 41 defeated Team 42\n"
    "  Team 44 defeated Team 43\n"
    "  Team 45 defeated Team 46\n"
    "  Team 48 defeated Team 47\n"
    "  Team 49 defeated Team 50\n"
    "  Team 52 defeated Team 51\n"
    "  Team 53 defeated Team 54\n"
    "  Team 56 defeated Team 55\n"
    "  Team 57 defeated Team 58\n"
    "  Team 60 defeated Team 59\n"
    "  Team 61 defeated Team 62\n"
    "  Team 64 defeated Team 63\n"
    "\n"
    "  In round 2 ...\n"
    "\n"
    "  Team 01 defeated Team 04\n"
    "  Team 08 defeated Team 05\n"
    "  Team 09 defeated Team 12\n"
    "  Team 16 defeated Team 13\n"
    "  Team 17 defeated Team 20\n"
    "  Team 24 defeated Team 21\n"
    "  Team 25 defeated Team 28\n"
    "  Team 32 defeated Team 29\n"
    "  Team 33 defeated Team 36\n"
    "  Team 40 defeated Team 37\n"
    "  Team 41 defeated Team 44\n"
    "  Team 48 defeated Team 45\n"
    "  Team 49 defeated Team 52\n"
    "  Team 56 defeated Team 53\n"
    "  Team 57 defeated Team 60\n"
    "  Team 64 defeated Team 61\n"
    "\n"
    "  In round 3 ...\n"
    "\n"
    "  Team 01 defeated Team 08\n"
    "  Team 16 defeated Team 09\n"
    "  Team 17 defeated Team 24\n"
    "  Team 32 defeated Team 25\n"
    "  Team 33 defeated Team 40\n"
    "  Team 48 defeated Team 41\n"
    "  Team 49 defeated Team 56\n"
    "  Team 64 defeated Team 57\n"
    "\n"
    "  In round 4 ...\n"
    "\n"
    "  Team 01 defeated Team 16\n"
    "  Team 32 defeated Team 17\n"
    "  Team 33 defeated Team 48\n"
    "  Team 64 defeated Team 49\n"
    "\n"
    "  In round 5 ...\n"
    "\n"
    "  Team 01 defeated Team 32\n"
    "  Team 64 defeated Team 33\n"
    "\n"
    "  In round 6 ...\n"
    "\n"
    "  Team 01 defeated Team 64\n";

// Round 1's eight rows of four picks, an empty line, round 2's four, an empty line, round 3's two, an
// empty line, and rounds 4, 5 and 6 one row each.
constexpr char kPerfectPickRows[] =
    "Team 01            Team 04            Team 05            Team 08            \n"
    "Team 09            Team 12            Team 13            Team 16            \n"
    "Team 17            Team 20            Team 21            Team 24            \n"
    "Team 25            Team 28            Team 29            Team 32            \n"
    "Team 33            Team 36            Team 37            Team 40            \n"
    "Team 41            Team 44            Team 45            Team 48            \n"
    "Team 49            Team 52            Team 53            Team 56            \n"
    "Team 57            Team 60            Team 61            Team 64            \n"
    "\n"
    "Team 01            Team 08            Team 09            Team 16            \n"
    "Team 17            Team 24            Team 25            Team 32            \n"
    "Team 33            Team 40            Team 41            Team 48            \n"
    "Team 49            Team 56            Team 57            Team 64            \n"
    "\n"
    "Team 01            Team 16            Team 17            Team 32            \n"
    "Team 33            Team 48            Team 49            Team 64            \n"
    "\n"
    "Team 01            Team 32            Team 33            Team 64            \n"
    "Team 01            Team 64            \n"
    "Team 01            \n";

}  // namespace

// Cuts the full report just before the heading of the round after lastRound. For lastRound 2 the
// cut falls at the empty line above "In round 3 ...", so the result ends with the line "Team 64
// defeated Team 61" and its CR LF. For 0 the heading of round 1 is found at the very start and the
// result is empty.
std::string SeasonGameResults(int lastRound) {
  // Converted before the search, so the heading must be converted too: with a bare LF after its
  // dots it would match nowhere, and every call would return all six rounds.
  const std::string whole = CrLf(kSeasonGameResults);
  // Through the last round there is no next round to cut at: the whole report.
  return whole.substr(0, whole.find(CrLf("\n  In round " + std::to_string(lastRound + 1) + " ...\n")));
}

// Adds line ends only to its own parts. The rows must come with CR LF and end with one, as those
// of PerfectPickRows() do; otherwise the first CR LF added here would merely finish the last row,
// and the page would close with two empty lines instead of three.
std::string PicksPage(const std::string& nameLine, const std::string& rows) {
  return "*************************  " + nameLine + " *************************\r\n\r\n" + rows +
         "\r\n\r\n\r\n";
}

// Takes no name, because the rows are the same for any player with these picks; the name goes to
// PicksPage() separately.
std::string PerfectPickRows() {
  return CrLf(kPerfectPickRows);
}

}  // namespace testing_support
