// The pool folder read into plain values with the console program's own text reader, so that every name,
// pick and winner is cut, unquoted and ended exactly as the console program takes it.
#include "pool_loader/pool.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>

#include "bracket/bracket.h"
#include "console/console.h"
#include "console/parallel.h"
#include "console/record_shares.h"
#include "console/text_reader.h"
#include "picks/picks.h"
#include "reports/reports.h"
#include "shell/shell.h"

namespace pool {

int GamesIn(int round) {
  return kTeams >> round;
}

int GameIndex(int round, int game) {
  return kTeams - 2 * GamesIn(round) + game - 1;
}

std::size_t PlayerCount(const Pool& pool) {
  return pool.nameEnds.size();
}

std::string_view NameLine(const Pool& pool, std::size_t player) {
  const std::size_t start = player == 0 ? 0 : pool.nameEnds[player - 1];
  return std::string_view(pool.nameText).substr(start, pool.nameEnds[player] - start);
}

namespace {

// The longest text that the console program's number reader takes as a number.
constexpr std::size_t kLongestNumberText = 25;
// The cut that keeps a line whole: the text reader keeps one character beyond its cut, so the largest
// size would leave it no room at all.
constexpr std::size_t kWholeLine = std::numeric_limits<std::size_t>::max() - 1;

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text);
  quoted.push_back('"');
  return quoted;
}

// An open text file read line by line, with its line count; a failed read becomes a load error.
class LineFile {
 public:
  explicit LineFile(std::string name) : name_(std::move(name)) {}
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;
  ~LineFile() {
    // All that is wanted from the file has been read by then, or a load error is on its way.
    int error = 0;
    console::CloseTextFile(reader_, error);
  }

  // False when the file cannot be opened; error tells why.
  bool Open(int& error) { return console::OpenTextFile(reader_, name_, error); }
  // The same for a share of the file's records, whose lines are counted from the share's first record.
  bool OpenShare(const console::RecordShare& share, int& error) {
    line_ = share.firstRecord * kRecordLines;
    return console::OpenShare(reader_, name_, share, error);
  }
  // A failed read is not the end: the next line read reports it.
  bool AtEnd() {
    int error = 0;
    return console::AtEndOfText(reader_, error) && error == 0;
  }
  // The next line cut to maxLength; false with the load error when the file cannot be read.
  bool Next(std::size_t maxLength, std::string_view& line, std::optional<LoadError>& failure) {
    int error = 0;
    if (!console::ReadTextLine(reader_, maxLength, line, error)) {
      failure = LoadError{name_, line_ + 1,
                          "a readable line (the read failed with error " + std::to_string(error) + ")"};
      return false;
    }
    ++line_;
    return true;
  }
  std::size_t LinesRead() const { return line_; }
  const std::string& Name() const { return name_; }
  const console::TextReader& Reader() const { return reader_; }

 private:
  std::string name_;
  console::TextReader reader_;
  std::size_t line_ = 0;
};

LoadError EndedEarly(const LineFile& file, std::string_view what) {
  return LoadError{file.Name(), file.LinesRead() + 1,
                   std::string(what) + "; the text ends after line " + std::to_string(file.LinesRead())};
}

std::optional<LoadError> LoadField(Pool& pool) {
  LineFile file(RoundFileNames[0]);
  int error = 0;
  if (!file.Open(error))
    return LoadError{file.Name(), 0,
                     "the field of " + std::to_string(kTeams) +
                         " teams, one a line (the file cannot be opened: error " + std::to_string(error) +
                         ")"};
  std::optional<LoadError> failure;
  for (int team = 0; team < kTeams; ++team) {
    if (file.AtEnd())
      return EndedEarly(file, "the " + std::to_string(kTeams) + " teams of the field, one a line");
    std::string_view line;
    if (!file.Next(kTeamNameLength, line, failure))
      return failure;
    pool.teams[team] = StripQuotes(line);
  }
  return std::nullopt;
}

// The two teams of game `game` (from 1) of a round, as team numbers.
std::array<std::uint8_t, 2> TeamsOfGame(const Pool& pool, int round, int game) {
  if (round == 1)
    return {static_cast<std::uint8_t>(2 * game - 2), static_cast<std::uint8_t>(2 * game - 1)};
  const auto& previous = pool.winners[round - 2];
  return {previous[2 * game - 2], previous[2 * game - 1]};
}

