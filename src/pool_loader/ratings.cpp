// The ratings file: RFC 4180 cells, one row a line (a team's name holds no line break), the bytes of the
// pool files or UTF-8. A row's team is the field's team of the same bytes, or of the same characters
// where the cell is UTF-8 of Latin-1 characters, as a spreadsheet writes the field's names.
#include "pool_loader/ratings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/shown_text.h"
#include "console/text_reader.h"

namespace pool {

double SeedRating(int seed) {
  return kBestSeedRating - kSeedStep * (seed - kBestSeed);
}

namespace {

// A row is read up to this many characters; a longer one is no row of a team and its rating.
constexpr std::size_t kMostRowCharacters = 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Place(const std::string& file, std::size_t line) {
  return file + ", line " + std::to_string(line);
}

console::Fault Expected(const std::string& file, std::size_t line, const std::string& what) {
  return console::Fault{file, line, Place(file, line) + ": expected " + what};
}

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  return text;
}

// The cells of a row, each unquoted and trimmed; false when a quoted cell is not closed or has text after
// its closing quote.
bool SplitRow(std::string_view row, std::vector<std::string>& cells) {
  cells.clear();
  std::size_t at = 0;
  while (true) {
    std::size_t end = row.find(',', at);
    std::string_view cell = Trimmed(row.substr(at, end == std::string_view::npos ? end : end - at));
    if (!cell.empty() && cell.front() == '"') {
      // A quoted cell runs to the quote that no second quote follows; its commas are its own.
      const std::size_t open = row.find('"', at);
      std::string text;
      std::size_t i = open + 1;
      for (;; ++i) {
        if (i >= row.size())
          return false;
        if (row[i] == '"') {
          if (i + 1 < row.size() && row[i + 1] == '"') {
            text += '"';
            ++i;
            continue;
          }
          break;
        }
        text += row[i];
      }
      end = row.find(',', i + 1);
      if (!Trimmed(row.substr(i + 1, end == std::string_view::npos ? end : end - i - 1)).empty())
        return false;
      cells.push_back(std::move(text));
    } else {
      cells.emplace_back(cell);
    }
    if (end == std::string_view::npos)
      return true;
    at = end + 1;
  }
}

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

// The Latin-1 bytes of a UTF-8 text of characters up to 255; none when it is not that.
std::optional<std::string> Latin1OfUtf8(std::string_view text) {
  constexpr unsigned char kLeadOfTwo = 0xC0;
  constexpr unsigned char kLastLatin1Lead = 0xC3;
  constexpr unsigned char kContinuation = 0x80;
  constexpr unsigned char kContinuationMask = 0xC0;
  constexpr unsigned char kLeadBits = 0x03;
  constexpr int kContinuationBits = 6;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < kContinuation) {
      bytes += static_cast<char>(c);
      continue;
    }
    if (c < kLeadOfTwo || c > kLastLatin1Lead || i + 1 >= text.size() ||
        (static_cast<unsigned char>(text[i + 1]) & kContinuationMask) != kContinuation)
      return std::nullopt;
    const auto next = static_cast<unsigned char>(text[++i]);
    bytes += static_cast<char>(((c & kLeadBits) << kContinuationBits) | (next & ~kContinuationMask));
  }
  return bytes;
}

// A decimal number: an optional minus, digits, and optionally a point with digits after it.
bool ParseRating(std::string_view text, double& rating) {
  std::size_t i = text.starts_with('-') ? 1 : 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
      ++i;
    return i > from;
  };
  if (!digits())
    return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits())
      return false;
  }
  if (i != text.size())
    return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rating);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseSeed(std::string_view text, int& seed) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  return error == std::errc() && end == text.data() + text.size() && !text.starts_with('-') &&
         seed >= kBestSeed && seed <= kWorstSeed;
}

