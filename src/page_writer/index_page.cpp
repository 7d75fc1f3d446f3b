// index.html: the whole pool on one self-contained page. The standings (their first rows), the results
// bracket and the charts stand in the HTML; the page's script adds the further rows, the search and each
// player's bracket from the data block at the end of the page.
#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/shown_text.h"
#include "page_assets.h"
#include "page_writer/html_text.h"
#include "page_writer/page_parts.h"
#include "page_writer/pages.h"

namespace pages {

namespace {

constexpr std::size_t kMostLeadersNamed = 5;
// Limits both the bar chart in Chances and the line chart in Progress. The text in Progress spells
// out five and ten, so it has to change with this and kClearlyChartedPlayers.
constexpr std::size_t kChartedPlayers = 10;
// The leaders whose points the chart draws at once; the others of the charted on demand.
constexpr std::size_t kClearlyChartedPlayers = 5;
constexpr std::size_t kChartedChampions = 10;
constexpr double kPercent = 100;
// A chance below this many percent, yet above 0, is shown as below it.
constexpr double kSmallestShownPercent = 0.1;

// Everything one player's row and data need.
struct ShownPlayer {
  std::string name;
  std::optional<std::int64_t> guess;
};

// Splits the player's line of the picks file into the name and the optional guess. Player numbers
// start at 1 and NameLine counts from 0.
ShownPlayer ShowPlayer(const pool::Pool& pool, const analysis::PlayerResult& player) {
  const analysis::PlayerName parsed = analysis::ParsePlayerName(pool::NameLine(pool, player.number - 1));
  return {console::ScreenText(parsed.name), parsed.guess};
}

// The chance as the page shows it, in percent ("12.5", or "< 0.1" for one below that above 0, and for a
// player who can still win whom no simulation put first); none when it was not computed.
std::optional<std::string> ChanceText(const analysis::PlayerResult& player) {
  if (!player.chance)
    return std::nullopt;
  const double percent = *player.chance * kPercent;
  // A chance of 0.0004 is 0.04 percent and reads "< 0.1"; 0.125 reads "12.5". The status test
  // catches a player who can still win but has a chance of exactly 0, which a plain zero would
  // show like an eliminated one.
  if ((percent > 0 || player.status == analysis::Status::kCanStillWin) && percent < kSmallestShownPercent)
    return std::string("< ").append(DecimalText(kSmallestShownPercent, 1));
  return DecimalText(percent, 1);
}

// The margin in percent, "< 0.1" for a smaller one; empty when the chance is exact.
std::string MarginText(const analysis::PlayerResult& player) {
  if (player.margin <= 0)
    return {};
  // A margin of 0.0005 is 0.05 percent; at one decimal its size would be lost in rounding, so the
  // bound is shown instead.
  if (player.margin * kPercent < kSmallestShownPercent)
    return std::string("< ").append(DecimalText(kSmallestShownPercent, 1));
  return DecimalText(player.margin * kPercent, 1);
}

// Writes a dash when the chance was not computed, else the percentage and, for a chance with a
// margin, the margin behind a plus-minus sign. The texts can begin with a less-than sign, so they
// go through Html and not Raw.
void ChanceFigure(PageText& page, const analysis::PlayerResult& player) {
  const std::optional<std::string> chance = ChanceText(player);
  if (!chance) {
    page.Raw("&#8212;");
    return;
  }
  page.Html(*chance).Raw(" %");
  const std::string margin = MarginText(player);
  if (!margin.empty())
    page.Raw("<small> &#177; ").Html(margin).Raw("</small>");
}

void Head(PageText& page, const std::string& title) {
  page.Raw("<!DOCTYPE html>\n<html lang=\"en\" class=\"no-js\">\n<head>\n<meta charset=\"utf-8\">\n");
  page.Raw("<meta http-equiv=\"Content-Security-Policy\" content=\"");
  // A policy in a meta element governs what follows it, so it comes before the styles. It has to
  // list the digest of each of the three scripts and three styles the page embeds; an asset added
  // to the page without its digest here would be blocked by the browser. The last argument admits
  // blob workers.
  page.Raw(ContentSecurityPolicy(
               {assets::kIndexJsSha256, assets::kPlayerNeedsJsSha256, assets::kWhatifJsSha256},
               {assets::kIndexCssSha256, assets::kPlayerNeedsCssSha256, assets::kWhatifCssSha256}, true))
      .Raw("\">\n");
  page.Raw("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>");
  // Each stylesheet has an element of its own because a digest covers the full content of one
  // element. Nothing may be written between the tags and the asset, not even a line break, or the
  // digest no longer matches.
  page.Html(title).Raw("</title>\n<style>").Raw(assets::kIndexCss).Raw("</style>\n<style>");
  page.Raw(assets::kPlayerNeedsCss).Raw("</style>\n<style>").Raw(assets::kWhatifCss);
  page.Raw("</style>\n</head>\n<body>\n");
}

void Summary(PageText& page, const pool::Pool& pool, const analysis::Analysis& analysis,
             const PageOptions& options, const std::string& title) {
  page.Raw("<header id=\"summary\">\n<h1>").Html(title).Raw("</h1>\n<p class=\"stage\">");
  page.Raw(StageText(pool)).Raw("</p>\n<dl class=\"facts\">\n<div><dt>Games decided</dt><dd>");
  page.Number(pool::GamesDecided(pool)).Raw(" of ").Number(pool::kGames);
  page.Raw("</dd></div>\n<div><dt>Players</dt><dd>")
      .Number(static_cast<std::int64_t>(analysis.standings.size()));
  // Before the first game every player ranks first, and none leads.
  const std::size_t leaders = pool::GamesDecided(pool) > 0 ? LeaderCount(analysis) : 0;
  // From here on leaders is 0 either because no game is decided or because there are no players;
  // the next test tells the two apart by the standings.
  page.Raw("</dd></div>\n<div><dt>").Raw(leaders > 1 ? "Leaders" : "Leader").Raw("</dt><dd>");
  if (leaders == 0)
    page.Raw(analysis.standings.empty() ? "none yet" : "No game decided yet");
  // Names at most kMostLeadersNamed. Three leaders read "A, B and C". With seven, i + 1 never
  // reaches 7, so the five names are joined by commas and the text after the loop adds "and 2
  // more".
  for (std::size_t i = 0; i < std::min(leaders, kMostLeadersNamed); ++i) {
    const analysis::PlayerResult& leader = analysis.standings[i];
    if (i > 0)
      page.Raw(i + 1 == leaders ? " and " : ", ");
    page.Raw("<a href=\"#player=").Number(leader.number).Raw("\">").Html(ShowPlayer(pool, leader).name);
    page.Raw("</a>");
  }
  if (leaders > kMostLeadersNamed)
    page.Raw(" and ").Number(static_cast<std::int64_t>(leaders - kMostLeadersNamed)).Raw(" more");
  // The first row's total is given once for all the leaders; leaders above 0 also guarantees that
  // the row exists.
  if (leaders > 0)
    page.Raw(" (").Number(analysis.standings[0].total).Raw(" points)");
  page.Raw("</dd></div>\n<div><dt>Date</dt><dd>").Html(options.date).Raw("</dd></div>\n</dl>\n");
  SealSummary(page, pool, options);
  page.Raw("</header>\n");
}

// The links have to match the ids of the sections written later. This also opens the main element,
// which WriteIndexPage closes after Progress, so the sections belong between the two.
void Navigation(PageText& page) {
  page.Raw(
      "<nav><a href=\"#players\">Standings</a> <a href=\"#statuses\">Status</a> <a "
      "href=\"#chances\">Chance</a> "
      "<a href=\"#results\">Results</a> <a href=\"#brackets\">Brackets</a> <a href=\"#picks\">Picks</a> "
      "<a href=\"#progress\">Progress</a></nav>\n<main>\n");
}

// Why an eliminated player whose maximum possible is above the leader's total is out: the rival who stays
// ahead in every outcome, or that no outcome puts the player first; none for the other players.
std::optional<std::string> OutReason(const pool::Pool& pool, const analysis::Analysis& analysis,
                                     const analysis::PlayerResult& player) {
  // The front of the standings is the highest total. A player whose maximum does not exceed it
  // gets no reason, since the figures in the row already tell why.
  if (player.status != analysis::Status::kEliminated || analysis.standings.empty() ||
      player.maxPossible <= analysis.standings.front().total)
    return std::nullopt;
  // The search needs the pairs sorted by their first entry. In a pair, entry 0 is the eliminated
  // player and entry 1 the rival, both counted from 0, hence number - 1 here and no subtraction
  // for the rival's name.
  const auto& pairs = analysis.staysAhead;
  const auto found = std::lower_bound(
      pairs.begin(), pairs.end(), player.number - 1,
      [](const std::array<std::uint32_t, 2>& pair, std::uint32_t number) { return pair[0] < number; });
  // No pair for this player means that no single rival is ahead in all outcomes; the player is out
  // because different rivals win in different ones.
  if (found == pairs.end() || (*found)[0] != player.number - 1)
    return std::string("no outcome puts this player first");
  const analysis::PlayerName rival = analysis::ParsePlayerName(pool::NameLine(pool, (*found)[1]));
  return console::ScreenText(rival.name) + " stays ahead in every outcome";
}

// The champion and runner-up of the outcome index teams unchecked, so both have to be real team
// indexes.
void WinsIf(PageText& page, const std::array<std::string, pool::kTeams>& teams,
            const analysis::WinningOutcome& outcome) {
  page.Raw("<small>wins if ").Html(teams[outcome.champion]).Raw(" beats ").Html(teams[outcome.runnerUp]);
  page.Raw(" in the final</small>");
}

// Writes one row whose cells must keep the order of the headings in Standings: rank, player,
// guess, the rounds, total, correct, maximum, status, chance. Cells and the row's last cell are
// left without end tags, which HTML allows and which keeps a long table small.
void StandingsRow(PageText& page, const pool::Pool& pool, const analysis::Analysis& analysis,
                  const std::array<std::string, pool::kTeams>& teams, const analysis::PlayerResult& player) {
  const ShownPlayer shown = ShowPlayer(pool, player);
  page.Raw("<tr data-number=\"").Number(player.number).Raw("\"><td>").Number(player.rank);
  page.Raw("<td><a href=\"#player=").Number(player.number).Raw("\">").Html(shown.name).Raw("</a><td>");
  // The guess cell is already open at this point, so a player without a guess gets an empty cell
  // and the later columns stay in line.
  if (shown.guess)
    page.Number(*shown.guess);
  // One cell for each entry of points, while the heading has one column for each of kRounds
  // rounds; the two counts have to agree.
  for (const std::int32_t points : player.points)
    page.Raw("<td>").Number(points);
  page.Raw("<td>").Number(player.total).Raw("<td>").Number(player.correct).Raw("<td>");
  // The status letter serves as the cell's class, the same letters that mark the terms in
  // Statuses. The tag stays open so that the reason, if there is one, can still be added as its
  // title.
  page.Number(player.maxPossible)
      .Raw("<td class=\"")
      .Raw(std::string(1, StatusCharacter(player.status)))
      .Raw("\"");
  if (const std::optional<std::string> reason = OutReason(pool, analysis, player))
    page.Raw(" title=\"").Html(*reason).Raw("\"");
  page.Raw(">");
  page.Raw(analysis::StatusText(player.status));
  if (player.status == analysis::Status::kCanStillWin && player.winsIf)
    WinsIf(page, teams, *player.winsIf);
  page.Raw("<td>");
  ChanceFigure(page, player);
  page.Raw("</tr>\n");
}

void Standings(PageText& page, const pool::Pool& pool, const analysis::Analysis& analysis,
               const std::array<std::string, pool::kTeams>& teams, const PageOptions& options) {
  const std::size_t players = analysis.standings.size();
  // Two limits apply. The page knows the first kMostPlayersShown players through its data block,
  // and of those the first kRowsInHtml also stand as rows in the HTML. The notes below the table
  // report each limit when it cuts something off.
  const std::size_t shown = std::min(players, kMostPlayersShown);
  page.Raw("<section id=\"players\">\n<h2>Standings</h2>\n");
  page.Raw("<p class=\"order\">Highest total first");
  // The tiebreak by guess is mentioned only once the final's total is known; until then equal
  // totals are said to follow the order of the picks file.
  if (options.finalTotal)
    page.Raw("; equal totals by how close the guess is to the final's total of ").Number(*options.finalTotal);
  page.Raw(
      "; then in the order of the picks file. <span class=\"screen-only\">Click a name to see that player's "
      "bracket.</span></p>\n");
  page.Raw(
      "<div class=\"tools needs-js\"><label for=\"search\">Find a player</label> "
      "<input id=\"search\" type=\"search\" autocomplete=\"off\" placeholder=\"name\"> "
      "<span id=\"pager\"></span></div>\n");
  page.Raw(
      "<div class=\"wide\"><table id=\"standings\">\n<thead><tr><th>Rank</th><th>Player</th><th>Guess</th>");
  for (int round = 1; round <= pool::kRounds; ++round)
    page.Raw("<th>R").Number(round).Raw("</th>");
  page.Raw(
      "<th>Total</th><th>Correct</th><th>Max "
      "possible</th><th>Status</th><th>Chance</th></tr></thead>\n<tbody>\n");
  // The limit is taken from shown, not from players, so the HTML never holds a row that the data
  // block lacks.
  for (std::size_t i = 0; i < std::min(shown, kRowsInHtml); ++i)
    StandingsRow(page, pool, analysis, teams, analysis.standings[i]);
  page.Raw("</tbody>\n</table></div>\n");
  if (players == 0)
    page.Raw("<p>No players yet.</p>\n");
  // This note is for readers without JavaScript, who see the HTML rows alone. It counts up to
  // shown, since the script adds no one beyond that.
  if (shown > kRowsInHtml) {
    page.Raw("<p class=\"no-js-only\">The first ").Number(kRowsInHtml).Raw(" of ");
    page.Number(static_cast<std::int64_t>(shown))
        .Raw(" players are listed; the page's script shows the rest.</p>\n");
  }
  // These players are missing from the data block too, so the note sends the reader to the other
  // output files.
  if (players > shown) {
    page.Raw("<p class=\"more\">The page lists the first ").Number(static_cast<std::int64_t>(shown));
    page.Raw(" players of the standings; ").Number(static_cast<std::int64_t>(players - shown));
    page.Raw(" more are in pool.json and standings.csv.</p>\n");
  }
  page.Raw("</section>\n");
}

// Fixed text that restates the rules of the analysis in words; a change to how a status, the
// maximum or the correct picks are worked out has to be made here by hand. The class letters are
// those of StatusCharacter.
void Statuses(PageText& page) {
  page.Raw(
      "<section id=\"statuses\">\n<h2>What the status means</h2>\n<dl class=\"terms\">\n"
      "<dt class=\"w\">can still win</dt><dd>Some outcome of the games still to be played gives the player a "
      "total at least as high as every other player's (the tiebreak plays no part here). The standings show "
      "one such outcome: the champion it has and the team that champion beats in the final.</dd>\n"
      "<dt class=\"e\">eliminated</dt><dd>No outcome of the games still to be played does that. Once every "
      "game "
      "is decided, every player not ranked first is eliminated.</dd>\n"
      "<dt class=\"c\">champion</dt><dd>Every game is decided and the player ranks first.</dd>\n"
      "<dt class=\"o\">open</dt><dd>Not proven either way: while many games are undecided, not every outcome "
      "is searched, and a player is shown as able to win only with an outcome found that proves it.</dd>\n"
      "</dl>\n<p><b>Max possible</b> is the highest total still reachable: the points of the decided games "
      "plus the points of every undecided game whose pick is a team that has won every game it has played "
      "and can still reach that game. (An empty pick scores in a round without results, as in the "
      "standings report, but no longer once the round is decided.) <b>Correct</b> counts the picks of "
      "decided games that name the winner.</p>\n</section>\n");
}

// "1st", "2nd", "3rd", "4th" ... for places 1 to 10.
std::string PlaceName(int place) {
  // Places 1 to 3 index their own ending; from 4 on the array has no entry and the first one,
  // "th", is used.
  constexpr std::array<std::string_view, 4> kEndings = {"th", "st", "nd", "rd"};
  return std::to_string(place) +
         std::string(place < static_cast<int>(kEndings.size()) ? kEndings[place] : kEndings[0]);
}

// An amount of money with two decimals.
std::string MoneyText(double amount) {
  constexpr int kCents = 2;
  std::array<char, 64> digits;
  // to_chars ignores the locale, so the decimal separator is a point wherever the program runs.
  const auto end =
      std::to_chars(digits.data(), digits.data() + digits.size(), amount, std::chars_format::fixed, kCents)
          .ptr;
  const std::string text(digits.data(), end);
  // A small loss such as 4.998 - 5 = -0.002 rounds to a zero that keeps its minus sign; it is
  // shown without one.
  return text == "-0.00" ? "0.00" : text;
}

// A chance of a place in percent as the page shows chances, with its margin when it has one.
void PlaceFigure(PageText& page, const analysis::IfWin& place) {
  // Borrows a PlayerResult so that ChanceFigure can format the place like a chance to win. Chance
  // and margin are set; the other fields, the status among them, keep their defaults.
  analysis::PlayerResult shown;
  shown.chance = place.chance;
  shown.margin = place.margin;
  ChanceFigure(page, shown);
}

// Each player's chance of each of the first places and, with payouts, the winnings to expect: the
// players who may reach a place, in standings order, as many as the standings hold in the HTML.
void Places(PageText& page, const pool::Pool& pool, const analysis::Analysis& analysis,
            const PageOptions& options) {
  // The rows are gathered before anything is written, because the heading and table are left out
  // when there are none. The pointers refer to analysis.standings, which does not change
  // meanwhile.
  std::vector<std::pair<const analysis::PlayerResult*, std::vector<analysis::IfWin>>> rows;
  for (const analysis::PlayerResult& player : analysis.standings) {
    if (rows.size() == kRowsInHtml)
      break;
    // A player is left out when there are no place chances or when all of them are 0. Such players
    // do not count toward the limit of rows, so the table can reach further down the standings
    // than the HTML rows do.
    auto places = PlaceChances(analysis, player);
    if (places && std::any_of(places->begin(), places->end(), [](const auto& p) { return p.chance > 0; }))
      rows.emplace_back(&player, std::move(*places));
  }
  if (rows.empty())
    return;
  page.Raw("<h3>Places</h3>\n<p>Each player's chance of each of the first ").Number(analysis.places);
  page.Raw(
      " places: players with equal totals share the places they hold, 1/k of each for k of them (the "
      "tiebreak plays no part until the tournament is over).");
  if (analysis.placeSimulations > 0)
    page.Raw(" The places after the first come from ")
        .Number(static_cast<std::int64_t>(analysis.placeSimulations))
        .Raw(" simulated tournaments, with their margins (95 %).");
  // Payouts are indexed from 0, so the first amount belongs to place 1. The entry fee is mentioned
  // within this block and thus needs payouts to appear at all.
  if (!options.payouts.empty()) {
    page.Raw(" The expected winnings are each place's amount times its chance (paid: ");
    for (std::size_t place = 0; place < options.payouts.size(); ++place)
      page.Raw(place == 0 ? "" : ", ")
          .Raw(PlaceName(static_cast<int>(place) + 1))
          .Raw(" ")
          .Raw(MoneyText(options.payouts[place]));
    page.Raw(")");
    if (options.entryFee)
      page.Raw("; the net is that less the entry fee of ").Raw(MoneyText(*options.entryFee));
    page.Raw(".");
  }
  page.Raw("</p>\n<div class=\"wide\"><table id=\"places\">\n<thead><tr><th>Rank</th><th>Player</th>");
  for (int place = 1; place <= analysis.places; ++place)
    page.Raw("<th>").Raw(PlaceName(place)).Raw("</th>");
  // The headings for winnings depend on payouts being given, while the cells below depend on
  // ExpectedWinnings returning a value. Both conditions have to hold together, or the rows and the
  // heading would differ in width.
  if (!options.payouts.empty())
    page.Raw("<th>Expected winnings</th>");
  if (!options.payouts.empty() && options.entryFee)
    page.Raw("<th>Expected net</th>");
  page.Raw("</tr></thead>\n<tbody>\n");
  for (const auto& [player, places] : rows) {
    page.Raw("<tr><td>")
        .Number(player->rank)
        .Raw("</td><td>")
        .Html(ShowPlayer(pool, *player).name)
        .Raw("</td>");
    for (const analysis::IfWin& place : places) {
      page.Raw("<td>");
      PlaceFigure(page, place);
      page.Raw("</td>");
    }
    // The net is the winnings less the fee and may be negative: expected winnings of 3.50 with a
    // fee of 5 show -1.50.
    if (const std::optional<double> winnings = ExpectedWinnings(places, options.payouts)) {
      page.Raw("<td>").Raw(MoneyText(*winnings)).Raw("</td>");
      if (options.entryFee)
        page.Raw("<td>").Raw(MoneyText(*winnings - *options.entryFee)).Raw("</td>");
    }
    page.Raw("</tr>\n");
  }
  page.Raw("</tbody>\n</table></div>\n");
}

void Chances(PageText& page, const pool::Pool& pool, const analysis::Analysis& analysis,
             const PageOptions& options) {
  page.Raw("<section id=\"chances\">\n<h2>Chance to win</h2>\n<p>");
  // Explains how the chances came about before showing them. Empty standings are tested first, so
  // that a finished tournament without players does not speak of players sharing the pool.
  if (analysis.standings.empty()) {
    page.Raw("No players yet.");
  } else if (pool.lastRound == pool::kRounds) {
    page.Raw("The tournament is over: the players ranked first share the pool evenly.");
  } else {
    // The formula in the second text gives 0.5 for equal ratings, the same as the coin toss. A
    // lead of 100 points gives 1 / (1 + 10 to the power -0.25), about 0.64.
    if (!options.ratings)
      page.Raw(
          "Every undecided game is taken as a coin toss (the pool files hold no seeds or ratings), and a "
          "shared "
          "first place is split evenly. ");
    else
      page.Raw("Every undecided game is weighed by the teams' ")
          .Raw(options.ratings->seeds ? "seeds, each standing for a rating," : "ratings")
          .Raw(
              " shown in the results bracket: a team rated d points above the other wins with the chance "
              "1 / (1 + 10<sup>&#8722;d/400</sup>). A shared first place is split evenly. ");
    switch (analysis.method) {
      case analysis::Method::kExact:
        // The number of outcomes is named when it is known; a count of 0 means there is none to
        // show, not that no outcome was counted.
        if (analysis.outcomes > 0)
          page.Raw("The chances are exact: every one of the ")
              .Raw(GroupedText(analysis.outcomes))
              .Raw(" outcomes counted.");
        else
          page.Raw("The chances are exact: every outcome of the undecided games was counted.");
        break;
      case analysis::Method::kSimulation:
        page.Raw("The chances come from ").Number(static_cast<std::int64_t>(analysis.simulations));
        page.Raw(" simulated tournaments; each is shown with its margin (95 %).");
        break;
      case analysis::Method::kNone:
        page.Raw("The chances were not computed.");
        break;
    }
  }
  page.Raw("</p>\n");
  if (!analysis.notice.empty())
    page.Raw("<p class=\"notice\">").Html(analysis.notice).Raw("</p>\n");
  std::vector<Bar> bars;
  for (const analysis::PlayerResult& player : analysis.standings) {
    // Testing the chance here is what allows ChanceText to be dereferenced: it returns a text
    // whenever a chance is present. Players with a chance of 0 get no bar.
    if (player.chance && *player.chance > 0)
      bars.push_back({ShowPlayer(pool, player).name, *player.chance, *ChanceText(player) + " %"});
  }
  // The stable sort keeps players with equal chances in standings order.
  std::stable_sort(bars.begin(), bars.end(), [](const Bar& a, const Bar& b) { return a.value > b.value; });
  // Cutting comes after sorting, or the chart would show the first players of the standings and
  // not those with the highest chances. The minimum keeps resize from adding empty bars.
  bars.resize(std::min(bars.size(), kChartedPlayers));
  if (!bars.empty()) {
    page.Raw("<h3>The highest chances</h3>\n");
    DrawBarChart(page, "The highest chances to win", bars);
  }
  Places(page, pool, analysis, options);
  page.Raw("</section>\n");
}

void Results(PageText& page, const pool::Pool& pool, const std::array<std::string, pool::kTeams>& teams,
             const PageOptions& options) {
  page.Raw("<section id=\"results\">\n<h2>Results</h2>\n<p>").Raw(StageText(pool));
  page.Raw(": the winner of every decided game stands in its slot");
  // A copy takes the seeds or ratings, so the plain names in teams remain as they are for the
  // other sections. The label uses the text in given, not the number in rating: a team given as 3
  // reads "Name (3)".
  std::array<std::string, pool::kTeams> labelled = teams;
  if (options.ratings) {
    page.Raw(options.ratings->seeds ? ", each team with its seed" : ", each team with its rating");
    for (int team = 0; team < pool::kTeams; ++team)
      labelled[team] += " (" + options.ratings->given[team] + ")";
  }
  page.Raw(".</p>\n<div class=\"wide\">");
  DrawBracket(page, pool, labelled, "results-bracket", "Results bracket", true);
  page.Raw("</div>\n</section>\n");
}

void PlayerBrackets(PageText& page, const pool::Pool& pool, const analysis::Analysis& analysis,
                    const std::array<std::string, pool::kTeams>& teams) {
  page.Raw("<section id=\"brackets\">\n<h2>Player brackets</h2>\n");
  // With no players there is nothing to pick, so the section is closed here before returning; each
  // way out of this function has to close it.
  if (analysis.standings.empty()) {
    page.Raw("<p>No players yet.</p>\n</section>\n");
    return;
  }
  page.Raw(
      "<p class=\"no-js-only\">Each player's bracket is drawn by the page's script: turn JavaScript on to "
      "see "
      "it.</p>\n<p id=\"player-title\" class=\"needs-js\">Click a name in the standings to see that player's "
      "bracket.</p>\n<div id=\"picker\" class=\"tools needs-js\"><label for=\"player-search\">Find a "
      "bracket</label> <input id=\"player-search\" type=\"search\" autocomplete=\"off\" "
      "placeholder=\"name\"> "
      "<button type=\"button\" id=\"previous-player\">&#8592; Previous</button> <button type=\"button\" "
      "id=\"next-player\">Next &#8594;</button> <a id=\"player-link\" href=\"#brackets\">Link to this "
      "bracket</a> <span id=\"picker-note\"></span></div>\n<p class=\"marks needs-js\"><span class=\"mark "
      "correct\">correct</span> <span "
      "class=\"mark wrong\">wrong</span> <span class=\"mark dead\">dead: the team is out or cannot reach the "
      "game</span> <span class=\"mark open\">open</span></p>\n<div class=\"wide needs-js\">");
  // Drawn with the plain team names and one fixed id, as a single bracket serves all players and
  // the script fills in the one chosen.
  DrawBracket(page, pool, teams, "player-bracket", "The player's bracket", false);
  page.Raw("</div>\n");
  PlayerNeeds(page, pool, teams);
  page.Raw("</section>\n");
}

void Popularity(PageText& page, const analysis::Analysis& analysis,
                const std::array<std::string, pool::kTeams>& teams) {
  // Held as a double so that the shares below are not cut to whole numbers by integer division.
  const double players = static_cast<double>(analysis.standings.size());
  std::array<int, pool::kTeams> order;
  for (int team = 0; team < pool::kTeams; ++team)
    order[team] = team;
  const auto& counts = analysis.popularity;
  // Returns 0 for a team beyond the end of counts, so an empty popularity list works like one full
  // of zeros. Rounds start at 1 and are stored from 0.
  const auto count = [&counts](int team, int round) -> std::uint32_t {
    return static_cast<std::size_t>(team) < counts.size() ? counts[team][round - 1] : 0;
  };
  // Champion share first, then each earlier round, then the field's order.
  std::stable_sort(order.begin(), order.end(), [&count](int a, int b) {
    // The latest round in which two teams differ decides. With equal champion counts, the team
    // picked more often to win a semifinal comes first.
    for (int round = pool::kRounds; round >= 1; --round) {
      if (count(a, round) != count(b, round))
        return count(a, round) > count(b, round);
    }
    // Teams equal in all rounds must compare as false both ways for the sort to be valid; being
    // stable, it then leaves them in field order.
    return false;
  });

  page.Raw("<section id=\"picks\">\n<h2>Pick popularity</h2>\n");
  std::vector<Bar> bars;
  for (const int team : order) {
    const std::uint32_t champions = count(team, pool::kRounds);
    // The order puts the champion counts highest first, so the first 0 ends the list. Without
    // players all counts are 0, and the loop stops here before the division below can meet a zero
    // divisor.
    if (champions == 0 || bars.size() == kChartedChampions)
      break;
    // With 200 players, 25 picks give a bar of 0.125 labelled "25 (12.5 %)".
    bars.push_back(
        {teams[team], champions / players,
         std::to_string(champions) + " (" + DecimalText(champions / players * kPercent, 1) + " %)"});
  }
  if (!bars.empty()) {
    page.Raw("<h3>The most-picked champions</h3>\n");
    DrawBarChart(page, "The ten most-picked champions", bars);
  }
  page.Raw(
      "<p>The share of players who picked each team to win its game in each round. Click a heading to sort "
      "by "
      "it.</p>\n<div class=\"wide\"><table id=\"popularity\">\n<thead><tr><th data-sort=\"text\">Team</th>"
      "<th data-sort=\"number\">Champion</th>");
  // The champion column is already written, so the rounds run down from the one before the last.
  // With 64 teams, round 5 leaves 64 >> 5 = 2 and reads "Final", round 4 reads "Last 4" and round
  // 1 "Last 32".
  for (int round = pool::kRounds - 1; round >= 1; --round) {
    page.Raw("<th data-sort=\"number\" title=\"picked to win its game of round ").Number(round).Raw("\">");
    // Who wins a game of round r is in the last 64 >> r teams; the last two are the final.
    if (round + 1 == pool::kRounds)
      page.Raw("Final");
    else
      page.Raw("Last ").Number(pool::kTeams >> round);
    page.Raw("</th>");
  }
  page.Raw("</tr></thead>\n<tbody>\n");
  for (const int team : order) {
    page.Raw("<tr><td>").Html(teams[team]).Raw("</td>");
    // Starts at the last round so that the champion cell comes first, in step with the headings.
    for (int round = pool::kRounds; round >= 1; --round) {
      const std::uint32_t picked = count(team, round);
      // The cell carries the bare count beside the rounded text. Two teams can show the same
      // percentage and still have different counts to sort by.
      page.Raw("<td data-value=\"").Number(picked).Raw("\">");
      if (players > 0)
        page.Decimal(picked / players * kPercent, 1).Raw(" %");
      else
        page.Raw("&#8212;");
      page.Raw("</td>");
    }
    page.Raw("</tr>\n");
  }
  page.Raw("</tbody>\n</table></div>\n</section>\n");
}

void Progress(PageText& page, const pool::Pool& pool, const analysis::Analysis& analysis) {
  page.Raw("<section id=\"progress\">\n<h2>Points after each round</h2>\n");
  // Returns with the section closed. Past this point at least one round is decided and one player
  // exists, so the chart has something to draw.
  if (pool.lastRound == 0 || analysis.standings.empty()) {
    page.Raw("<p>No round has been played yet.</p>\n</section>\n");
    return;
  }
  page.Raw(
      "<p>The five leaders' points after each round played; the next five on demand.</p>\n<div "
      "class=\"chart\">");
  std::vector<Line> lines;
  for (std::size_t i = 0; i < std::min(analysis.standings.size(), kChartedPlayers); ++i) {
    const analysis::PlayerResult& player = analysis.standings[i];
    // Each line begins at 0, the state before round 1, and adds up from there: rounds of 10, 20
    // and 40 points give 0, 10, 30, 70. A line thus has lastRound + 1 values.
    Line line{ShowPlayer(pool, player).name, {0}};
    // Stops at lastRound, so points from a round still in progress are not drawn.
    for (int round = 1; round <= pool.lastRound; ++round)
      line.values.push_back(line.values.back() + player.points[round - 1]);
    lines.push_back(std::move(line));
  }
  DrawLineChart(page, "Points after each round of the ten leaders", lines, kClearlyChartedPlayers);
  page.Raw("</div>\n</section>\n");
}

// The data the page's script works from, as JSON in a script element that is never run. Per player, a
// list of each field; statuses one character each, picks packed.
void PageData(PageText& page, const pool::Pool& pool, const analysis::Analysis& analysis,
              const std::array<std::string, pool::kTeams>& teams, const PageOptions& options) {
  const std::size_t shown = std::min(analysis.standings.size(), kMostPlayersShown);
  // A view of the first rows of the standings. The lists below are written in this one order, so
  // the same position in each of them means the same player; a list that filtered or reordered
  // would break that.
  const auto players = std::span(analysis.standings.data(), shown);
  page.Raw("<script type=\"application/json\" id=\"pool-data\">\n{\"lastRound\":").Number(pool.lastRound);
  page.Raw(",\"pageRows\":").Number(static_cast<std::int64_t>(kRowsInHtml));
  page.Raw(",\"teams\":");
  JsonList(page, pool::kTeams, [&](std::size_t team) { page.Json(teams[team]); });
  // One character for each game, rounds in order, with no separators. Undecided rounds are left
  // off the end, so the length follows from lastRound.
  std::string winners;
  for (int round = 1; round <= pool.lastRound; ++round) {
    for (const std::uint8_t winner : pool.winners[round - 1])
      winners += PickCharacter(winner);
  }
  page.Raw(",\"winners\":\"").Raw(winners).Raw("\"");
  // The teams' ratings in field order when the chances come from them, for what the script works out.
  page.Raw(",\"ratings\":");
  if (options.ratings)
    JsonList(page, pool::kTeams,
             [&](std::size_t team) { page.FullPrecision(options.ratings->rating[team]); });
  else
    page.Raw("null");
  // The key is written only while a round is in progress. Games of that round without a result get
  // a character of their own, so positions still match game numbers.
  if (!pool.played.empty()) {
    std::string played;
    for (const std::uint8_t winner : pool.played)
      played += winner == pool::kNotPlayed ? kNotPlayedCharacter : PickCharacter(winner);
    page.Raw(",\"played\":\"").Raw(played).Raw("\"");
  }
  // Writes a named array with one item for each player; value has to write exactly the JSON of its
  // item, as commas and brackets are not its business.
  const auto list = [&page, &players](std::string_view name, auto value) {
    page.Raw(",\n\"").Raw(name).Raw("\":");
    JsonList(page, players.size(), [&](std::size_t i) { value(players[i]); });
  };
  // Joins the players' characters into one string, far shorter than an array. The string has no
  // separators, so value has to append the same number of characters for each player.
  const auto characters = [&page, &players](std::string_view name, auto value) {
    page.Raw(",\n\"").Raw(name).Raw("\":\"");
    std::string text;
    for (const analysis::PlayerResult& player : players)
      value(player, text);
    page.Raw(text).Raw("\"");
  };
  list("number", [&page](const analysis::PlayerResult& p) { page.Number(p.number); });
  list("rank", [&page](const analysis::PlayerResult& p) { page.Number(p.rank); });
  list("name", [&](const analysis::PlayerResult& p) { page.Json(ShowPlayer(pool, p).name); });
  list("guess", [&](const analysis::PlayerResult& p) {
    const auto guess = analysis::ParsePlayerName(pool::NameLine(pool, p.number - 1)).guess;
    if (guess)
      page.Number(*guess);
    else
      page.Raw("null");
  });
  // One flat list: each player's points of every round in turn.
  list("points", [&page](const analysis::PlayerResult& p) {
    // Adds several items to the enclosing array without brackets of their own. With six rounds,
    // the third round of the player at position 2 is item 2 * 6 + 2 = 14.
    JsonItems(page, pool::kRounds, [&](std::size_t round) { page.Number(p.points[round]); });
  });
  list("total", [&page](const analysis::PlayerResult& p) { page.Number(p.total); });
  list("fingerprint", [&](const analysis::PlayerResult& p) {
    page.Json(FingerprintHex(options, p.number).substr(0, kShownFingerprintDigits));
  });
  // The notes of the few players that have one, by number.
  page.Raw(",\n\"notes\":{");
  bool first = true;
  // Keyed by the player's number, unlike the reasons and unpacked picks below, which are keyed by
  // position in the lists. The notes are not limited to the players shown.
  for (const auto& [number, note] : options.notes) {
    page.Raw(first ? "\"" : ",\"").Number(static_cast<std::int64_t>(number)).Raw("\":").Json(note);
    first = false;
  }
  page.Raw("}");
  list("correct", [&page](const analysis::PlayerResult& p) { page.Number(p.correct); });
  list("max", [&page](const analysis::PlayerResult& p) { page.Number(p.maxPossible); });
  list("chance", [&page](const analysis::PlayerResult& p) {
    const std::optional<std::string> chance = ChanceText(p);
    if (chance)
      page.Json(*chance);
    else
      page.Raw("null");
  });
  list("margin", [&page](const analysis::PlayerResult& p) { page.Json(MarginText(p)); });
  // Few players have a reason, so these are an object keyed by position and not a list full of
  // nulls. The flag puts the comma before each entry except the first.
  page.Raw(",\n\"reasons\":{");
  bool firstReason = true;
  for (std::size_t i = 0; i < players.size(); ++i) {
    if (const std::optional<std::string> reason = OutReason(pool, analysis, players[i])) {
      page.Raw(firstReason ? "\"" : ",\"").Number(static_cast<std::int64_t>(i)).Raw("\":").Json(*reason);
      firstReason = false;
    }
  }
  page.Raw("}");
  characters("status",
             [](const analysis::PlayerResult& p, std::string& text) { text += StatusCharacter(p.status); });
  // Two characters for each player, champion then runner-up, so the pair of the player at position
  // i starts at 2 * i. Two dots keep the place of a player without such an outcome.
  characters("winsIf", [](const analysis::PlayerResult& p, std::string& text) {
    text += p.winsIf ? PickCharacter(p.winsIf->champion) : '.';
    text += p.winsIf ? PickCharacter(p.winsIf->runnerUp) : '.';
  });
  // Picks packed where they can be, a placeholder of the same length where not; those players' picks
  // follow apart, one character each, by their place in the list.
  std::vector<std::size_t> unpacked;
  page.Raw(",\n\"picks\":\"");
  // The placeholder keeps the string in equal steps, so the picks of the player at position i
  // start at i * kPackedPicksLength even after a bracket that could not be packed.
  for (std::size_t i = 0; i < players.size(); ++i) {
    const std::optional<std::string> packed = PackedPicks(pool, players[i].number - 1);
    if (!packed)
      unpacked.push_back(i);
    page.Raw(packed ? *packed : std::string(kPackedPicksLength, '.'));
  }
  page.Raw("\",\n\"unpackedPicks\":{");
  JsonItems(page, unpacked.size(), [&](std::size_t k) {
    const std::size_t i = unpacked[k];
    // Written in game index order with one character a game, which can show what the packed form
    // cannot: a dot for an empty pick and an asterisk for one that is no team.
    std::string picks(pool::kGames, ' ');
    for (int game = 0; game < pool::kGames; ++game)
      picks[game] = PickCharacter(pool.picks[game][players[i].number - 1]);
    page.Raw("\"").Number(static_cast<std::int64_t>(i)).Raw("\":\"").Raw(picks).Raw("\"");
  });
  page.Raw("}}\n</script>\n");
}

}  // namespace

// Writes the page from top to bottom straight to the stream, so the order of calls is the order of
// the HTML: Head opens the body, Navigation opens the main element, and the sections fill it. The
// team names are made fit for showing once and shared by the sections.
void WriteIndexPage(std::ostream& out, const pool::Pool& pool, const analysis::Analysis& analysis,
                    const PageOptions& options) {
  PageText page(out);
  const std::array<std::string, pool::kTeams> teams = ShownTeams(pool);
  const std::string title = CommandLineText(options.title);
  Head(page, title);
  Summary(page, pool, analysis, options, title);
  ScenarioNote(page, options);
  Navigation(page);
  Standings(page, pool, analysis, teams, options);
  Statuses(page);
  Chances(page, pool, analysis, options);
  Results(page, pool, teams, options);
  PlayerBrackets(page, pool, analysis, teams);
  Popularity(page, analysis, teams);
  Progress(page, pool, analysis);
  page.Raw("</main>\n");
  // The data blocks stand before the scripts because an inline script runs as soon as it is parsed
  // and would not find elements that come after it.
  PageData(page, pool, analysis, teams, options);
  PlayerNeedsData(page, pool, analysis, teams);
  WhatIfData(page, pool, options);
  // Each script is written directly between its tags. As with the styles, one extra character
  // would change the digest that Head put into the policy, and the browser would refuse to run the
  // script.
  page.Raw("<script>").Raw(assets::kIndexJs).Raw("</script>\n<script>").Raw(assets::kPlayerNeedsJs);
  page.Raw("</script>\n<script>").Raw(assets::kWhatifJs).Raw("</script>\n</body>\n</html>\n");
}

}  // namespace pages
