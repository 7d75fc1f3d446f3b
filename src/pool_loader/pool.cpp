// The pool folder read into plain values with the console's text reader and the pool files' reading rules,
// so that every name, pick and winner is cut, unquoted and ended exactly as the console program takes it.
#include "pool_loader/pool.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#include "console/parallel.h"
#include "console/record_shares.h"
#include "console/shown_text.h"
#include "console/text_reader.h"
#include "pool_format/file_names.h"
#include "pool_format/names.h"
#include "pool_format/record.h"
#include "pool_format/results_file.h"
#include "pool_format/weights_file.h"

namespace pool {

std::size_t NumberOfPlayers(const Pool& pool) {
  return pool.nameEnds.size();
}

std::string_view NameLine(const Pool& pool, std::size_t player) {
  const std::size_t start = player == 0 ? 0 : pool.nameEnds[player - 1];
  return std::string_view(pool.nameText).substr(start, pool.nameEnds[player] - start);
}

std::optional<std::uint8_t> WinnerOf(const Pool& pool, int round, int game) {
  if (round <= pool.lastRound)
    return pool.winners[round - 1][game - 1];
  if (round == pool.lastRound + 1 && !pool.played.empty() && pool.played[game - 1] != kNotPlayed)
    return pool.played[game - 1];
  return std::nullopt;
}

int GamesDecided(const Pool& pool) {
  int games = 0;
  for (int round = 1; round <= pool.lastRound; ++round)
    games += GamesInRound(round);
  return games + static_cast<int>(std::count_if(pool.played.begin(), pool.played.end(),
                                                [](std::uint8_t winner) { return winner != kNotPlayed; }));
}

namespace {

// Where a fault is: the file, and the line when it is at one.
std::string Place(const std::string& file, std::size_t line) {
  return line > 0 ? file + ", line " + std::to_string(line) : file;
}

// A file that does not hold what it should: what was expected at the line.
console::Fault Expected(const std::string& file, std::size_t line, const std::string& what) {
  return console::Fault{file, line, Place(file, line) + ": expected " + what};
}

bool TooManyOpenFiles(int error) {
  return error == EMFILE || error == ENFILE;
}

// The system's words for an error code, with the code; a limit on open files said in a few words first.
std::string SystemWords(int error) {
  const std::string words = std::system_category().message(error) + ", error " + std::to_string(error);
  return TooManyOpenFiles(error) ? "too many open files (" + words + ")" : words;
}

// A file that cannot be opened or read: what cannot be done with it, and the system's words for why.
console::Fault SystemFault(const std::string& file, std::size_t line, std::string_view what, int error) {
  return console::Fault{file, line, Place(file, line) + ": " + std::string(what) + ": " + SystemWords(error),
                        error};
}

console::Fault ReadFailure(const std::string& file, std::size_t line, int error) {
  return SystemFault(file, line, "the file cannot be read", error);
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
    line_ = share.firstRecord * pool::kRecordLines;
    return console::OpenShare(reader_, name_, share, error);
  }
  // A failed read is not the end: the next line read reports it.
  bool AtEnd() {
    int error = 0;
    return console::AtEndOfText(reader_, error) && error == 0;
  }
  // The next line cut to maxLength; false with the load error when the file cannot be read.
  bool Next(std::size_t maxLength, std::string_view& line, std::optional<console::Fault>& failure) {
    int error = 0;
    if (!console::ReadTextLine(reader_, maxLength, line, error)) {
      failure = ReadFailure(name_, line_ + 1, error);
      return false;
    }
    ++line_;
    return true;
  }
  std::size_t LinesRead() const { return line_; }
  const std::string& Name() const { return name_; }
  console::TextReader& Reader() { return reader_; }

