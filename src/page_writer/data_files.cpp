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

// The byte-order mark that tells a spreadsheet that the CSV is UTF-8.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The chances, the places and the expected winnings in the CSV, in significant digits: what a spreadsheet
// shows, without a double's noise.
constexpr int kCsvDigits = 6;

// A name as the CSV holds it: one that starts like a formula gets a leading single quote, so that a
// spreadsheet shows it as text instead of running it.
std::string SpreadsheetText(std::string name) {
  // The empty test comes first because front() on an empty string is undefined. Only the first
  // character decides: "-Ann" becomes "'-Ann", while "Ann-Lee" stays as it is.
  if (!name.empty() && std::string_view("=+-@").find(name.front()) != std::string_view::npos)
    name.insert(0, 1, '\'');
  return name;
}

// The number of a pick in pool.json: the team it names from 1, 0 for a pick that names no team.
int PickNumber(std::uint8_t pick) {
  // A pick is a team index from 0, so team 0 becomes 1; a value of pool::kTeams or above names no
  // team and gives 0.
  return pick < pool::kTeams ? pick + 1 : 0;
}

// JSON for scripts holds the texts exactly as read; the CSV for people shows them as the screen does.
void JsonTeam(PageText& json, const pool::Pool& pool, int team) {
  // Written raw, without quotes added here, so JsonLatin1String has to deliver the complete string
  // literal.
  json.Raw(JsonLatin1String(pool.teams[team]));
}

// What each next game does to a player's chance, for a player whose chance is above 0.
// rowStarts[i]: the number of the first row of piece i of the analysis's ifWins.
void JsonIfWins(PageText& json, const pool::Pool& pool, const analysis::Analysis& analysis,
                const std::vector<std::size_t>& rowStarts, const analysis::PlayerResult& player) {
  const auto& players = analysis.ifWinsPlayers;
  // Player numbers count from 1 and ifWinsPlayers holds indexes from 0, hence the minus 1. The
  // binary search needs ifWinsPlayers in ascending order.
  const auto found = std::lower_bound(players.begin(), players.end(), player.number - 1);
  // lower_bound also stops at the next larger player, so the value found is compared too. A player
  // without a row gets no "ifWins" key at all, not a null.
  if (!player.chance || *player.chance <= 0 || found == players.end() || *found != player.number - 1)
    return;
  // The position in ifWinsPlayers is the player's row number, counted on through all the pieces.
  const auto row = static_cast<std::size_t>(found - players.begin());
  // upper_bound finds the first piece that starts after the row; the one before it holds the row.
  // With starts 0, 100 and 200, row 99 gives piece 0 and row 100 gives piece 1. An empty piece
  // shares its start with the piece after it and is passed over.
  const auto piece = static_cast<std::size_t>(std::upper_bound(rowStarts.begin(), rowStarts.end(), row) -
                                              rowStarts.begin()) -
                     1;
  const std::size_t games = analysis.nextGames.size();
  // A row holds two values for each next game, one for either side winning. With 4 next games, the
  // row at position 3 of its piece starts at value 24, and game k = 2, side 1 is 5 values further
  // on.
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

// The player's chance of each of the first places with their margins, and the expected winnings and net.
void JsonPlaces(PageText& json, const analysis::Analysis& analysis, const PageOptions& options,
                const analysis::PlayerResult& player) {
  const auto places = PlaceChances(analysis, player);
  // An absent number is written as null, so these keys are present for every player and a script
  // can read them without a test.
  const auto optional = [&](const std::optional<double>& number) {
    if (number)
      json.FullPrecision(*number);
    else
      json.Raw("null");
  };
  json.Raw(",\"places\":");
  if (places)
    JsonList(json, places->size(), [&](std::size_t place) { json.FullPrecision((*places)[place].chance); });
  else
    json.Raw("null");
  json.Raw(",\"placeMargins\":");
  if (places)
    JsonList(json, places->size(), [&](std::size_t place) { json.FullPrecision((*places)[place].margin); });
  else
    json.Raw("null");
  // Each figure depends on the one before: no place chances means no winnings, and no winnings or
  // no entry fee means no net. ExpectedWinnings can itself come back without a value.
  std::optional<double> winnings;
  std::optional<double> net;
  if (places)
    winnings = ExpectedWinnings(*places, options.payouts);
  if (winnings && options.entryFee)
    net = *winnings - *options.entryFee;
  json.Raw(",\"expectedWinnings\":");
  optional(winnings);
  json.Raw(",\"expectedNet\":");
  optional(net);
}

// Writes one player's object piece by piece. Each key brings the comma before it, which is why
// JsonIfWins and the fingerprint can leave their keys out without breaking the JSON.
void JsonPlayer(PageText& json, const pool::Pool& pool, const analysis::Analysis& analysis,
                const PageOptions& options, const std::vector<std::size_t>& rowStarts,
                const analysis::PlayerResult& player) {
  const std::string_view nameLine = pool::NameLine(pool, player.number - 1);
  // Both the name line as read and the parts parsed from it are written, so a script can do its
  // own parsing.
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
  json.Raw(",\"picks\":");
  // The picks are indexed by game first and then by player, so this gathers one player's column
  // across all games. The list keeps a 0 for a pick without a team, so positions stay in step with
  // the games.
  JsonList(json, pool::kGames,
           [&](std::size_t game) { json.Number(PickNumber(pool.picks[game][player.number - 1])); });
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
  // A count of 0 is written as null, so a number here means that at least one is ahead.
  if (ahead.by > 0)
    json.Number(ahead.by);
  else
    json.Raw("null");
  JsonPlaces(json, analysis, options, player);
  const std::string fingerprint = FingerprintHex(options, player.number);
  if (!fingerprint.empty())
    json.Raw(",\"fingerprint\":").Json(fingerprint);
  json.Raw("}");
}

}  // namespace

