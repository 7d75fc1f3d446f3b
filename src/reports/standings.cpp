// The pool standings: every player of the picks file scored against the results, highest total first.
#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bracket/bracket.h"
#include "console/console.h"
#include "console/parallel.h"
#include "console/record_shares.h"
#include "picks/picks.h"
#include "pool_format/file_names.h"
#include "pool_format/names.h"
#include "pool_format/record.h"
#include "reports/reports.h"
#include "session/session.h"

StandingList Standings;
std::int32_t PlayerCount = 0;

namespace {

// Entries are stored in blocks of this many.
constexpr std::size_t kBlockEntries = console::kLargePageElements<StandingEntry>;
// How many entries ahead the report asks for the memory of the entry it will write.
constexpr std::size_t kPrefetchDistance = 16;

constexpr std::size_t kWord = sizeof(std::uint64_t);
using console::kLineEnd;
// The report is written in parts of about a quarter of a share's characters each, a line being about
// this long, so that the parts held at once by the threads that make them stay small.
constexpr std::size_t kLineCharacters = 64;
constexpr std::size_t kPartsPerShare = 4;

// A winner as the scoring compares it: its characters followed by zeros, so that eight of them can be
// taken from any place that a pick of at most pool::kTeamNameLength characters reaches, and the whole can be
// compared with the start of a line in the block in two 16-character steps.
constexpr std::size_t kPaddedLength = console::kWholeLineSlack;
static_assert(kPaddedLength >= pool::kTeamNameLength + kWord);
struct PaddedTeam {
  std::array<char, kPaddedLength> text{};
  std::size_t length = 0;
  // A bit for each character that a pick equal to the winner has.
  std::uint32_t characters = 0;
};

// The winners of BracketTable, padded, for the build in progress.
std::array<std::array<PaddedTeam, pool::kTeams + 1>, pool::kRounds + 1> paddedWinners;

// The games in the order of a record's picks (round 1 first): the winner and the pick's points.
struct GameScoring {
  PaddedTeam winner;
  std::int32_t weight;
};
std::array<GameScoring, pool::kGames> gameScorings;

void PadWinners() {
  for (int round = 1; round <= pool::kRounds; ++round) {
    for (int game = 1; game <= pool::GamesInRound(round); ++game) {
      const TeamName& winner = BracketTable[round][game];
      PaddedTeam& padded = paddedWinners[round][game];
      padded.text.fill('\0');
      // A pick is cut to pool::kTeamNameLength characters, so a longer winner keeps its length and matches
      // none.
      std::copy_n(winner.begin(), std::min(winner.size(), pool::kTeamNameLength), padded.text.begin());
      padded.length = winner.size();
      padded.characters = (std::uint32_t{1} << std::min(winner.size(), pool::kTeamNameLength)) - 1;
    }
  }
  std::size_t pick = 0;
  for (int round = 1; round <= pool::kRounds; ++round) {
    for (int game = 1; game <= pool::GamesInRound(round); ++game)
      gameScorings[pick++] = {paddedWinners[round][game], Weights[round]};
  }
}

std::uint64_t EightCharacters(const char* text) {
  std::uint64_t word;
  std::memcpy(&word, text, sizeof word);
  return word;
}

// Whether the pick names the winner exactly. For a pick of eight characters or more, three overlapping
// words cover it and the answer is worked out without a branch: whether a random pick is right cannot
// be predicted, and a mispredicted branch would cost more than the whole comparison.
bool PickedWinner(std::string_view pick, const PaddedTeam& winner) {
  const std::size_t length = pick.size();
  if (length < kWord)
    return pick == std::string_view(winner.text.data(), winner.length);
  const std::size_t middle = std::min(kWord, length - kWord);
  const std::size_t last = length - kWord;
  const std::uint64_t difference =
      (length ^ winner.length) | (EightCharacters(pick.data()) ^ EightCharacters(winner.text.data())) |
      (EightCharacters(pick.data() + middle) ^ EightCharacters(winner.text.data() + middle)) |
      (EightCharacters(pick.data() + last) ^ EightCharacters(winner.text.data() + last));
  return difference == 0;
}

// The same for a pick that lies in the reader's block, whose characters are compared in two steps of 16
// whatever its length.
bool PickInBlockIsWinner(std::string_view pick, const PaddedTeam& winner) {
#if defined(__SSE2__)
  constexpr std::size_t kLane = sizeof(__m128i);
  static_assert(2 * kLane == kPaddedLength);
  const auto equal = [&](std::size_t at) {
    const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pick.data() + at));
    const __m128i expected = _mm_loadu_si128(reinterpret_cast<const __m128i*>(winner.text.data() + at));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(characters, expected)));
  };
  const std::uint32_t same = equal(0) | equal(kLane) << kLane;
  return (pick.size() == winner.length) & ((same & winner.characters) == winner.characters);
