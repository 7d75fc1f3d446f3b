// How the pages are written out: piece by piece into a stream, each text escaped for its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace pages {

// A text that came as UTF-8 (the command line) when it is valid UTF-8, otherwise taken as Latin-1;
// control characters as the screen shows them.
std::string CommandLineText(std::string_view text);

// A number with up to the given count of decimals, trailing zeros dropped.
std::string DecimalText(double number, int decimals);

// A whole number with its digits in groups of three: 2,147,483,648.
std::string GroupedText(std::uint64_t number);

// Collects a page in a buffer and hands it to the stream in large pieces, and at its end.
class PageText {
 public:
  explicit PageText(std::ostream& out) : out_(out) {}
  ~PageText() { Flush(); }
  PageText(const PageText&) = delete;
  PageText& operator=(const PageText&) = delete;

  // Markup or text that needs no escaping.
  PageText& Raw(std::string_view text);
  PageText& Number(std::int64_t number);
  // A number with up to the given count of decimals, trailing zeros dropped.
  PageText& Decimal(double number, int decimals);
  // A double as short as reads back exactly.
  PageText& FullPrecision(double number);
  // A double rounded to so many significant digits, trailing zeros dropped.
  PageText& SignificantDigits(double number, int digits);
  // UTF-8 text escaped for HTML text and for a quoted attribute value alike.
  PageText& Html(std::string_view text);
  // UTF-8 text as a JSON string, quotes included. <, > and & are escaped too, so that the string can
  // stand inside a script element without ending it or opening a comment.
  PageText& Json(std::string_view text);
  // One field of a CSV record (RFC 4180): quoted when it holds a comma, a quote or a line break.
  PageText& Csv(std::string_view text);
  void Flush();

 private:
  void FlushWhenFull();
  std::ostream& out_;
  std::string buffer_;
};

// What item(i) writes for every i below count, a comma between each two: the elements of a JSON array or
// the members of an object.
template <typename Item>
void JsonItems(PageText& page, std::size_t count, Item item) {
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0)
      page.Raw(",");
    item(i);
  }
}

// A JSON array of the items as above.
template <typename Item>
void JsonList(PageText& page, std::size_t count, Item item) {
  page.Raw("[");
  JsonItems(page, count, item);
  page.Raw("]");
}

}  // namespace pages
