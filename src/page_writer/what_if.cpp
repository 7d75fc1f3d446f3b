// What the page says of a scenario (the pages written with --what-if take games as decided that are not),
// and what the page's what-if explorer needs besides the page's data: the round weights, the pick value
// of each team (a team of the same name as an earlier one is picked as that one; a team without a name as
// an empty pick) and the tiebreak's final total.
#include "page_writer/page_parts.h"
#include "page_writer/pages.h"

namespace pages {

void ScenarioNote(PageText& page, const PageOptions& options) {
  if (options.whatIf.empty())
    return;
  page.Raw("<p id=\"scenario-note\" class=\"notice\" data-whatif=\"").Html(options.whatIf).Raw("\">");
  page.Raw("A scenario, not the results: the figures of this page take ").Number(options.whatIfGames);
  page.Raw(options.whatIfGames == 1 ? " game" : " games").Raw(" as decided that ");
  page.Raw(options.whatIfGames == 1 ? "is" : "are").Raw(" not (--what-if ").Html(options.whatIf);
  page.Raw(").</p>\n");
}

void WhatIfData(PageText& page, const pool::Pool& pool, const PageOptions& options) {
  page.Raw("<script type=\"application/json\" id=\"whatif-data\">\n{\"weights\":");
  JsonList(page, pool::kRounds, [&](std::size_t round) { page.Number(pool.weights[round]); });
  page.Raw(",\"pickOf\":");
  JsonList(page, pool::kTeams, [&](std::size_t team) {
    std::size_t same = team;
    for (std::size_t earlier = 0; earlier < team; ++earlier) {
      if (pool.teams[earlier] == pool.teams[team]) {
        same = earlier;
        break;
      }
    }
    page.Number(pool.teams[team].empty() ? pool::kEmptyPick : static_cast<std::int64_t>(same));
  });
  page.Raw(",\"finalTotal\":");
  if (options.finalTotal)
    page.Number(*options.finalTotal);
  else
    page.Raw("null");
  page.Raw("}\n</script>\n");
}

}  // namespace pages