#else
  return PickedWinner(pick, winner);
#endif
}

// The points of a record's picks that lie whole in the reader's block, all scored in one pass.
std::int32_t ScoreWholeRecord(const console::WholeLines& picks) {
  std::int32_t total = 0;
  for (std::size_t game = 0; game < pool::kGames; ++game) {
    const std::string_view pick = pool::QuotesStripped(picks.Line(game, pool::kTeamNameLength));
    // Masked rather than branched on, for the same reason as in PickedWinner.
    total += gameScorings[game].weight &
             -static_cast<std::int32_t>(PickInBlockIsWinner(pick, gameScorings[game].winner));
  }
  return total;
}

}  // namespace

std::vector<StandingNumber>& StandingList::Group(std::int32_t total) {
  RecentGroup& recent = recentGroups[static_cast<std::uint32_t>(total) % kRecentGroups];
  if (recent.numbers == nullptr || recent.total != total)
    recent = {total, &Groups[total]};
  return *recent.numbers;
}

namespace {

// A copy of the work entry stored in the list, and its number. The list of a share of the picks file
// holds far fewer players than a block, whose memory it then takes only as far as it goes.
StandingNumber StoreEntry(StandingList& list, const StandingEntry& work, bool share = false) {
  if (list.Count == list.Blocks.size() * kBlockEntries)
    list.Blocks.push_back(console::NewLargePageArray<StandingEntry>(!share));
  const auto number = static_cast<StandingNumber>(list.Count++);
  list.Blocks[number / kBlockEntries][number % kBlockEntries] = work;
  return number;
}

// What the scoring of one share of the picks file found.
struct ShareScores {
  StandingList list;
  std::int32_t players = 0;
  // The record that ended before its 63 picks, which only the last share can hold.
  bool shortRecord = false;
  StandingEntry shortPlayer;
  int readError = 0;
};

void ScoreShare(const console::RecordShare& share, ShareScores& scores) {
  console::TextReader picks;
  if (!console::OpenShare(picks, pool::kPicksFileName, share, scores.readError))
    return;
  StandingEntry work;
  while (!console::AtEndOfText(picks)) {
    ++scores.players;
    ReadStandingName(picks, work);
    if (!ScorePicks(picks, work)) {
      scores.shortRecord = true;
      scores.shortPlayer = work;
      break;
    }
    scores.list.Group(work.Total).push_back(StoreEntry(scores.list, work, true));
  }
  scores.readError = picks.readError;
  console::CloseTextFile(picks);
}

// Adds the entries of a share after those of the shares before it: its blocks follow theirs, and its
// numbers, moved by as many blocks, follow theirs in each group, so that file order is kept.
void JoinShare(StandingList& share) {
  const auto first = static_cast<StandingNumber>(Standings.Blocks.size() * kBlockEntries);
  for (auto& block : share.Blocks)
    Standings.Blocks.push_back(std::move(block));
  Standings.Count = first + share.Count;
  for (auto& [total, numbers] : share.Groups) {
    std::vector<StandingNumber>& group = Standings.Group(total);
    for (const StandingNumber number : numbers)
      group.push_back(first + number);
  }
  share = StandingList{};
}

// The whole picks file scored on several threads, one share of records at a time each, with the same
// entries, order and messages as the scoring of one record after another.
void ScoreInParallel(const console::TextReader& picks, std::size_t threads) {
  std::vector<console::RecordShare> shares;
  console::EndAtFault(console::SplitIntoShares(picks, pool::kRecordLines, threads, shares));
  std::vector<ShareScores> scores(shares.size());
  console::ParallelFor(threads, shares.size(),
                       [&](std::size_t i, std::size_t) { ScoreShare(shares[i], scores[i]); });
  for (ShareScores& share : scores) {
    if (share.readError != 0)
      console::RunTimeError(share.readError);
    PlayerCount += share.players;
    JoinShare(share.list);
    if (share.shortRecord)
      ReportShortRecord(share.shortPlayer);
  }
}

// What a line of the report holds before the name, in a buffer of room to spare: the lines are made by
// copying whole buffers, each line then starting where the text of the one before it ends.
struct LineStart {
  static constexpr std::size_t kRoom = 48;
  std::array<char, kRoom> text{};
  std::size_t length = 0;