// Writes the object in one pass, straight to the stream, with line breaks between sections and
// before each player. Texts from the pool go through JsonLatin1String, while the title and the
// other option texts go through Json, because their encodings differ.
void WritePoolJson(std::ostream& out, const pool::Pool& pool, const analysis::Analysis& analysis,
                   const PageOptions& options) {
  PageText json(out);
  json.Raw("{\"title\":").Json(CommandLineText(options.title)).Raw(",\"date\":").Json(options.isoDate);
  json.Raw(",\"lastRound\":").Number(pool.lastRound);
  if (!options.whatIf.empty())
    json.Raw(",\"whatIf\":").Json(options.whatIf);
  json.Raw(",\"gamesDecided\":").Number(pool::GamesDecided(pool)).Raw(",\"weights\":");
  JsonList(json, pool::kRounds, [&](std::size_t round) { json.Number(pool.weights[round]); });
  json.Raw(",\n\"teams\":");
  JsonList(json, pool::kTeams, [&](std::size_t team) { JsonTeam(json, pool, static_cast<int>(team)); });
  json.Raw(",\n\"winners\":");
  // One list for each round that is in; with lastRound 0 the result is an empty list.
  JsonList(json, static_cast<std::size_t>(pool.lastRound), [&](std::size_t round) {
    JsonList(json, pool.winners[round].size(),
             [&](std::size_t game) { JsonTeam(json, pool, pool.winners[round][game]); });
  });
  if (!pool.played.empty()) {
    json.Raw(",\n\"played\":");
    JsonList(json, pool.played.size(), [&](std::size_t game) {
      // The marker is tested before the value is used as a team index. The null keeps later games
      // at their own positions in the list.
      if (pool.played[game] == pool::kNotPlayed)
        json.Raw("null");
      else
        JsonTeam(json, pool, pool.played[game]);
    });
  }
  json.Raw(",\n\"analysis\":{\"method\":")
      .Json(analysis::MethodText(analysis.method))
      .Raw(",\"simulations\":");
  json.Number(static_cast<std::int64_t>(analysis.simulations));
  if (analysis.outcomes > 0)
    json.Raw(",\"outcomes\":").Number(static_cast<std::int64_t>(analysis.outcomes));
  if (analysis.placeSimulations > 0)
    json.Raw(",\"placeSimulations\":").Number(static_cast<std::int64_t>(analysis.placeSimulations));
  json.Raw(",\"model\":").Json(options.ratings ? "ratings" : "coin").Raw(",\"ratings\":");
  if (options.ratings)
    JsonList(json, pool::kTeams,
             [&](std::size_t team) { json.FullPrecision(options.ratings->rating[team]); });
  else
    json.Raw("null");
  json.Raw("},\n\"seal\":");
  SealJson(json, options);
  json.Raw(",\n\"players\":");
  // The start row of each piece is worked out once here, as every player's lookup in JsonIfWins
  // needs it.
  std::vector<std::size_t> rowStarts;
  std::size_t rows = 0;
  for (const std::vector<analysis::IfWin>& piece : analysis.ifWins) {
    rowStarts.push_back(rows);
    // A row takes two values for each next game: with 8 next games, a piece of 1600 values holds
    // 100 rows. The test for no next games avoids a division by zero.
    rows += analysis.nextGames.empty() ? 0 : piece.size() / (analysis.nextGames.size() * 2);
  }
  JsonList(json, analysis.standings.size(), [&](std::size_t i) {
    json.Raw("\n");
    JsonPlayer(json, pool, analysis, options, rowStarts, analysis.standings[i]);
  });
  json.Raw(",\n\"popularity\":");
  JsonList(json, pool::kTeams, [&](std::size_t team) {
    json.Raw("\n{\"team\":");
    JsonTeam(json, pool, static_cast<int>(team));
    json.Raw(",\"picks\":");
    JsonList(json, pool::kRounds, [&](std::size_t round) {
      // A team beyond the end of the popularity table counts as picked 0 times, so all teams are
      // listed even when the table is empty.
      json.Number(team < analysis.popularity.size() ? analysis.popularity[team][round] : 0);
    });
    json.Raw("}");
  });
  json.Raw("}\n");
}

