// What a player needs, in the player's view of index.html: the rooting guide (the chance now and what
// either team of each next game makes of it), the path to first place (the results every winning outcome
// shares, and one such outcome drawn whole) and, for an eliminated player, why. The sections stand empty in
// the HTML; the page's script fills them for the player shown from a data block of their own.
#include <algorithm>
#include <map>
#include <span>

#include "console/shown_text.h"

#include "page_writer/page_parts.h"
#include "page_writer/pages.h"

namespace pages {

namespace {

constexpr double kPercent = 100;
// The chances of the rooting guide, in percent, carry this many decimals: enough to order its rows.
constexpr int kRootingDecimals = 4;
constexpr int kMarginDecimals = 2;

// Where each player's row of the analysis's ifWins stands.
class IfWinsRows {
 public:
  explicit IfWinsRows(const analysis::Analysis& analysis) : analysis_(analysis) {
    std::size_t rows = 0;
    for (const std::vector<analysis::IfWin>& piece : analysis.ifWins) {
      starts_.push_back(rows);
      rows += analysis.nextGames.empty() ? 0 : piece.size() / (analysis.nextGames.size() * 2);
    }
  }

  // The player's row, first team then second of each next game; none when the player has no row.
  const analysis::IfWin* Row(std::uint32_t number) const {
    const auto& players = analysis_.ifWinsPlayers;
    const auto found = std::lower_bound(players.begin(), players.end(), number - 1);
    if (found == players.end() || *found != number - 1)
      return nullptr;
    const auto row = static_cast<std::size_t>(found - players.begin());
    const auto piece =
        static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), row) - starts_.begin()) - 1;
    return analysis_.ifWins[piece].data() + (row - starts_[piece]) * analysis_.nextGames.size() * 2;
  }

 private:
  const analysis::Analysis& analysis_;
  std::vector<std::size_t> starts_;
};

// A chance of the rooting guide in percent: to kRootingDecimals decimals, or in full where those would
// show a chance above 0 as 0.
void RootingFigure(PageText& page, double chance) {
  const double percent = chance * kPercent;
  if (percent > 0 && DecimalText(percent, kRootingDecimals) == "0")
    page.FullPrecision(percent);
  else
    page.Decimal(percent, kRootingDecimals);
}

std::int32_t DecidedPoints(const pool::Pool& pool, const analysis::PlayerResult& player) {
  std::int32_t decided = 0;
  for (int round = 1; round <= pool.lastRound; ++round)
    decided += player.points[round - 1];
  return decided;
}

}  // namespace

void PlayerNeeds(PageText& page, const pool::Pool& pool, const std::array<std::string, pool::kTeams>& teams) {
  page.Raw(
      "<div id=\"player-needs\" class=\"needs-js\">\n<section aria-labelledby=\"rooting-title\">\n"
      "<h3 id=\"rooting-title\">Rooting guide</h3>\n<div id=\"rooting\"></div>\n</section>\n"
      "<section aria-labelledby=\"path-title\">\n<h3 id=\"path-title\">Path to victory</h3>\n"
      "<div id=\"path\"></div>\n<div class=\"wide\" id=\"path-drawing\" hidden>");
  DrawBracket(page, pool, teams, "path-bracket", "One outcome in which the player comes first", false);
  page.Raw("</div>\n</section>\n</div>\n");
}