  explicit LineStart(std::int32_t total) {
    const std::string start =
        "After round " + std::to_string(LastRound) + " with " + std::to_string(total) + " points:  ";
    length = start.copy(text.data(), text.size());
  }
};

// The longest line of an entry, its line end included.
constexpr std::size_t kLongestLine = LineStart::kRoom + kStandingNameLength + kLineEnd.size();

// A group of equal totals as the report lists it: its total, its entries and the place of its first
// entry among all the entries of the report.
struct PrintGroup {
  std::int32_t total;
  const std::vector<StandingNumber>* numbers;
  std::size_t first;
};

// The lines of the entries from..to - 1 of the report, counted over all groups, with the empty line that
// stands before a group whose total differs from the one before it (from 0 for the first group).
void AddStandingLines(const std::vector<PrintGroup>& groups, std::size_t from, std::size_t to,
                      std::string& lines) {
  lines.resize((to - from) * kLongestLine + groups.size() * kLineEnd.size());
  char* out = lines.data();
  auto group = std::upper_bound(groups.begin(), groups.end(), from,
                                [](std::size_t entry, const PrintGroup& g) { return entry < g.first; }) -
               1;
  for (std::size_t entry = from; entry < to; ++group) {
    if (entry == group->first && group->total != (group == groups.begin() ? 0 : (group - 1)->total))
      out = std::copy(kLineEnd.begin(), kLineEnd.end(), out);
    // The start of an entry's line is the same for a whole group, so it is made once per group.
    const LineStart lineStart(group->total);
    const std::vector<StandingNumber>& numbers = *group->numbers;
    const std::size_t last = std::min(to - group->first, numbers.size());
    for (std::size_t i = entry - group->first; i < last; ++i) {
      // A group's entries lie far apart among all the players: asking for one a few lines ahead hides
      // the wait for memory behind the writing of the lines before it.
      if (i + kPrefetchDistance < last)
        __builtin_prefetch(&StandingAt(numbers[i + kPrefetchDistance]));
      const StandingEntry& standing = StandingAt(numbers[i]);
      std::memcpy(out, lineStart.text.data(), lineStart.text.size());
      out += lineStart.length;
      std::memcpy(out, standing.Name.data(), standing.Name.size());
      out += standing.NameLength;
      out = std::copy(kLineEnd.begin(), kLineEnd.end(), out);
    }
    entry = group->first + last;
  }
  lines.resize(static_cast<std::size_t>(out - lines.data()));
}

}  // namespace

void EmptyStandings() {
  Standings = StandingList{};
  PlayerCount = 0;
}

void ShowStandings() {
  console::ClearScreen();
  const std::size_t threads = BuildStandings();
  if (RunFlag)
    OpenReport();
  if (RunFlag)
    PrintStandings(threads);
  CloseReport();
}

std::size_t BuildStandings() {
  LoadWeights();
  if (!RunFlag)
    return 1;
  console::TextReader picks;
  int error = 0;
  if (!console::OpenTextFile(picks, pool::kPicksFileName, error)) {
    console::WriteLine("  Not able to open file containing picks.");
    console::WriteLine("  You must enter at least one entry before using this option.");
    EndSessionOnFailure();
    return 1;
  }
  EmptyStandings();
  PadWinners();
  // The debug messages come one player at a time, as the scoring goes.
  std::size_t threads = 1;
  if (!DebugFlag)
    console::EndAtFault(console::ThreadsForFile(picks, threads));
  if (threads > 1) {
    ScoreInParallel(picks, threads);
  } else {
    StandingEntry work;
    while (!console::AtEndOfText(picks))
      ScorePlayer(picks, work);
  }
  console::CloseTextFile(picks);
  return threads;
}

