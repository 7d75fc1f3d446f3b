// The pages and data files that hooplan-site writes. Each is written to a stream as it is made, so that
// a pool of a million players never stands in memory as text; opening the files is the command's job.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "pool_analysis/analysis.h"
#include "pool_loader/pool.h"

namespace pages {

// The page lists at most this many players of the standings, and says how many more there are.
inline constexpr std::size_t kMostPlayersShown = 100000;
// This many rows of the standings stand in the HTML itself, so that they show without JavaScript.
inline constexpr std::size_t kRowsInHtml = 1000;

struct PageOptions {
  std::string title;                                      // as given on the command line
  std::string date;                                       // as the page shows it, already formatted
  std::optional<std::int64_t> finalTotal = std::nullopt;  // the tiebreak's final total, when one was given
  // The scenario the figures take (see pool_analysis/scenario.h), as --what-if gave it, and how many games
  // it chooses; empty for the results as they stand.
  std::string whatIf = {};
  int whatIfGames = 0;
};

// index.html: the summary, the standings, what the statuses and chances mean, the results bracket,
// every player's bracket, the pick popularity and the points of the leaders round by round.
void WriteIndexPage(std::ostream& out, const pool::Pool& pool, const analysis::Analysis& analysis,
                    const PageOptions& options);
// pool.json: everything the page shows, for scripts.
void WritePoolJson(std::ostream& out, const pool::Pool& pool, const analysis::Analysis& analysis,
                   const PageOptions& options);
// standings.csv: the standings for spreadsheets.
void WriteStandingsCsv(std::ostream& out, const pool::Pool& pool, const analysis::Analysis& analysis);
// entry.html: the offline entry form that saves an exchange file.
std::string EntryPage(const pool::Pool& pool, const PageOptions& options);

}  // namespace pages
