// The all picks report: one page per player, the picks laid out round by round like a bracket.
#include "bracket/bracket.h"
#include "console/console.h"
#include "reports/reports.h"
#include "shell/shell.h"

namespace {

constexpr int kPicksPerLine = 4;
// The empty lines that end a page.
constexpr int kPageEndLines = 3;

// The picks of games first to last of a round on lines of up to four.
void WritePickLines(const PicksRecord& record, int round, int first, int last) {
  for (int game = first; game <= last; ++game) {
    console::WriteText(ReportFile, PadPick(record.Picks[round][game]));
    if (game == last || (game - first + 1) % kPicksPerLine == 0)
      console::WriteLineEnd(ReportFile);
  }
}

}  // namespace

void ReportAllPicks() {
  console::ClearScreen();
  if (RunFlag)
    OpenReport();
  if (RunFlag) {
    std::int32_t playerNumber = 0;
    console::TextReader picks;
    int error = 0;
    if (!console::OpenTextFile(picks, kPicksFileName, error)) {
      WriteUnableToOpen(kPicksFileName, error);
      console::LineEnd();
    } else {
      PicksRecord record;
      while (!console::AtEndOfText(picks)) {
        ReadPicksRecord(picks, record);
        PrintPicksRecord(record, playerNumber);
        ++playerNumber;
      }
      console::CloseTextFile(picks);
    }
  }
  CloseReport();
}

void ReadPicksRecord(console::TextReader& picks, PicksRecord& record) {
  record.Name = console::ReadTextLine(picks, kLineLength);
  for (int round = 1; round <= kRounds; ++round) {
    for (int game = 1; game <= GamesInRound(round); ++game)
      record.Picks[round][game] = console::ReadTextLine(picks, kTeamNameLength);
  }
}

void PrintPicksRecord(const PicksRecord& record, std::int32_t playerNumber) {
  if (DebugFlag) {
    console::WriteText("  Writing picks for player #");
    console::WriteNumber(playerNumber);
    console::WriteText(" ");
    console::WriteLine(record.Name);
  }
  console::WriteText(ReportFile, "*************************  ");
  console::WriteText(ReportFile, record.Name);
  console::WriteText(ReportFile, " *************************");
  console::WriteLineEnd(ReportFile);
  for (int round = 1; round <= kRounds; ++round) {
    // A round that fills at least one line stands after an empty line; rounds 5 and 6 follow round 4.
    if (GamesInRound(round) >= kPicksPerLine)
      console::WriteLineEnd(ReportFile);
    WritePickLines(record, round, 1, GamesInRound(round));
  }
  for (int line = 0; line < kPageEndLines; ++line)
    console::WriteLineEnd(ReportFile);
}

std::string PadPick(std::string_view text) {
  std::string padded(text);
  if (padded.size() < kTeamNameLength)
    padded.resize(kTeamNameLength, ' ');
  return padded;
}
