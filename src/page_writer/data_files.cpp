// pool.json and standings.csv: what the page shows, for scripts and for spreadsheets. Every player of the
// standings is in both, also beyond the players the page lists.
#include <algorithm>
#include <string>

#include "console/shown_text.h"
#include "page_writer/html_text.h"
#include "page_writer/page_parts.h"
#include "page_writer/pages.h"

namespace pages {

namespace {

// JSON for scripts holds the texts exactly as read; the CSV for people shows them as the screen does.
void JsonTeam(PageText& json, const pool::Pool& pool, int team) {
  json.Raw(JsonLatin1String(pool.teams[team]));
}

// What each next game does to a player's chance, for a player whose chance is above 0.
// rowStarts[i]: the number of the first row of piece i of the analysis's ifWins.
void JsonIfWins(PageText& json, const pool::Pool& pool, const analysis::Analysis& analysis,
                const std::vector<std::size_t>& rowStarts, const analysis::PlayerResult& player) {
  const auto& players = analysis.ifWinsPlayers;
  const auto found = std::lower_bound(players.begin(), players.end(), player.number - 1);
  if (!player.chance || *player.chance <= 0 || found == players.end() || *found != player.number - 1)
    return;
  const auto row = static_cast<std::size_t>(found - players.begin());
  const auto piece = static_cast<std::size_t>(std::upper_bound(rowStarts.begin(), rowStarts.end(), row) -
                                              rowStarts.begin()) -
                     1;
  const std::size_t games = analysis.nextGames.size();
  const analysis::IfWin* values = analysis.ifWins[piece].data() + (row - rowStarts[piece]) * games * 2;
  json.Raw(",\"ifWins\":");
  JsonList(json, games, [&](std::size_t k) {
    const analysis::NextGame& next = analysis.nextGames[k];
    json.Raw("{\"round\":").Number(next.round).Raw(",\"game\":").Number(next.game).Raw(",\"teams\":");
    JsonList(json, 2, [&](std::size_t side) { JsonTeam(json, pool, next.teams[side]); });
    json.Raw(",\"chance\":");
    JsonList(json, 2, [&](std::size_t side) { json.FullPrecision(values[k * 2 + side].chance); });
    json.Raw(",\"margin\":");
    JsonList(json, 2, [&](std::size_t side) { json.FullPrecision(values[k * 2 + side].margin); });
    json.Raw("}");
  });
}

void JsonPlayer(PageText& json, const pool::Pool& pool, const analysis::Analysis& analysis,
                const std::vector<std::size_t>& rowStarts, const analysis::PlayerResult& player) {
  const std::string_view nameLine = pool::NameLine(pool, player.number - 1);
  const analysis::PlayerName parsed = analysis::ParsePlayerName(nameLine);
  json.Raw("{\"number\":").Number(player.number).Raw(",\"nameLine\":").Raw(JsonLatin1String(nameLine));
  json.Raw(",\"name\":").Raw(JsonLatin1String(parsed.name)).Raw(",\"guess\":");
  if (parsed.guess)
    json.Number(*parsed.guess);
  else
    json.Raw("null");
  json.Raw(",\"rank\":").Number(player.rank).Raw(",\"points\":");
  JsonList(json, pool::kRounds, [&](std::size_t round) { json.Number(player.points[round]); });
  json.Raw(",\"total\":").Number(player.total).Raw(",\"correct\":").Number(player.correct);
  json.Raw(",\"maxPossible\":").Number(player.maxPossible).Raw(",\"status\":");
  json.Json(analysis::StatusText(player.status)).Raw(",\"chance\":");
  if (player.chance)
    json.FullPrecision(*player.chance);
  else
    json.Raw("null");
  json.Raw(",\"margin\":").FullPrecision(player.margin).Raw(",\"winsIf\":");
  if (player.winsIf) {
    json.Raw("{\"champion\":");
    JsonTeam(json, pool, player.winsIf->champion);
    json.Raw(",\"runnerUp\":");
    JsonTeam(json, pool, player.winsIf->runnerUp);
    json.Raw("}");
  } else {
    json.Raw("null");
  }
  JsonIfWins(json, pool, analysis, rowStarts, player);
  json.Raw(",\"needs\":");
  const std::vector<NeededResult> needs = Needs(pool, analysis, player.number);
  JsonList(json, needs.size(), [&](std::size_t k) {
    json.Raw("{\"round\":").Number(needs[k].round).Raw(",\"game\":").Number(needs[k].game);
    json.Raw(",\"team\":");
    JsonTeam(json, pool, needs[k].team);
    json.Raw("}");
  });
  json.Raw(",\"eliminatedBy\":");
  const analysis::Ahead ahead = AheadOf(analysis, player.number);
  if (ahead.by > 0)
    json.Number(ahead.by);
  else
    json.Raw("null");
  json.Raw("}");
}

}  // namespace

void WritePoolJson(std::ostream& out, const pool::Pool& pool, const analysis::Analysis& analysis,
                   const PageOptions& options) {
  PageText json(out);
  json.Raw("{\"title\":").Json(CommandLineText(options.title)).Raw(",\"lastRound\":").Number(pool.lastRound);
  if (!options.whatIf.empty())
    json.Raw(",\"whatIf\":").Json(options.whatIf);
  json.Raw(",\"gamesDecided\":").Number(GamesDecided(pool.lastRound)).Raw(",\"weights\":");
  JsonList(json, pool::kRounds, [&](std::size_t round) { json.Number(pool.weights[round]); });
  json.Raw(",\n\"teams\":");
  JsonList(json, pool::kTeams, [&](std::size_t team) { JsonTeam(json, pool, static_cast<int>(team)); });
  json.Raw(",\n\"winners\":");
  JsonList(json, static_cast<std::size_t>(pool.lastRound), [&](std::size_t round) {
    JsonList(json, pool.winners[round].size(),
             [&](std::size_t game) { JsonTeam(json, pool, pool.winners[round][game]); });
  });
  json.Raw(",\n\"analysis\":{\"method\":")
      .Json(analysis::MethodText(analysis.method))
      .Raw(",\"simulations\":");
  json.Number(static_cast<std::int64_t>(analysis.simulations));
  if (analysis.outcomes > 0)
    json.Raw(",\"outcomes\":").Number(static_cast<std::int64_t>(analysis.outcomes));
  json.Raw("},\n\"players\":");
  std::vector<std::size_t> rowStarts;
  std::size_t rows = 0;
  for (const std::vector<analysis::IfWin>& piece : analysis.ifWins) {
    rowStarts.push_back(rows);
    rows += analysis.nextGames.empty() ? 0 : piece.size() / (analysis.nextGames.size() * 2);
  }
  JsonList(json, analysis.standings.size(), [&](std::size_t i) {
    json.Raw("\n");
    JsonPlayer(json, pool, analysis, rowStarts, analysis.standings[i]);
  });
  json.Raw(",\n\"popularity\":");
  JsonList(json, pool::kTeams, [&](std::size_t team) {
    json.Raw("\n{\"team\":");
    JsonTeam(json, pool, static_cast<int>(team));
    json.Raw(",\"picks\":");
    JsonList(json, pool::kRounds, [&](std::size_t round) {
      json.Number(team < analysis.popularity.size() ? analysis.popularity[team][round] : 0);
    });
    json.Raw("}");
  });
  json.Raw("}\n");
}

void WriteStandingsCsv(std::ostream& out, const pool::Pool& pool, const analysis::Analysis& analysis) {
  constexpr std::string_view kLineEnd = "\r\n";
  PageText csv(out);
  csv.Raw(
      "rank,number,name,guess,round1,round2,round3,round4,round5,round6,total,correct,max_possible,status,"
      "chance");
  csv.Raw(kLineEnd);
  for (const analysis::PlayerResult& player : analysis.standings) {
    const analysis::PlayerName parsed = analysis::ParsePlayerName(pool::NameLine(pool, player.number - 1));
    csv.Number(player.rank)
        .Raw(",")
        .Number(player.number)
        .Raw(",")
        .Csv(console::ScreenText(parsed.name))
        .Raw(",");
    if (parsed.guess)
      csv.Number(*parsed.guess);
    for (const std::int32_t points : player.points)
      csv.Raw(",").Number(points);
    csv.Raw(",").Number(player.total).Raw(",").Number(player.correct).Raw(",").Number(player.maxPossible);
    csv.Raw(",").Raw(analysis::StatusText(player.status)).Raw(",");
    if (player.chance)
      csv.FullPrecision(*player.chance);
    csv.Raw(kLineEnd);
  }
}

}  // namespace pages