void WriteStandingsCsv(std::ostream& out, const pool::Pool& pool, const analysis::Analysis& analysis,
                       const PageOptions& options) {
  constexpr std::string_view kLineEnd = "\r\n";
  PageText csv(out);
  // The mark has to be the first bytes of the file, before the header row.
  csv.Raw(kByteOrderMark);
  // The six round columns are spelled out here, while the rows below write one field for each
  // entry of player.points; the two have to agree in number.
  csv.Raw(
      "rank,number,name,guess,round1,round2,round3,round4,round5,round6,total,correct,max_possible,status,"
      "chance");
  // The header and the rows both run to analysis.places, which keeps the columns in line.
  for (int place = 1; place <= analysis.places; ++place)
    csv.Raw(",place").Number(place);
  csv.Raw(",expected_winnings");
  csv.Raw(kLineEnd);
  for (const analysis::PlayerResult& player : analysis.standings) {
    const analysis::PlayerName parsed = analysis::ParsePlayerName(pool::NameLine(pool, player.number - 1));
    // ScreenText runs first, so the test for a formula sees the text as it will stand in the cell;
    // Csv comes last.
    csv.Number(player.rank)
        .Raw(",")
        .Number(player.number)
        .Raw(",")
        .Csv(SpreadsheetText(console::ScreenText(parsed.name)))
        .Raw(",");
    // The comma before this field is already written, so a missing guess leaves an empty cell.
    if (parsed.guess)
      csv.Number(*parsed.guess);
    for (const std::int32_t points : player.points)
      csv.Raw(",").Number(points);
    csv.Raw(",").Number(player.total).Raw(",").Number(player.correct).Raw(",").Number(player.maxPossible);
    csv.Raw(",").Raw(analysis::StatusText(player.status)).Raw(",");
    if (player.chance)
      csv.Significant(*player.chance, kCsvDigits);
    const auto places = PlaceChances(analysis, player);
    // The commas are written even when the player has no place chances; otherwise the expected
    // winnings would slide into the column of place 1.
    for (int place = 0; place < analysis.places; ++place) {
      csv.Raw(",");
      if (places)
        csv.Significant((*places)[place].chance, kCsvDigits);
    }
    csv.Raw(",");
    if (const std::optional<double> winnings =
            places ? ExpectedWinnings(*places, options.payouts) : std::nullopt)
      csv.Significant(*winnings, kCsvDigits);
    csv.Raw(kLineEnd);
  }
}

}  // namespace pages
