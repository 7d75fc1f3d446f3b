// The pages and data files that hooplan-site writes. Each is written to a stream as it is made, so that
// a pool of a million players never stands in memory as text; opening the files is the command's job.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pool_analysis/analysis.h"
#include "pool_loader/pool.h"
#include "pool_loader/ratings.h"

namespace pages {

// The page lists at most this many players of the standings, and says how many more there are.
inline constexpr std::size_t kMostPlayersShown = 100000;
// This many rows of the standings stand in the HTML itself, so that they show without JavaScript.
inline constexpr std::size_t kRowsInHtml = 1000;

// The seal of the entries (hooplan-pool seal) and what has changed since, as the pages show it.
struct SealShown {
  std::string date;
  std::size_t entries = 0;
  std::string fingerprint;
  // Players by their numbers now; the removed ones by their sealed numbers and name lines.
  std::vector<std::size_t> changed;
  std::vector<std::size_t> added;
  std::vector<std::pair<std::size_t, std::string>> removed;
};

// How many hex digits of it a player's view shows.
inline constexpr std::size_t kShownFingerprintDigits = 16;

struct PageOptions {
  std::string title;                                      // as given on the command line
  std::string date;                                       // as the page shows it, already formatted
  std::optional<std::int64_t> finalTotal = std::nullopt;  // the tiebreak's final total, when one was given
  // A player's fingerprint in lower-case hex, by picks-file number from 0, worked out when the page needs it;
  // none when there are none.
  std::function<std::string(std::size_t player)> fingerprintOf = {};
  // The seal, when the entries are sealed.
  std::optional<SealShown> seal = std::nullopt;
  // A note on a player's own problems of the check, by player number, for the player's view.
  std::map<std::size_t, std::string> notes = {};
  // The teams' strength that the chances come from, when given; a coin toss for every game otherwise.
  std::optional<pool::Ratings> ratings = std::nullopt;
  // The amounts paid for the first places, in order, and what a player pays to enter; empty and none
  // when not given.
  std::vector<double> payouts = {};
  std::optional<double> entryFee = std::nullopt;
  std::string isoDate = {};  // the same date for scripts, ISO 8601 in UTC: 2027-03-21T18:05:00Z
  // The scenario the figures take (see pool_analysis/scenario.h), as --what-if gave it, and how many games
  // it chooses; empty for the results as they stand.
  std::string whatIf = {};
  int whatIfGames = 0;
};

// A player's chance of each of the analysis's first places, with its margin: the first is the chance
// to win; none when the chance was not computed.
std::optional<std::vector<analysis::IfWin>> PlaceChances(const analysis::Analysis& analysis,
                                                         const analysis::PlayerResult& player);
// The winnings a player can expect with these chances of the places: each place's amount times its
// chance, a shared place's amount split with the chance. None without payouts.
std::optional<double> ExpectedWinnings(const std::vector<analysis::IfWin>& places,
                                       const std::vector<double>& payouts);

// index.html: the summary, the standings, what the statuses and chances mean, the results bracket,
// every player's bracket, the pick popularity and the points of the leaders round by round.
void WriteIndexPage(std::ostream& out, const pool::Pool& pool, const analysis::Analysis& analysis,
                    const PageOptions& options);
// pool.json: everything the page shows, for scripts.
void WritePoolJson(std::ostream& out, const pool::Pool& pool, const analysis::Analysis& analysis,
                   const PageOptions& options);
// standings.csv: the standings for spreadsheets.
void WriteStandingsCsv(std::ostream& out, const pool::Pool& pool, const analysis::Analysis& analysis,
                       const PageOptions& options);
// entry.html: the offline entry form that saves an exchange file.
std::string EntryPage(const pool::Pool& pool, const PageOptions& options);

}  // namespace pages
