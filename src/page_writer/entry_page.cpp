// entry.html: a form in which a player fills in a whole bracket for the pool's field and saves the
// exchange file that the console program's import takes in unchanged.
#include <cstdint>
#include <sstream>
#include <string>

#include "console/shown_text.h"
#include "page_assets.h"
#include "page_writer/bracket_layout.h"
#include "page_writer/html_text.h"
#include "page_writer/pages.h"
#include "page_writer/text.h"
#include "pool_format/file_names.h"
#include "pool_format/record.h"

namespace pages {

namespace {

std::string Number(int value) {
  return std::to_string(value);
}

// FNV-1a over the team names, each followed by a line feed: the same field gives the same fingerprint,
// so progress kept in the browser is only taken up again by a form for the same field.
std::string FieldFingerprint(const pool::Pool& pool) {
  constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
  constexpr std::uint64_t kPrime = 1099511628211ull;
  std::uint64_t hash = kOffsetBasis;
  auto add = [&hash](unsigned char byte) {
    hash ^= byte;
    // The product wraps modulo 2 to the 64th, which unsigned arithmetic guarantees and FNV relies
    // on.
    hash *= kPrime;
  };
  for (const std::string& team : pool.teams) {
    for (char c : team)
      add(static_cast<unsigned char>(c));
    // The separator keeps the borders between names in the hash: "AB", "C" and "A", "BC" would
    // otherwise feed it the same bytes.
    add('\n');
  }
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  // The digits are filled from the right, four bits at a time, and always number 16. As text the
  // value reaches the script whole; a JavaScript number is exact for integers only up to 2 to the
  // 53rd.
  for (int i = 15; i >= 0; --i, hash >>= 4)
    text[i] = kDigits[hash & 0xF];
  return text;
}

std::string TeamLabel(const std::string& team) {
  // The result is ready for HTML, in an attribute as well as in text, and must not be escaped
  // again.
  return team.empty() ? std::string("(blank name)") : EscapeHtml(console::ScreenText(team));
}

void AppendButton(std::string& page, const pool::Pool& pool, int round, int game, int slot) {
  page += "<button type=\"button\" class=\"team\" data-round=\"" + Number(round) + "\" data-game=\"" +
          Number(game) + "\" data-slot=\"" + Number(slot) + "\" aria-pressed=\"false\"";
  if (round == 1) {
    // Games count from 1 and slots are 1 or 2, while teams count from 0: game 3, slot 2 is team 2
    // * 2 + 1 = 5.
    const std::string& team = pool.teams[2 * (game - 1) + (slot - 1)];
    page += " title=\"" + TeamLabel(team) + "\">" + TeamLabel(team);
  } else {
    // From round 2 on the teams depend on the player's picks, so the button starts as a disabled
    // dash.
    page += " disabled>&#8212;";
  }
  page += "</button>";
}

// A game of a half stands, in the wide drawing, in a slot across the rows of the round-1 games that feed
// it: from row `row` (row 1 holds the headings) over `span` rows, so that it sits between its two
// feeders. The slot draws the lines to the game it feeds: down from an upper game of a pair, up from a
// lower one, straight across from the last game before the final.
std::string SlotClasses(int round, int gameInHalf) {
  // The span doubles each round, as a game covers the rows of both its feeders. Game 2 of a half
  // in round 3 spans 4 rows from row 1 * 4 + 2 = 6, which gives "slot row-6 span-4 feeds-up".
  const int span = 1 << (round - 1);
  const std::string feeds =
      round + 1 == pool::kRounds ? " feeds-final" : (gameInHalf % 2 == 1 ? " feeds-down" : " feeds-up");
  return "slot row-" + Number((gameInHalf - 1) * span + 2) + " span-" + Number(span) + feeds;
}

void AppendGame(std::string& page, const pool::Pool& pool, int round, int game,
                const std::string& slotClasses) {
  // Round and game together make the ids unique on the page, such as game-3-2 and note-3-2.
  const std::string where = Number(round) + "-" + Number(game);
  page += "<div class=\"" + slotClasses + "\"><div class=\"game\" id=\"game-" + where +
          "\" role=\"group\" aria-label=\"Round " + Number(round) + ", game " + Number(game) + "\">";
  // Slot 1 is the upper team and slot 2 the lower, in the order of the field.
  AppendButton(page, pool, round, game, 1);
  AppendButton(page, pool, round, game, 2);
  page += "<p class=\"game-note\" id=\"note-" + where + "\" role=\"status\"></p></div></div>\n";
}

std::string RoundHeading(int round, GameRange games) {
  std::string heading = round == pool::kRounds ? std::string("Final") : "Round " + Number(round);
  // A range of one game, as in the final, is worded in the singular. The dash is a character
  // reference, so the heading must go into the page unescaped.
  const std::string range = games.first == games.last
                                ? "game " + Number(games.first)
                                : "games " + Number(games.first) + "&#8211;" + Number(games.last);
  return "<h2>" + heading + " <span class=\"range\">" + range + "</span></h2>";
}

void AppendHalf(std::string& page, const pool::Pool& pool, BracketHalf half) {
  const bool left = half == BracketHalf::kLeft;
  page += left ? "<section class=\"half half-left\" aria-label=\"First half of the field\">\n"
               : "<section class=\"half half-right\" aria-label=\"Second half of the field\">\n";
  // Stops before the final, which belongs to neither half and is added by AppendFinal.
  for (int round = 1; round < pool::kRounds; ++round) {
    const GameRange games = GamesInHalf(round, half);
    page += "<div class=\"round round-" + Number(round) + "\">" + RoundHeading(round, games) +
            "<div class=\"games\">\n";
    for (int game = games.first; game <= games.last; ++game) {
      // SlotClasses wants the number within the half, so the count restarts at 1: the first game
      // of the right half also starts on row 2, although its game number is higher.
      AppendGame(page, pool, round, game, SlotClasses(round, game - games.first + 1));
    }
    page += "</div></div>\n";
  }
  page += "</section>\n";
}

void AppendFinal(std::string& page, const pool::Pool& pool) {
  page += "<section class=\"middle\" aria-label=\"The final\"><div class=\"round round-6\">" +
          RoundHeading(pool::kRounds, GamesInHalf(pool::kRounds, BracketHalf::kMiddle)) +
          "<div class=\"games\">\n";
  // The final gets fixed classes instead of SlotClasses, as it stands alone and feeds no further
  // game.
  AppendGame(page, pool, pool::kRounds, 1, "slot final-slot");
  page +=
      "<p class=\"champion\">Champion: <strong id=\"champion\">not picked yet</strong></p>"
      "</div></div></section>\n";
}

// Hands the script its data in a JSON script block, which browsers do not run. Character
// references are not decoded inside a script element, so the names are written as JSON strings and
// not through EscapeHtml. The limits come from the pool's constants, so the form and the program
// work with the same numbers.
void AppendFieldData(std::string& page, const pool::Pool& pool) {
  std::ostringstream data;
  PageText json(data);
  // The exchange file's rules as menu C keeps them, for the script.
  json.Raw("<script type=\"application/json\" id=\"field-data\">{\"fingerprint\":\"" +
           FieldFingerprint(pool) + "\",\"rounds\":" + Number(pool::kRounds) +
           ",\"nameLineLength\":" + Number(static_cast<int>(pool::kLineLength)) +
           ",\"fileNameLetters\":" + Number(static_cast<int>(pool::kExchangeNameLetters)) +
           ",\"extension\":" + JsonLatin1String(pool::kExchangeExtension) + ",\"teams\":");
  // The teams stand in the pool's order, the same order by which AppendButton picks them for round
  // 1.
  JsonList(json, pool::kTeams, [&](std::size_t team) { json.Raw(JsonLatin1String(pool.teams[team])); });
  json.Raw("}</script>\n");
  // The flush has to come before data.str() is read, so that no text is still waiting in json.
  json.Flush();
  page += data.str();
}

}  // namespace

std::string EntryPage(const pool::Pool& pool, const PageOptions& options) {
  // Escaped once here and then used as it is in both the title element and the heading.
  const std::string title = EscapeHtml(CommandLineText(options.title));
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  // The policy names the hashes of the one style sheet and the one script, so the browser accepts
  // these inline blocks and refuses others.
  page += ContentSecurityPolicy(assets::kEntryJsSha256, assets::kEntryCssSha256);
  page +=
      "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>" +
      title + ": entry form</title>\n<style>";
  // The hash covers every character between the style tags. Even a line break added around the
  // style sheet would make the browser reject it, and the same holds for the script at the end.
  page += assets::kEntryCss;
  page += "</style>\n</head>\n<body>\n<header>\n<h1>" + title + ": entry form</h1>\n";
  page +=
      "<p class=\"intro\">Type your name line, pick the winner of every game from round 1 to the final, then "
      "save the exchange file and send it to the pool manager. Your choices stay in this browser until you "
      "save or start again; nothing is sent anywhere.</p>\n";
  // Without a date the whole paragraph is left out.
  if (!options.date.empty())
    page += "<p class=\"date\">Form made " + EscapeHtml(options.date) + ".</p>\n";
  page += "</header>\n<main>\n";
  // Once a round is in, the form shows a notice but stays usable; whether a late entry counts is
  // left to the pool manager.
  if (pool.lastRound > 0) {
    page +=
        "<p class=\"late\" id=\"late-notice\" role=\"alert\">The tournament has begun: results are in "
        "through round " +
        Number(pool.lastRound) + ". The pool manager may not accept late entries.</p>\n";
  }
  page +=
      "<noscript><p class=\"late\">This form needs JavaScript to save the exchange file.</p></noscript>\n"
      "<section class=\"entry\" aria-label=\"Your entry\">\n"
      "<p class=\"message\" id=\"storage-message\" role=\"alert\"></p>\n"
      "<label for=\"name-line\" class=\"prompt\"><span>Enter your name (first and last) followed by</span> "
      "<span>your tiebreaker guess (total points in final game)</span> "
      "<span>in brackets. For example &quot;Lorin Vastmoor [151]&quot;.</span></label>\n"
      "<input type=\"text\" id=\"name-line\" maxlength=\"" +
      Number(static_cast<int>(pool::kLineLength)) +
      "\" autocomplete=\"off\" spellcheck=\"false\" aria-describedby=\"name-message file-name\">\n"
      "<p class=\"message\" id=\"name-message\" role=\"alert\"></p>\n"
      "<label for=\"guess\" class=\"prompt\">Or the tiebreaker guess here, a whole number: the form adds it "
      "to the name line in brackets.</label>\n"
      "<input type=\"text\" id=\"guess\" inputmode=\"numeric\" autocomplete=\"off\" "
      "aria-describedby=\"guess-message\">\n"
      "<p class=\"message\" id=\"guess-message\" role=\"status\"></p>\n"
      "<p class=\"file-name\" id=\"file-name\"></p>\n"
      "<div class=\"actions\"><span id=\"picked-count\" aria-live=\"polite\">0 of " +
      Number(pool::kGames) +
      " games picked</span>"
      "<button type=\"button\" id=\"save\">Save exchange file</button>"
      "<button type=\"button\" id=\"start-again\">Start again</button></div>\n"
      "<p class=\"message\" id=\"save-message\" role=\"alert\"></p>\n"
      "</section>\n<div class=\"bracket\" id=\"bracket\">\n";
  // Both halves come before the final in the document, so reading and tabbing through the form
  // reach the final after the games that lead to it.
  AppendHalf(page, pool, BracketHalf::kLeft);
  AppendHalf(page, pool, BracketHalf::kRight);
  AppendFinal(page, pool);
  page += "</div>\n</main>\n";
  // The field data and all the elements come before the script, which runs as soon as the browser
  // reaches it and so finds them in place.
  AppendFieldData(page, pool);
  page += "<script>";
  page += assets::kEntryJs;
  page += "</script>\n</body>\n</html>\n";
  return page;
}

}  // namespace pages