// The teams of the field that a cell names: those of its bytes, or of its characters when it is UTF-8.
std::vector<int> TeamsNamed(const Pool& pool, std::string_view cell) {
  std::vector<int> teams;
  const std::optional<std::string> latin1 = Latin1OfUtf8(cell);
  for (int team = 0; team < kTeams; ++team) {
    if ((pool.teams[team] == cell || (latin1 && pool.teams[team] == *latin1)))
      teams.push_back(team);
  }
  return teams;
}

class Reader {
 public:
  ~Reader() {
    int error = 0;
    console::CloseTextFile(reader_, error);
  }
  console::TextReader& Text() { return reader_; }

 private:
  console::TextReader reader_;
};

console::Fault SystemFault(const std::string& file, std::string_view what, int error) {
  return console::Fault{file, 0,
                        file + ": " + std::string(what) + ": " + std::system_category().message(error) +
                            ", error " + std::to_string(error),
                        error};
}

}  // namespace

std::optional<console::Fault> LoadRatings(const std::string& file, const Pool& pool, Ratings& ratings) {
  Reader reader;
  int error = 0;
  if (!console::OpenTextFile(reader.Text(), file, error))
    return SystemFault(file, "the file cannot be opened", error);
  const std::string header = "the header team,rating or team,seed";
  std::array<std::size_t, kTeams> rowOf{};  // the line of each team's row, 0 for none yet
  std::vector<std::string> cells;
  std::size_t line = 0;
  bool headerRead = false;
  while (true) {
    if (console::AtEndOfText(reader.Text(), error)) {
      if (error != 0)
        return SystemFault(file, "the file cannot be read", error);
      break;
    }
    std::string_view row;
    if (!console::ReadTextLine(reader.Text(), kMostRowCharacters, row, error))
      return SystemFault(file, "the file cannot be read", error);
    ++line;
    if (line == 1 && row.starts_with(kByteOrderMark))
      row.remove_prefix(kByteOrderMark.size());
    if (Trimmed(row).empty())
      continue;
    const bool split = SplitRow(row, cells);
    if (!headerRead) {
      const std::string kind = split && cells.size() == 2 ? Lowered(cells[1]) : "";
      if (!split || cells.size() != 2 || Lowered(cells[0]) != "team" || (kind != "rating" && kind != "seed"))
        return Expected(file, line, header);
      ratings.seeds = kind == "seed";
      headerRead = true;
      continue;
    }
    const std::string what = ratings.seeds ? "seed" : "rating";
    if (!split || cells.size() != 2)
      return Expected(file, line, "a team and its " + what + ", two cells");
    const std::vector<int> teams = TeamsNamed(pool, cells[0]);
    if (teams.empty())
      return Expected(file, line, "a team of the field, not " + console::QuotedText(cells[0]));
    if (rowOf[teams.front()] != 0)
      return Expected(file, line,
                      "each team once, but " + console::QuotedText(pool.teams[teams.front()]) +
                          " has a row on line " + std::to_string(rowOf[teams.front()]) + " too");
    double rating = 0;
    int seed = 0;
    if (ratings.seeds ? !ParseSeed(cells[1], seed) : !ParseRating(cells[1], rating))
      return Expected(file, line,
                      (ratings.seeds ? "a seed, a whole number from 1 to 16, not "
                                     : "a rating, a decimal number such as 1520 or -3.5, not ") +
                          console::QuotedText(cells[1]));
    for (const int team : teams) {
      rowOf[team] = line;
      ratings.rating[team] = ratings.seeds ? SeedRating(seed) : rating;
      ratings.given[team] = cells[1];
    }
  }
  if (!headerRead)
    return Expected(file, 1, header + "; the file is empty");
  for (int team = 0; team < kTeams; ++team) {
    if (rowOf[team] == 0)
      return console::Fault{file, 0,
                            file + ": expected a row for every team of the field, but " +
                                console::QuotedText(pool.teams[team]) + " has none"};
  }
  return std::nullopt;
}

}  // namespace pool
