// The pool folder read into plain values with the console program's own text reader, so that every name,
// pick and winner is cut, unquoted and ended exactly as the console program takes it.
#include "pool_loader/pool.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>

#include "bracket/bracket.h"
#include "console/console.h"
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

// Players are read into pieces of this many, so that the pool's arrays are allocated once at their
// final size instead of growing by doubling.
constexpr std::size_t kPiecePlayers = std::size_t{1} << 16;
constexpr int kLinesPerRecord = 1 + kGames;
// The longest text that the console program's number reader takes as a number.
constexpr std::size_t kLongestNumberText = 25;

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
  ~LineFile() { console::CloseTextFile(reader_); }

  // False when the file cannot be opened; error tells why.
  bool Open(int& error) { return console::OpenTextFile(reader_, name_, error); }
  bool AtEnd() { return console::AtEndOfText(reader_); }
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

bool IsNumberSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The weights as the console program reads them: each value is the first word after any blanks and line
// ends, must be a whole number that fits a weight, and ends its line; the end of the text while blanks are
// skipped gives 0, and a text that ends before a round's value begins is short.
std::optional<LoadError> LoadWeights(Pool& pool, bool& found) {
  LineFile file(kWeightsFileName);
  int error = 0;
  found = file.Open(error);
  if (!found)
    return std::nullopt;
  // The readable text, line by line, each line with its line feed; its line numbers from 1.
  std::string text;
  std::vector<std::size_t> lineStarts;
  std::optional<LoadError> failure;
  while (!file.AtEnd()) {
    std::string_view line;
    if (!file.Next(std::numeric_limits<std::size_t>::max(), line, failure))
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
    while (position < text.size() && IsNumberSeparator(text[position]))
      ++position;
    std::int16_t weight = 0;
    if (position < text.size()) {
      const std::size_t start = position;
      while (position < text.size() && !IsNumberSeparator(text[position]))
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

// The players of a piece of the picks file: picks player by player, name lines one after another.
struct Piece {
  std::size_t players = 0;
  std::unique_ptr<std::uint8_t[]> picks =
      std::make_unique_for_overwrite<std::uint8_t[]>(kPiecePlayers * kGames);
  std::string names;
  std::vector<std::uint32_t> nameLengths;
};

std::string GameName(int gameIndex) {
  int round = 1;
  while (gameIndex >= GamesIn(round)) {
    gameIndex -= GamesIn(round);
    ++round;
  }
  return "game " + std::to_string(gameIndex + 1) + " of round " + std::to_string(round);
}

std::optional<LoadError> ReadPieces(LineFile& file, const TeamLookup& lookup,
                                    std::vector<std::unique_ptr<Piece>>& pieces) {
  std::optional<LoadError> failure;
  std::size_t player = 0;
  while (!file.AtEnd()) {
    if (pieces.empty() || pieces.back()->players == kPiecePlayers)
      pieces.push_back(std::make_unique<Piece>());
    Piece& piece = *pieces.back();
    std::string_view line;
    if (!file.Next(kLineLength, line, failure))
      return failure;
    ++player;
    const std::string name(line);
    std::uint8_t* picks = piece.picks.get() + piece.players * kGames;
    for (int game = 0; game < kGames; ++game) {
      if (file.AtEnd())
        return EndedEarly(file, "the pick for " + GameName(game) + " of player " + std::to_string(player) +
                                    " " + Quoted(QuotesStripped(name)) + " (a record is a name line and " +
                                    std::to_string(kGames) + " picks)");
      if (!file.Next(kTeamNameLength, line, failure))
        return failure;
      picks[game] = lookup.Find(QuotesStripped(line));
    }
    piece.names += name;
    piece.nameLengths.push_back(static_cast<std::uint32_t>(name.size()));
    ++piece.players;
  }
  return std::nullopt;
}

// The pieces moved into the pool's arrays, each piece released as soon as it is copied.
void JoinPieces(Pool& pool, std::vector<std::unique_ptr<Piece>>& pieces) {
  std::size_t players = 0;
  std::size_t nameBytes = 0;
  for (const auto& piece : pieces) {
    players += piece->players;
    nameBytes += piece->names.size();
  }
  for (auto& picks : pool.picks)
    picks.resize(players);
  pool.nameText.reserve(nameBytes);
  pool.nameEnds.reserve(players);
  std::size_t first = 0;
  for (auto& piece : pieces) {
    std::uint64_t nameEnd = pool.nameText.size();
    for (std::size_t p = 0; p < piece->players; ++p) {
      const std::uint8_t* picks = piece->picks.get() + p * kGames;
      for (int game = 0; game < kGames; ++game)
        pool.picks[game][first + p] = picks[game];
      nameEnd += piece->nameLengths[p];
      pool.nameEnds.push_back(nameEnd);
    }
    pool.nameText += piece->names;
    first += piece->players;
    piece.reset();
  }
}

std::optional<LoadError> LoadPicks(Pool& pool, bool weightsFound) {
  LineFile file(kPicksFileName);
  int error = 0;
  if (!file.Open(error))
    return std::nullopt;
  if (!file.AtEnd() && !weightsFound)
    return LoadError{
        kWeightsFileName, 0,
        "the " + std::to_string(kRounds) +
            " round weights, one a line, since the picks file holds players (the file is missing)"};
  std::vector<std::unique_ptr<Piece>> pieces;
  const TeamLookup lookup(pool.teams);
  if (auto failure = ReadPieces(file, lookup, pieces))
    return failure;
  JoinPieces(pool, pieces);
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
  bool weightsFound = false;
  if (auto failure = LoadWeights(pool, weightsFound))
    return failure;
  return LoadPicks(pool, weightsFound);
}

}  // namespace pool