void PlayerNeedsData(PageText& page, const pool::Pool& pool, const analysis::Analysis& analysis,
                     const std::array<std::string, pool::kTeams>& teams) {
  const std::size_t shown = std::min(analysis.standings.size(), kMostPlayersShown);
  const auto players = std::span(analysis.standings.data(), shown);
  const bool simulated = analysis.method == analysis::Method::kSimulation;
  page.Raw("<script type=\"application/json\" id=\"needs-data\">\n{\"teams\":");
  JsonList(page, pool::kTeams, [&](std::size_t team) { page.Json(teams[team]); });
  page.Raw(",\"exact\":").Raw(analysis.method == analysis::Method::kExact ? "true" : "false");
  page.Raw(",\"nextGames\":");
  JsonList(page, analysis.nextGames.size(), [&](std::size_t k) {
    const analysis::NextGame& next = analysis.nextGames[k];
    page.Raw("[").Number(next.round).Raw(",").Number(next.game).Raw(",").Number(next.teams[0]).Raw(",");
    page.Number(next.teams[1]).Raw("]");
  });
  page.Raw(",\n\"number\":");
  JsonList(page, players.size(), [&](std::size_t i) { page.Number(players[i].number); });
  page.Raw(",\n\"status\":\"");
  std::string statuses;
  for (const analysis::PlayerResult& player : players)
    statuses += StatusCharacter(player.status);
  page.Raw(statuses).Raw("\"");
  // Keyed by the player's place in the lists above.
  const auto keyed = [&](std::string_view name, auto has, auto value) {
    page.Raw(",\n\"").Raw(name).Raw("\":{");
    bool first = true;
    for (std::size_t i = 0; i < players.size(); ++i) {
      if (!has(players[i]))
        continue;
      page.Raw(first ? "\"" : ",\"").Number(static_cast<std::int64_t>(i)).Raw("\":");
      first = false;
      value(players[i]);
    }
    page.Raw("}");
  };
  const IfWinsRows rows(analysis);
  const std::size_t games = analysis.nextGames.size();
  const auto hasRow = [&](const analysis::PlayerResult& p) {
    return p.chance && *p.chance > 0 && rows.Row(p.number) != nullptr;
  };
  // The chance now, then the chance if either team of each next game wins it, in percent.
  keyed("rooting", hasRow, [&](const analysis::PlayerResult& p) {
    const analysis::IfWin* row = rows.Row(p.number);
    page.Raw("[");
    RootingFigure(page, *p.chance);
    for (std::size_t k = 0; k < games * 2; ++k)
      RootingFigure(page.Raw(","), row[k].chance);
    page.Raw("]");
  });
  if (simulated) {
    keyed("rootingMargin", hasRow, [&](const analysis::PlayerResult& p) {
      const analysis::IfWin* row = rows.Row(p.number);
      page.Raw("[").Decimal(p.margin * kPercent, kMarginDecimals);
      for (std::size_t k = 0; k < games * 2; ++k)
        page.Raw(",").Decimal(row[k].margin * kPercent, kMarginDecimals);
      page.Raw("]");
    });
  }
  // The winner of every game in the winning outcome, one character a team; then the games every winning
  // outcome shares, as game indices.
  keyed(
      "path", [&](const analysis::PlayerResult& p) { return PathOf(analysis, p.number) != nullptr; },
      [&](const analysis::PlayerResult& p) {
        const analysis::Path* path = PathOf(analysis, p.number);
        std::string winners;
        for (const std::uint8_t winner : path->winners)
          winners += PickCharacter(winner);
        page.Raw("[\"").Raw(winners).Raw("\",[");
        const std::vector<NeededResult> needs = Needs(pool, analysis, p.number);
        JsonItems(page, needs.size(),
                  [&](std::size_t k) { page.Number(pool::GameIndex(needs[k].round, needs[k].game)); });
        page.Raw("]]");
      });
  // The few rivals found ahead of the players shown, by number.
  std::map<std::uint32_t, const analysis::PlayerResult*> byNumber;
  for (const analysis::PlayerResult& player : players) {
    if (const std::uint32_t by = AheadOf(analysis, player.number).by; by > 0)
      byNumber[by] = nullptr;
  }
  for (const analysis::PlayerResult& player : analysis.standings) {
    if (const auto rival = byNumber.find(player.number); rival != byNumber.end())
      rival->second = &player;
  }
  // The rival ahead in every outcome: number, name, their lead in the decided games, and the most the
  // games where their picks differ are worth.
  keyed(
      "ahead", [&](const analysis::PlayerResult& p) { return AheadOf(analysis, p.number).by > 0; },
      [&](const analysis::PlayerResult& p) {
        const analysis::Ahead ahead = AheadOf(analysis, p.number);
        const analysis::PlayerResult* rival = byNumber.at(ahead.by);
        const analysis::PlayerName name = analysis::ParsePlayerName(pool::NameLine(pool, ahead.by - 1));
        page.Raw("[").Number(ahead.by).Raw(",").Json(console::ScreenText(name.name)).Raw(",");
        page.Number(DecidedPoints(pool, *rival) - DecidedPoints(pool, p)).Raw(",").Number(ahead.worth);
        page.Raw("]");
      });
  page.Raw("}\n</script>\n");
}

}  // namespace pages
