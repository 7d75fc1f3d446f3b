// The bracket table and the loading of the field and the results files.
#include "bracket/bracket.h"
#include "console/console.h"
#include "shell/shell.h"

BracketRows BracketTable;
std::array<std::string, kRounds + 1> RoundFileNames;
std::int8_t LastRound = -1;

namespace {

void WriteInconsistency(int round, int game, const TeamName& winner) {
  const auto& previous = BracketTable[round - 1];
  console::LineEnd();
  console::Bell();
  console::WriteText("  The results file for round ");
  console::WriteNumber(round);
  console::WriteLine(" contains inconsistent data!");
  console::WriteText("  In the game between ");
  console::WriteText(previous[2 * game - 1]);
  console::WriteText(" and ");
  console::WriteText(previous[2 * game]);
  console::WriteLine(",");
  console::WriteText("  the results file indicates the winner is ");
  console::WriteText(winner);
  console::WriteLine(".");
  console::LineEnd();
}

void WriteUnexpectedEnd(int round) {
  console::Bell();
  console::WriteText("  Unexpected end of file in results file for round");
  console::WriteNumber(round);
  console::WriteLine("!");
}

}  // namespace

int GamesInRound(int round) {
  return round <= 0 ? kFieldSize : kFieldSize >> round;
}

TeamName CutTeamName(std::string_view text) {
  return TeamName(text.substr(0, kTeamNameLength));
}

std::string TeamNameLine(const TeamName& name) {
  // The name itself, the name in quotes, or with a closing quote only: that one is needed by a name of
  // kTeamNameLength - 1 characters that ends in a quote, whose own quote the cut would leave last when
  // the name is quoted. Every name the reader gives is one of the three read back.
  const std::string candidates[] = {name, '"' + name + '"', name + '"'};
  for (const std::string& line : candidates) {
    if (StripQuotes(CutTeamName(line)) == name)
      return line;
  }
  return name;
}

void FillRoundFileNames() {
  RoundFileNames[0] = "FIELD.DAT";
  for (int r = 1; r <= kRounds; ++r)
    RoundFileNames[r] = "ROUND" + std::to_string(r) + ".DAT";
}

void LoadRound(int round) {
  if (DebugFlag) {
    console::WriteText("  Looking for results file ");
    console::WriteText(RoundFileNames[round]);
    console::WriteText(" for the results of the ");
    console::WriteNumber(GamesInRound(round));
    console::WriteText(" games in round ");
    console::WriteNumber(round);
    console::LineEnd();
  }
  console::TextReader file;
  int error;
  if (!console::OpenTextFile(file, RoundFileNames[round], error)) {
    if (DebugFlag) {
      console::WriteText("  Results for round ");
      console::WriteNumber(round);
      console::WriteLine(" have not been entered yet");
    }
    return;
  }
  LastRound = static_cast<std::int8_t>(round);
  if (DebugFlag) {
    console::WriteText("  Results for round ");
    console::WriteNumber(round);
    console::WriteLine(" already entered");
  }
  auto& row = BracketTable[round];
  for (int game = 1; game <= GamesInRound(round); ++game) {
    if (!RunFlag)
      continue;
    if (console::AtEndOfText(file)) {
      WriteUnexpectedEnd(round);
      RunFlag = false;
      continue;
    }
    const TeamName winner = StripQuotes(console::ReadTextLine(file, kTeamNameLength));
    if (round >= 1 && winner != BracketTable[round - 1][2 * game] &&
        winner != BracketTable[round - 1][2 * game - 1]) {
      WriteInconsistency(round, game, winner);
      RunFlag = false;
    }
    row[game] = winner;
  }
  console::CloseTextFile(file);
}

void LoadAllRounds() {
  for (int round = 0; round <= kRounds; ++round) {
    if (RunFlag)
      LoadRound(round);
  }
  if (LastRound < 0) {
    RunFlag = false;
    console::WriteLine("HOOPLAN is missing a critical file that came with");
    console::WriteLine("the program - please check your distribution again.");
    console::WriteLine("Also, HOOPLAN must run from the same directory where");
    console::WriteLine("all its data files are.");
    WaitForKey();
  }
}
