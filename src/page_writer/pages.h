// The pages and data files that hooplan-site writes, as text. Writing them to disk is the command's job.
#pragma once

#include <cstdint>
#include <string>

#include "pool_analysis/analysis.h"
#include "pool_loader/pool.h"

namespace pages {

struct PageOptions {
  std::string title;
  std::string date;  // as the page shows it, already formatted
};

// index.html: the summary, the standings, the results bracket, every player's bracket, the popularity.
std::string IndexPage(const pool::Pool& pool, const analysis::Analysis& analysis, const PageOptions& options);
// pool.json: everything the page shows, for scripts.
std::string PoolJson(const pool::Pool& pool, const analysis::Analysis& analysis, const PageOptions& options);
// standings.csv: the standings for spreadsheets.
std::string StandingsCsv(const pool::Pool& pool, const analysis::Analysis& analysis);
// entry.html: the offline entry form that saves an exchange file.
std::string EntryPage(const pool::Pool& pool, const PageOptions& options);

}  // namespace pages