std::optional<LoadError> LoadRoundResults(Pool& pool, int round, bool& found) {
  LineFile file(RoundFileNames[round]);
  int error = 0;
  found = file.Open(error);
  if (!found)
    return std::nullopt;
  if (pool.lastRound != round - 1)
    return LoadError{file.Name(), 0,
                     "the results of round " + std::to_string(round - 1) + " first, in " +
                         RoundFileNames[round - 1] + ", which is missing"};
  std::vector<std::uint8_t> winners(GamesIn(round));
  std::optional<LoadError> failure;
  for (int game = 1; game <= GamesIn(round); ++game) {
    if (file.AtEnd())
      return EndedEarly(file, "the " + std::to_string(GamesIn(round)) + " winners of round " +
                                  std::to_string(round) + ", one a line");
    std::string_view line;
    if (!file.Next(kTeamNameLength, line, failure))
      return failure;
    const std::string_view winner = QuotesStripped(line);
    const auto [first, second] = TeamsOfGame(pool, round, game);
    if (winner == pool.teams[first]) {
      winners[game - 1] = first;
    } else if (winner == pool.teams[second]) {
      winners[game - 1] = second;
    } else {
      return LoadError{file.Name(), file.LinesRead(),
                       "the winner of game " + std::to_string(game) + " of round " + std::to_string(round) +
                           ", " + Quoted(pool.teams[first]) + " or " + Quoted(pool.teams[second]) + ", not " +
                           Quoted(winner)};
    }
  }
  pool.winners.push_back(std::move(winners));
  pool.lastRound = round;
  return std::nullopt;
}

// The weights as the console program reads them: each value is the first word after any blanks and line
// ends, must be a whole number that fits a weight, and ends its line; the end of the text while blanks are
// skipped gives 0, and a text that ends before a round's value begins is short.
std::optional<LoadError> LoadWeights(Pool& pool, int& openError) {
  LineFile file(kWeightsFileName);
  if (!file.Open(openError))
    return std::nullopt;
  // The readable text, line by line, each line with its line feed; its line numbers from 1.
  std::string text;
  std::vector<std::size_t> lineStarts;
  std::optional<LoadError> failure;
  while (!file.AtEnd()) {
    std::string_view line;
    if (!file.Next(kWholeLine, line, failure))
      return failure;
    lineStarts.push_back(text.size());
    text += line;
    text += '\n';
  }
  const auto lineAt = [&](std::size_t position) {
    return static_cast<std::size_t>(std::upper_bound(lineStarts.begin(), lineStarts.end(), position) -
                                    lineStarts.begin());
  };
  std::size_t position = 0;
  for (int round = 1; round <= kRounds; ++round) {
    if (position >= text.size())
      return LoadError{file.Name(), lineStarts.size() + 1,
                       "the weight of round " + std::to_string(round) + " (" + std::to_string(kRounds) +
                           " weights, one a line); the text ends after line " +
                           std::to_string(lineStarts.size())};
    while (position < text.size() && console::IsNumberSeparator(text[position]))
      ++position;
    std::int16_t weight = 0;
    if (position < text.size()) {
      const std::size_t start = position;
      while (position < text.size() && !console::IsNumberSeparator(text[position]))
        ++position;
      std::string_view word = std::string_view(text).substr(start, position - start);
      const std::string_view asRead = word;
      if (word.size() > 1 && word.front() == '+' && word[1] != '-')
        word.remove_prefix(1);
      long long value = 0;
      const auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), value);
      if (asRead.size() > kLongestNumberText || problem != std::errc{} || end != word.data() + word.size() ||
          value < std::numeric_limits<std::int16_t>::min() ||
          value > std::numeric_limits<std::int16_t>::max())
        return LoadError{file.Name(), lineAt(start),
                         "the weight of round " + std::to_string(round) + ", a whole number from " +
                             std::to_string(std::numeric_limits<std::int16_t>::min()) + " to " +
                             std::to_string(std::numeric_limits<std::int16_t>::max()) + ", not " +
                             Quoted(asRead)};
      weight = static_cast<std::int16_t>(value);
      const std::size_t lineEnd = text.find('\n', position);
      position = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
    }
    pool.weights[round - 1] = weight;
  }
  return std::nullopt;
}

