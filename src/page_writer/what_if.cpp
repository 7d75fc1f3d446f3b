// What the page says of a scenario: the pages written with --what-if take games as decided that are not.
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

}  // namespace pages
