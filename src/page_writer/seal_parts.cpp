// The seal of the entries and the players' fingerprints, as the page's summary and pool.json state them.
#include <string>

#include "console/shown_text.h"
#include "page_writer/html_text.h"
#include "page_writer/page_parts.h"

namespace pages {
namespace {

// A player's name line as the page shows names: without the quotes and the guess, as the screen shows it.
std::string ShownName(std::string_view nameLine) {
  return console::ScreenText(analysis::ParsePlayerName(nameLine).name);
}

void JsonNumbers(PageText& json, const std::vector<std::size_t>& numbers) {
  JsonList(json, numbers.size(), [&](std::size_t i) { json.Number(static_cast<std::int64_t>(numbers[i])); });
}

}  // namespace

std::string FingerprintHex(const PageOptions& options, std::int64_t number) {
  // A std::function that holds nothing throws when called, and a number below 1 would wrap to a
  // huge index, so both give empty text.
  if (number < 1 || !options.fingerprintOf)
    return {};
  return options.fingerprintOf(static_cast<std::size_t>(number - 1));
}

void SealSummary(PageText& page, const pool::Pool& pool, const PageOptions& options) {
  if (!options.seal)
    return;
  const SealShown& seal = *options.seal;
  page.Raw("<p class=\"seal\">Entries sealed on ").Html(seal.date).Raw(": ");
  page.Number(static_cast<std::int64_t>(seal.entries)).Raw(" entries, fingerprint <code>");
  page.Html(seal.fingerprint).Raw("</code></p>\n");
  // Returns before the list opens, so unchanged entries leave no empty list on the page.
  if (seal.changed.empty() && seal.added.empty() && seal.removed.empty()) {
    page.Raw("<p class=\"seal\">all ")
        .Number(static_cast<std::int64_t>(seal.entries))
        .Raw(" unchanged</p>\n");
    return;
  }
  page.Raw("<ul class=\"seal-changes\">\n");
  const auto now = [&](const std::vector<std::size_t>& numbers, std::string_view how) {
    for (const std::size_t number : numbers) {
      page.Raw("<li>#").Number(static_cast<std::int64_t>(number)).Raw(" ");
      page.Html(ShownName(pool::NameLine(pool, number - 1))).Raw(" ").Raw(how).Raw(" since the seal</li>\n");
    }
  };
  now(seal.changed, "changed");
  now(seal.added, "added");
  // A removed player's number is the sealed one, which may belong to someone else in the pool now,
  // so the name comes from the line kept in the seal.
  for (const auto& [number, nameLine] : seal.removed) {
    page.Raw("<li>#").Number(static_cast<std::int64_t>(number)).Raw(" ").Html(ShownName(nameLine));
    page.Raw(" gone since the seal</li>\n");
  }
  page.Raw("</ul>\n");
}

void SealJson(PageText& json, const PageOptions& options) {
  // Without a seal a value is still written, as null, where SealSummary writes nothing.
  if (!options.seal) {
    json.Raw("null");
    return;
  }
  const SealShown& seal = *options.seal;
  json.Raw("{\"date\":").Json(seal.date).Raw(",\"entries\":").Number(static_cast<std::int64_t>(seal.entries));
  json.Raw(",\"fingerprint\":").Json(seal.fingerprint).Raw(",\"changed\":");
  JsonNumbers(json, seal.changed);
  json.Raw(",\"added\":");
  JsonNumbers(json, seal.added);
  json.Raw(",\"removed\":");
  JsonList(json, seal.removed.size(), [&](std::size_t i) {
    json.Raw("{\"number\":").Number(static_cast<std::int64_t>(seal.removed[i].first));
    // The name line goes out as it stands, not cut down to the name as in the summary.
    // JsonLatin1String's result goes in through Raw, since Json would quote and escape it a second
    // time.
    json.Raw(",\"nameLine\":").Raw(JsonLatin1String(seal.removed[i].second)).Raw("}");
  });
  json.Raw("}");
}

}  // namespace pages