// Team names to team numbers: the first team of the field with that name; an empty pick and a pick that
// names no team have marks of their own.
class TeamLookup {
 public:
  explicit TeamLookup(const std::array<std::string, kTeams>& teams) {
    slots_.fill(kFree);
    for (int team = kTeams - 1; team >= 0; --team) {
      if (teams[team].empty())
        continue;
      names_[team] = teams[team];
      std::size_t slot = Hash(teams[team]);
      while (slots_[slot] != kFree && names_[slots_[slot]] != teams[team])
        slot = (slot + 1) % kSlots;
      slots_[slot] = static_cast<std::uint8_t>(team);
    }
  }

  std::uint8_t Find(std::string_view pick) const {
    if (pick.empty())
      return kEmptyPick;
    for (std::size_t slot = Hash(pick);; slot = (slot + 1) % kSlots) {
      const std::uint8_t team = slots_[slot];
      if (team == kFree)
        return kOtherPick;
      if (names_[team] == pick)
        return team;
    }
  }

 private:
  static constexpr std::size_t kSlots = 4 * kTeams;
  static constexpr std::uint8_t kFree = 255;

  static std::size_t Hash(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : text)
      hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return static_cast<std::size_t>(hash ^ (hash >> 29)) % kSlots;
  }

  std::array<std::uint8_t, kSlots> slots_{};
  std::array<std::string, kTeams> names_;
};

// The name lines of a share of the picks file, one after another, with their lengths.
struct ShareNames {
  std::string text;
  std::vector<std::uint32_t> lengths;
};

std::string GameName(int gameIndex) {
  int round = 1;
  while (gameIndex >= GamesIn(round)) {
    gameIndex -= GamesIn(round);
    ++round;
  }
  return "game " + std::to_string(gameIndex + 1) + " of round " + std::to_string(round);
}

// What a picks file that changed while it was read is said not to hold.
constexpr std::string_view kChangedMeanwhile =
    "the records counted when its reading began (it changed meanwhile)";

LoadError ChangedMeanwhile() {
  return LoadError{kPicksFileName, 0, std::string(kChangedMeanwhile)};
}

// Reads the records of a share, players `first` to `end` - 1 (from 0): the picks into the pool's arrays,
// which have room for every player, and the name lines into names. A share that holds more or fewer
// records than were counted belongs to a file that changed while it was read.
std::optional<LoadError> ReadRecords(LineFile& file, const TeamLookup& lookup, std::uint64_t first,
                                     std::uint64_t end, Pool& pool, ShareNames& names) {
  std::optional<LoadError> failure;
  std::uint64_t player = first;
  for (; !file.AtEnd(); ++player) {
    if (player == end)
      return ChangedMeanwhile();
    std::string_view line;
    if (!file.Next(kLineLength, line, failure))
      return failure;
    const std::string name(line);
    for (int game = 0; game < kGames; ++game) {
      if (file.AtEnd())
        return EndedEarly(file, "the pick for " + GameName(game) + " of player " +
                                    std::to_string(player + 1) + " " + Quoted(QuotesStripped(name)) +
                                    " (a record is a name line and " + std::to_string(kGames) + " picks)");
      if (!file.Next(kTeamNameLength, line, failure))
        return failure;
      pool.picks[game][player] = lookup.Find(QuotesStripped(line));
    }
    names.text += name;
    names.lengths.push_back(static_cast<std::uint32_t>(name.size()));
  }
  if (player != end)
    return ChangedMeanwhile();
  // The names of every share stay in memory until all are read: they keep no room to spare.
  names.text.shrink_to_fit();
  names.lengths.shrink_to_fit();
  return std::nullopt;
}

// How many records the last share holds, a short last record included: its lines counted.
std::optional<LoadError> CountRecords(const std::string& name, const console::RecordShare& share,
                                      std::uint64_t& records) {
  LineFile file(name);
  int error = 0;
  if (!file.OpenShare(share, error))
    return LoadError{name, 0,
                     "a readable file (it cannot be opened again: error " + std::to_string(error) + ")"};
  std::optional<LoadError> failure;
  const std::size_t firstLine = file.LinesRead();
  std::string_view line;
  while (!file.AtEnd()) {
    if (!file.Next(0, line, failure))
      return failure;
  }
  records = (file.LinesRead() - firstLine + kRecordLines - 1) / kRecordLines;
  return std::nullopt;
}