 private:
  std::string name_;
  console::TextReader reader_;
  std::size_t line_ = 0;
};

console::Fault EndedEarly(const LineFile& file, std::string_view what) {
  return Expected(file.Name(), file.LinesRead() + 1,
                  std::string(what) + "; the text ends after line " + std::to_string(file.LinesRead()));
}

// A fault of the field (round 0) or of a round's results file as a load error; what names what the row
// holds, for a row that ends early.
console::Fault RowError(const std::string& file, int round, const pool::RowFault& fault,
                        const std::string& what) {
  const std::size_t line = static_cast<std::size_t>(fault.slot);
  switch (fault.kind) {
    case RowFault::Kind::kEndsEarly:
      return Expected(file, line, what + "; the text ends after line " + std::to_string(line - 1));
    case RowFault::Kind::kReadFailed:
      return ReadFailure(file, line, fault.error);
    case RowFault::Kind::kNotInGame:
      return Expected(file, line,
                      "the winner of game " + std::to_string(fault.slot) + " of round " +
                          std::to_string(round) + ", " + console::QuotedText(fault.teams[0]) + " or " +
                          console::QuotedText(fault.teams[1]) + ", not " + console::QuotedText(fault.winner));
  }
  return Expected(file, line, what);
}

std::optional<console::Fault> LoadField(Pool& pool) {
  LineFile file(kFieldFileName);
  int error = 0;
  if (!file.Open(error)) {
    if (error != ENOENT)
      return SystemFault(file.Name(), 0, "the file cannot be opened", error);
    return console::Fault{file.Name(), 0,
                          "no " + file.Name() + " in " + console::CurrentFolder() +
                              ": run hooplan-site in the pool folder (" + SystemWords(error) + ")",
                          error};
  }
  const auto fault = ReadBracketRow(file.Reader(), 0, {},
                                    [&](int slot, std::string_view name) { pool.teams[slot - 1] = name; });
  if (fault)
    return RowError(file.Name(), 0, *fault,
                    "the " + std::to_string(pool::kTeams) + " teams of the field, one a line");
  return std::nullopt;
}

std::optional<console::Fault> LoadRoundResults(Pool& pool, int round) {
  LineFile file{std::string(RoundFileName(round))};
  int error = 0;
  // A file that cannot be opened is one not entered yet, as for the console program; but a limit on open
  // files says nothing of the file, and would drop the rounds from it on.
  if (!file.Open(error))
    return TooManyOpenFiles(error)
               ? std::optional(SystemFault(file.Name(), 0, "the file cannot be opened", error))
               : std::nullopt;
  if (pool.lastRound != round - 1)
    return Expected(file.Name(), 0,
                    "the results of round " + std::to_string(round - 1) + " first, in " +
                        std::string(RoundFileName(round - 1)) + ", which is missing");
  // The row before, as names by slot from 1, and as team numbers.
  const auto teamInSlot = [&](int slot) {
    return round == 1 ? static_cast<std::uint8_t>(slot - 1) : pool.winners[round - 2][slot - 1];
  };
  std::vector<std::uint8_t> winners(pool::GamesInRound(round));
  const auto fault = ReadBracketRow(
      file.Reader(), round, [&](int slot) { return std::string_view(pool.teams[teamInSlot(slot)]); },
      [&](int game, std::string_view winner) {
        const auto [first, second] = FeederSlots(game);
        winners[game - 1] = winner == pool.teams[teamInSlot(first)] ? teamInSlot(first) : teamInSlot(second);
      });
  if (fault)
    return RowError(file.Name(), round, *fault,
                    "the " + std::to_string(pool::GamesInRound(round)) + " winners of round " +
                        std::to_string(round) + ", one a line");
  pool.winners.push_back(std::move(winners));
  pool.lastRound = round;
  return std::nullopt;
}

// The weights file by its reading rule; openError tells why it could not be opened, 0 when it was read.
std::optional<console::Fault> ReadWeightsFile(Pool& pool, int& openError) {
  LineFile file(pool::kWeightsFileName);
  if (!file.Open(openError))
    return TooManyOpenFiles(openError)
               ? std::optional(SystemFault(file.Name(), 0, "the file cannot be opened", openError))
               : std::nullopt;
  const auto fault = ReadWeights(file.Reader(), pool.weights);
  if (!fault)
    return std::nullopt;
  const std::string round = std::to_string(fault->round);
  switch (fault->kind) {
    case WeightsFault::Kind::kShort:
      return Expected(file.Name(), fault->line + 1,
                      "the weight of round " + round + " (" + std::to_string(pool::kRounds) +
                          " weights, one a line); the text ends after line " + std::to_string(fault->line));
    case WeightsFault::Kind::kBadNumber:
      return Expected(file.Name(), fault->line,
                      "the weight of round " + round + ", a whole number from " +
                          std::to_string(std::numeric_limits<std::int16_t>::min()) + " to " +
                          std::to_string(std::numeric_limits<std::int16_t>::max()) + ", not " +
                          console::QuotedText(fault->word));
    case WeightsFault::Kind::kReadFailed:
      break;
  }
  return ReadFailure(file.Name(), fault->line, fault->error);
}

// Team names to team numbers: the first team of the field with that name; an empty pick and a pick that
// names no team have marks of their own.
class TeamLookup {
 public:
  explicit TeamLookup(const std::array<std::string, pool::kTeams>& teams) {
    slots_.fill(kFree);
    for (int team = pool::kTeams - 1; team >= 0; --team) {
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
  static constexpr std::size_t kSlots = 4 * pool::kTeams;
  static constexpr std::uint8_t kFree = 255;

  static std::size_t Hash(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : text)
      hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return static_cast<std::size_t>(hash ^ (hash >> 29)) % kSlots;
  }

  std::array<std::uint8_t, kSlots> slots_{};
  std::array<std::string, pool::kTeams> names_;
};

// The name lines of a share of the picks file, one after another, with their lengths.
struct ShareNames {
  std::string text;
  std::vector<std::uint32_t> lengths;
};

std::string GameName(int gameIndex) {
  const int round = RoundOfGame(gameIndex);
  return "game " + std::to_string(gameIndex - GameIndex(round, 1) + 1) + " of round " + std::to_string(round);
}

console::Fault ChangedMeanwhile() {
  return console::Fault{pool::kPicksFileName, 0,
                        std::string(pool::kPicksFileName) + " changed while it was read: run again"};
}

// Reads the records of a share, players `first` to `end` - 1 (from 0): the picks into the pool's arrays,
// which have room for every player, and the name lines into names. A share that holds more or fewer
// records than were counted belongs to a file that changed while it was read.
std::optional<console::Fault> ReadRecords(LineFile& file, const TeamLookup& lookup, std::uint64_t first,
                                          std::uint64_t end, Pool& pool, ShareNames& names) {
  std::optional<console::Fault> failure;
  std::uint64_t player = first;
  for (; !file.AtEnd(); ++player) {
    if (player == end)
      return ChangedMeanwhile();
    std::string_view line;
    if (!file.Next(pool::kLineLength, line, failure))
      return failure;
    const std::string name(line);
    for (int game = 0; game < pool::kGames; ++game) {
      if (file.AtEnd())
        return EndedEarly(
            file, "the pick for " + GameName(game) + " of player " + std::to_string(player + 1) + " " +
                      console::QuotedText(pool::QuotesStripped(name)) + " (a record is a name line and " +
                      std::to_string(pool::kGames) + " picks)");
      if (!file.Next(pool::kTeamNameLength, line, failure))
        return failure;
      pool.picks[game][player] = lookup.Find(pool::QuotesStripped(line));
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

// A share of the picks file opened for its reading; the load error when it cannot be, or when the name
// leads to another file than the one measured (a file put in its place meanwhile).
std::optional<console::Fault> OpenShare(LineFile& file, const console::RecordShare& share, LineFile& whole) {
  int error = 0;
  if (!file.OpenShare(share, error))
    return SystemFault(file.Name(), 0, "the file cannot be opened again", error);
  if (!console::SameFile(file.Reader(), whole.Reader()))
    return ChangedMeanwhile();
  return std::nullopt;
}

// How many records the last share holds, a short last record included: its lines counted.
std::optional<console::Fault> CountRecords(LineFile& whole, const console::RecordShare& share,
                                           std::uint64_t& records) {
  LineFile file(whole.Name());
  if (auto fault = OpenShare(file, share, whole))
    return fault;
  std::optional<console::Fault> failure;
  const std::size_t firstLine = file.LinesRead();
  std::string_view line;
  while (!file.AtEnd()) {
    if (!file.Next(0, line, failure))
      return failure;
  }
  records = (file.LinesRead() - firstLine + pool::kRecordLines - 1) / pool::kRecordLines;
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
console::Fault UnreadablePicks(const console::Fault& fault) {
  return SystemFault(pool::kPicksFileName, fault.line, fault.what, fault.code);
}

// Reads the players' records of the open picks file, of the size given, into the pool. A fault that a
// change of the file brings about may show as any other: the caller tells them apart by the file's size.
std::optional<console::Fault> ReadPicks(Pool& pool, LineFile& file, std::uint64_t size) {
  std::size_t threads = 1;
  if (const auto fault = console::ThreadsForFile(file.Reader(), threads))
    return UnreadablePicks(*fault);
  std::vector<console::RecordShare> shares;
  if (const auto fault = console::SplitIntoShares(file.Reader(), pool::kRecordLines, threads, shares))
    return UnreadablePicks(*fault);
  // The text was there when the file was opened, and the shares are cut from the size it had then.
  if (shares.empty() || shares.back().end != size)
    return ChangedMeanwhile();
  std::uint64_t lastRecords = 0;
  if (auto failure = CountRecords(file, shares.back(), lastRecords))
    return failure;
  pool.playersCounted = shares.back().firstRecord + lastRecords;
  for (auto& picks : pool.picks)
    picks.resize(pool.playersCounted);
  const TeamLookup lookup(pool.teams);
  std::vector<ShareNames> names(shares.size());
  std::vector<std::optional<console::Fault>> failures(shares.size());
  console::ParallelFor(threads, shares.size(), [&](std::size_t i, std::size_t) {
    LineFile share(file.Name());
    if ((failures[i] = OpenShare(share, shares[i], file)))
      return;
    const std::uint64_t end = i + 1 < shares.size() ? shares[i + 1].firstRecord : pool.playersCounted;
    failures[i] = ReadRecords(share, lookup, shares[i].firstRecord, end, pool, names[i]);
  });
  for (auto& failure : failures) {
    if (failure)
      return failure;
  }
  JoinNames(pool, names);
  return std::nullopt;
}

// The records are read in shares of whole records, on several threads when the file is big. The shares
// tell where each one's first record stands, and the last share's lines tell how many it holds, so every
// share writes its picks straight into the pool's arrays. A file whose size is not the same after the
// reading as before it has changed meanwhile (a record appended by the console program, a file copied in
// its place), whatever its reading met.
// weightsError: why the weights file could not be opened, 0 when it was read.
std::optional<console::Fault> LoadPicks(Pool& pool, int weightsError) {
  LineFile file(pool::kPicksFileName);
  int error = 0;
  if (!file.Open(error)) {
    if (error == ENOENT)
      return std::nullopt;
    return SystemFault(file.Name(), 0, "the file cannot be opened", error);
  }
  if (file.AtEnd())
    return std::nullopt;
  if (weightsError != 0)
    return Expected(pool::kWeightsFileName, 0,
                    "the " + std::to_string(pool::kRounds) +
                        " round weights, one a line, since the picks file holds players (" +
                        (weightsError == ENOENT ? std::string("the file is missing")
                                                : "the file cannot be opened: " + SystemWords(weightsError)) +
                        ")");
  std::uint64_t size = 0;
  if (const auto fault = console::FileSize(file.Reader(), size))
    return UnreadablePicks(*fault);
  const std::optional<console::Fault> fault = ReadPicks(pool, file, size);
  std::uint64_t sizeAfter = 0;
  if (console::FileSize(file.Reader(), sizeAfter) || sizeAfter != size)
    return ChangedMeanwhile();
  return fault;
}

// Where a played winner was given, as a fault's message starts it.
std::string PlaceOf(const PlayedWinner& winner) {
  return winner.line > 0 ? Place(winner.file, winner.line) : winner.file;
}

console::Fault PlayedFault(const PlayedWinner& winner, const std::string& what) {
  return console::Fault{winner.file, winner.line,
                        PlaceOf(winner) + ": " + console::QuotedText(winner.name) + " " + what};
}

}  // namespace

std::optional<console::Fault> ReadPlayedWinners(const std::string& name, std::vector<PlayedWinner>& winners) {
  LineFile file(name);
  int error = 0;
  if (!file.Open(error))
    return SystemFault(name, 0, "the file cannot be opened", error);
  std::optional<console::Fault> failure;
  while (!file.AtEnd()) {
    std::string_view line;
    if (!file.Next(kTeamNameLength, line, failure))
      return failure;
    if (!line.empty())
      winners.push_back({std::string(QuotesStripped(line)), name, file.LinesRead()});
  }
  return std::nullopt;
}

std::optional<console::Fault> SetPlayedGames(Pool& pool, const std::vector<PlayedWinner>& winners) {
  if (winners.empty())
    return std::nullopt;
  const int round = pool.lastRound + 1;
  if (round > kRounds)
    return PlayedFault(winners.front(), "won no game still to play: every round is entered");
  const int games = GamesInRound(round);
  pool.played.assign(games, kNotPlayed);
  for (const PlayedWinner& winner : winners) {
    std::optional<int> gameOf;
    std::uint8_t team = 0;
    for (int game = 1; game <= games; ++game) {
      const auto teams = TeamsOfGame(round, game, [&](int index) {
        const int previous = RoundOfGame(index);
        return pool.winners[previous - 1][index - GameIndex(previous, 1)];
      });
      for (const std::uint8_t side : teams) {
        if (pool.teams[side] != winner.name)
          continue;
        if (gameOf && *gameOf != game)
          return PlayedFault(winner, "names a team of game " + std::to_string(*gameOf) + " and one of game " +
                                         std::to_string(game) + " of round " + std::to_string(round));
        gameOf = game;
        team = side;
      }
    }
    if (!gameOf)
      return PlayedFault(winner, "plays in no game of round " + std::to_string(round) +
                                     ", the round after the last one entered");
    std::uint8_t& played = pool.played[*gameOf - 1];
    if (played != kNotPlayed && played != team)
      return PlayedFault(winner, "cannot win game " + std::to_string(*gameOf) + " of round " +
                                     std::to_string(round) + ": " + console::QuotedText(pool.teams[played]) +
                                     " is given as its winner");
    played = team;
  }
  if (std::none_of(pool.played.begin(), pool.played.end(),
                   [](std::uint8_t winner) { return winner == kNotPlayed; })) {
    pool.winners.push_back(std::move(pool.played));
    pool.played.clear();
    pool.lastRound = round;
  }
  return std::nullopt;
}

std::optional<console::Fault> LoadPool(Pool& pool) {
  pool = Pool{};
  if (auto failure = LoadField(pool))
    return failure;
  for (int round = 1; round <= kRounds; ++round) {
    if (auto failure = LoadRoundResults(pool, round))
      return failure;
  }
  int weightsError = 0;
  if (auto failure = ReadWeightsFile(pool, weightsError))
    return failure;
  return LoadPicks(pool, weightsError);
}

}  // namespace pool
