// The pool standings: every player of the picks file scored against the results, highest total first.
#include <algorithm>

#include "bracket/bracket.h"
#include "console/console.h"
#include "reports/reports.h"
#include "shell/shell.h"

StandingList Standings;
std::int32_t PlayerCount = 0;

namespace {

// Names are copied into blocks of this size; no name is longer than kStandingNameLength.
constexpr std::size_t kNameBlockSize = std::size_t{1} << 16;

// The work entry's name while its record is read: the line it came from is gone after the next read.
std::array<char, kStandingNameLength> workName;

void WriteLine(std::string_view text) {
  console::WriteText(text);
  console::LineEnd();
}

// Room for a name in the name store; a new block is started when the last one is full.
char* NameRoom(std::size_t length) {
  auto& list = Standings;
  if (list.NameBlocks.empty() || list.NameBlockUsed + length > kNameBlockSize) {
    list.NameBlocks.push_back(std::make_unique_for_overwrite<char[]>(kNameBlockSize));
    list.NameBlockUsed = 0;
  }
  char* room = list.NameBlocks.back().get() + list.NameBlockUsed;
  list.NameBlockUsed += length;
  return room;
}

}  // namespace

void EmptyStandings() {
  Standings = StandingList{};
  PlayerCount = 0;
}

void ShowStandings() {
  console::ClearScreen();
  BuildStandings();
  if (RunFlag)
    OpenReport();
  if (RunFlag)
    PrintStandings();
  CloseReport();
}

void BuildStandings() {
  LoadWeights();
  if (!RunFlag)
    return;
  console::TextReader picks;
  int error = 0;
  if (!console::OpenTextFile(picks, kPicksFileName, error)) {
    WriteLine("  Not able to open file containing picks.");
    WriteLine("  You must enter at least one entry before using this option.");
    RunFlag = false;
    return;
  }
  EmptyStandings();
  StandingEntry work;
  while (!console::AtEndOfText(picks))
    ScorePlayer(picks, work);
  console::CloseTextFile(picks);
}

void ScorePlayer(console::TextReader& picks, StandingEntry& work) {
  ++PlayerCount;
  // The cut comes before the quotes are stripped.
  const std::string_view name = QuotesStripped(console::ReadTextLine(picks, kStandingNameLength));
  std::copy(name.begin(), name.end(), workName.begin());
  work.Name = std::string_view(workName.data(), name.size());
  work.Total = 0;
  work.Next = nullptr;
  if (DebugFlag) {
    console::WriteText("  Processing entries for ");
    WriteLine(work.Name);
  }
  for (int round = 1; round <= kRounds; ++round) {
    if (RunFlag)
      ScoreRound(picks, round, work);
  }
  if (!RunFlag)
    return;
  if (DebugFlag) {
    console::WriteText("  Player number ");
    console::WriteNumber(PlayerCount);
    console::WriteText(": ");
    WriteLine(work.Name);
  }
  InsertStanding(NewStanding(work));
}

void ScoreRound(console::TextReader& picks, int round, StandingEntry& work) {
  const auto& winners = BracketTable[round];
  const std::int32_t weight = Weights[round];
  for (int game = 1; game <= GamesInRound(round); ++game) {
    if (!RunFlag)
      return;
    if (console::AtEndOfText(picks)) {
      console::WriteText("  Did not find enough picks for player ");
      WriteLine(work.Name);
      WriteFatalFileError(kPicksFileName);
      RunFlag = false;
      return;
    }
    if (QuotesStripped(console::ReadTextLine(picks, kTeamNameLength)) == winners[game])
      work.Total += weight;
  }
}

StandingEntry* NewStanding(const StandingEntry& work) {
  char* name = NameRoom(work.Name.size());
  std::copy(work.Name.begin(), work.Name.end(), name);
  return &Standings.Entries.emplace_back(StandingEntry{std::string_view(name, work.Name.size()), work.Total});
}

void InsertStanding(StandingEntry* entry) {
  StandingGroup& group = Standings.Groups[entry->Total];
  entry->Next = nullptr;
  if (group.Last == nullptr) {
    group.First = entry;
  } else {
    group.Last->Next = entry;
  }
  group.Last = entry;
}

void PrintStandings() {
  if (PlayerCount > 0) {
    console::WriteText(ReportFile, "  There are ");
    console::WriteNumber(ReportFile, PlayerCount);
    console::WriteText(ReportFile, " total players.");
    console::WriteLineEnd(ReportFile);
    console::WriteLineEnd(ReportFile);
    std::int32_t previousTotal = 0;
    for (const auto& [total, group] : Standings.Groups) {
      for (const StandingEntry* entry = group.First; entry != nullptr; entry = entry->Next) {
        if (entry->Total != previousTotal)
          console::WriteLineEnd(ReportFile);
        console::WriteText(ReportFile, "After round ");
        console::WriteNumber(ReportFile, LastRound);
        console::WriteText(ReportFile, " with ");
        console::WriteNumber(ReportFile, entry->Total);
        console::WriteText(ReportFile, " points:  ");
        console::WriteLine(ReportFile, entry->Name);
        previousTotal = entry->Total;
      }
    }
  }
  Standings = StandingList{};
}
