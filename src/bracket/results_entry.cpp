// Results entry: the winners of the next round, chosen game by game and written as they are chosen.
#include "bracket/bracket.h"
#include "console/console.h"
#include "shell/shell.h"

void EnterResults() {
  console::ClearScreen();
  const int round = LastRound + 1;
  console::LineEnd();
  console::TextWriter file;
  int error;
  if (!console::CreateTextFile(file, RoundFileNames[round], error)) {
    WriteUnableToOpen(RoundFileNames[round], error);
    console::LineEnd();
    RunFlag = false;
    return;
  }
  const auto& previous = BracketTable[round - 1];
  for (int game = 1; game <= GamesInRound(round); ++game) {
    const TeamName winner =
        ChooseGameResult("", round, game, previous[2 * game - 1], previous[2 * game], false);
    // Each winner reaches the file before the next game is shown.
    console::WriteLine(file, winner);
    console::Flush(file);
  }
  console::CloseTextFile(file);
  LoadAllRounds();
}
