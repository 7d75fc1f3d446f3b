// The seal of the entries and the players' fingerprints, as the page's summary and pool.json state them.
#include <string>

#include "console/shown_text.h"
#include "page_writer/html_text.h"
#include "page_writer/page_parts.h"

namespace pages {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// A player's name line as the page shows names: without the quotes and the guess, as the screen shows it.
std::string ShownName(std::string_view nameLine) {
  return console::ScreenText(analysis::ParsePlayerName(nameLine).name);
}

void JsonNumbers(PageText& json, const std::vector<std::size_t>& numbers) {
  JsonList(json, numbers.size(), [&](std::size_t i) { json.Number(static_cast<std::int64_t>(numbers[i])); });
}

}  // namespace

std::string FingerprintHex(const PageOptions& options, std::int64_t number) {
  const std::size_t start = static_cast<std::size_t>(number - 1) * kFingerprintBytes;
  std::string hex;
  if (number < 1 || start + kFingerprintBytes > options.fingerprints.size())
    return hex;
  for (std::size_t i = start; i < start + kFingerprintBytes; ++i) {
    const auto byte = static_cast<unsigned char>(options.fingerprints[i]);
    hex += kHexDigits[byte >> 4];
    hex += kHexDigits[byte & 0xf];
  }
  return hex;
}

void SealSummary(PageText& page, const pool::Pool& pool, const PageOptions& options) {
  if (!options.seal)
    return;
  const SealShown& seal = *options.seal;
  page.Raw("<p class=\"seal\">Entries sealed on ").Html(seal.date).Raw(": ");
  page.Number(static_cast<std::int64_t>(seal.entries)).Raw(" entries, fingerprint <code>");
  page.Html(seal.fingerprint).Raw("</code></p>\n");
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
  for (const auto& [number, nameLine] : seal.removed) {
    page.Raw("<li>#").Number(static_cast<std::int64_t>(number)).Raw(" ").Html(ShownName(nameLine));
    page.Raw(" gone since the seal</li>\n");
  }
  page.Raw("</ul>\n");
}

void SealJson(PageText& json, const PageOptions& options) {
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
    json.Raw(",\"nameLine\":").Raw(JsonLatin1String(seal.removed[i].second)).Raw("}");
  });
  json.Raw("}");
}

}  // namespace pages