void ScorePlayer(console::TextReader& picks, StandingEntry& work) {
  ++PlayerCount;
  ReadStandingName(picks, work);
  if (DebugFlag) {
    console::WriteText("  Processing entries for ");
    console::WriteLine(StandingName(work));
  }
  if (!ScorePicks(picks, work)) {
    ReportShortRecord(work);
    return;
  }
  if (DebugFlag) {
    console::WriteText("  Player number ");
    console::WriteNumber(PlayerCount);
    console::WriteText(": ");
    console::WriteLine(StandingName(work));
  }
  InsertStanding(NewStanding(work));
}

void ReadStandingName(console::TextReader& picks, StandingEntry& work) {
  // The cut comes before the quotes are stripped.
  const std::string_view name = pool::QuotesStripped(console::ReadTextLine(picks, kStandingNameLength));
  std::copy(name.begin(), name.end(), work.Name.begin());
  work.NameLength = static_cast<std::uint8_t>(name.size());
  work.Total = 0;
}

bool ScorePicks(console::TextReader& picks, StandingEntry& work) {
  console::WholeLines record;
  if (console::ReadWholeLines(picks, pool::kGames, record)) {
    work.Total += ScoreWholeRecord(record);
    return true;
  }
  for (int round = 1; round <= pool::kRounds; ++round) {
    if (!ScoreRound(picks, round, work))
      return false;
  }
  return true;
}

bool ScoreRound(console::TextReader& picks, int round, StandingEntry& work) {
  const auto& winners = paddedWinners[round];
  const std::int32_t weight = Weights[round];
  const int games = pool::GamesInRound(round);
  for (int game = 1; game <= games; ++game) {
    if (console::AtEndOfText(picks))
      return false;
    const std::string_view pick = pool::QuotesStripped(console::ReadTextLine(picks, pool::kTeamNameLength));
    // Masked rather than branched on, for the same reason as in PickedWinner.
    work.Total += weight & -static_cast<std::int32_t>(PickedWinner(pick, winners[game]));
  }
  return true;
}

void ReportShortRecord(const StandingEntry& work) {
  console::WriteText("  Did not find enough picks for player ");
  console::WriteLine(StandingName(work));
  WriteFatalFileError(pool::kPicksFileName);
  EndSessionOnFailure();
}

StandingNumber NewStanding(const StandingEntry& work) {
  return StoreEntry(Standings, work);
}

StandingEntry& StandingAt(StandingNumber number) {
  return Standings.Blocks[number / kBlockEntries][number % kBlockEntries];
}

void InsertStanding(StandingNumber number) {
  Standings.Group(StandingAt(number).Total).push_back(number);
}

void PrintStandings(std::size_t threads) {
  if (PlayerCount > 0) {
    console::WriteText(ReportFile, "  There are ");
    console::WriteNumber(ReportFile, PlayerCount);
    console::WriteText(ReportFile, " total players.");
    console::WriteLineEnd(ReportFile);
    console::WriteLineEnd(ReportFile);
    std::vector<PrintGroup> groups;
    std::size_t entries = 0;
    for (const auto& [total, numbers] : Standings.Groups) {
      groups.push_back({total, &numbers, entries});
      entries += numbers.size();
    }
    const std::size_t entriesPerPart =
        std::max<std::uint64_t>(1, console::Shares.shareCharacters / (kPartsPerShare * kLineCharacters));
    const int error = console::RunInOrder(
        threads, (entries + entriesPerPart - 1) / entriesPerPart,
        [&](std::size_t part, std::string& lines) {
          AddStandingLines(groups, part * entriesPerPart, std::min(entries, (part + 1) * entriesPerPart),
                           lines);
          return 0;
        },
        [](std::string_view lines) { console::WriteLines(ReportFile, lines); });
    if (error != 0)
      console::RunTimeError(error);
  }
  Standings = StandingList{};
}