void JoinNames(Pool& pool, std::vector<ShareNames>& shares) {
  std::size_t players = 0;
  std::size_t nameBytes = 0;
  for (const ShareNames& share : shares) {
    players += share.lengths.size();
    nameBytes += share.text.size();
  }
  pool.nameText.reserve(nameBytes);
  pool.nameEnds.reserve(players);
  for (ShareNames& share : shares) {
    std::uint64_t nameEnd = pool.nameText.size();
    for (const std::uint32_t length : share.lengths) {
      nameEnd += length;
      pool.nameEnds.push_back(nameEnd);
    }
    pool.nameText += share.text;
    share = ShareNames{};
  }
}

// The picks file as a fault of the share functions leaves it.
LoadError UnreadablePicks(const console::Fault& fault) {
  return LoadError{kPicksFileName, fault.line,
                   "the players' records (" + fault.what + ": error " + std::to_string(fault.code) + ")"};
}

// The records are read in shares of whole records, on several threads when the file is big. The shares
// tell where each one's first record stands, and the last share's lines tell how many it holds, so every
// share writes its picks straight into the pool's arrays.
// weightsError: why the weights file could not be opened, 0 when it was read.
std::optional<LoadError> LoadPicks(Pool& pool, int weightsError) {
  LineFile file(kPicksFileName);
  int error = 0;
  if (!file.Open(error)) {
    if (error == ENOENT)
      return std::nullopt;
    return LoadError{file.Name(), 0,
                     "the players' records (the file cannot be opened: error " + std::to_string(error) + ")"};
  }
  if (file.AtEnd())
    return std::nullopt;
  if (weightsError != 0)
    return LoadError{
        kWeightsFileName, 0,
        "the " + std::to_string(kRounds) +
            " round weights, one a line, since the picks file holds players (" +
            (weightsError == ENOENT ? std::string("the file is missing")
                                    : "the file cannot be opened: error " + std::to_string(weightsError)) +
            ")"};
  std::size_t threads = 1;
  if (const auto fault = console::ThreadsForFile(file.Reader(), threads))
    return UnreadablePicks(*fault);
  std::vector<console::RecordShare> shares;
  if (const auto fault = console::SplitIntoShares(file.Reader(), kRecordLines, threads, shares))
    return UnreadablePicks(*fault);
  // The text was there when the file was opened.
  if (shares.empty())
    return ChangedMeanwhile();
  std::uint64_t lastRecords = 0;
  if (auto failure = CountRecords(file.Name(), shares.back(), lastRecords))
    return failure;
  for (auto& picks : pool.picks)
    picks.resize(shares.back().firstRecord + lastRecords);
  const TeamLookup lookup(pool.teams);
  std::vector<ShareNames> names(shares.size());
  std::vector<std::optional<LoadError>> failures(shares.size());
  console::ParallelFor(threads, shares.size(), [&](std::size_t i, std::size_t) {
    LineFile share(file.Name());
    int shareError = 0;
    if (!share.OpenShare(shares[i], shareError)) {
      failures[i] =
          LoadError{file.Name(), 0,
                    "a readable file (it cannot be opened again: error " + std::to_string(shareError) + ")"};
      return;
    }
    const std::uint64_t end = i + 1 < shares.size() ? shares[i + 1].firstRecord : pool.picks[0].size();
    failures[i] = ReadRecords(share, lookup, shares[i].firstRecord, end, pool, names[i]);
  });
  for (auto& failure : failures) {
    if (failure)
      return failure;
  }
  if (!console::SharesCoverTheFile(file.Reader(), shares))
    return ChangedMeanwhile();
  JoinNames(pool, names);
  return std::nullopt;
}

}  // namespace

std::optional<LoadError> LoadPool(Pool& pool) {
  pool = Pool{};
  FillRoundFileNames();
  if (auto failure = LoadField(pool))
    return failure;
  for (int round = 1; round <= kRounds; ++round) {
    bool found = false;
    if (auto failure = LoadRoundResults(pool, round, found))
      return failure;
  }
  int weightsError = 0;
  if (auto failure = LoadWeights(pool, weightsError))
    return failure;
  return LoadPicks(pool, weightsError);
}

}  // namespace pool
