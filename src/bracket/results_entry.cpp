// Results entry: the winners of the next round, chosen game by game and written as they are chosen to a
// new version of the round's results file, which takes the file's place once the round is complete.
#include "bracket/bracket.h"
#include "console/console.h"
#include "pool_format/names.h"
#include "session/session.h"

void EnterResults() {
  console::ClearScreen();
  console::LineEnd();
  // A round is entered only on the winners that the files hold now: after a change it is offered again.
  if (!LoadedRoundsUnchanged())
    return;
  const int round = LastRound + 1;
  console::TextWriter file;
  int error;
  if (!console::CreateReplacement(file, RoundFileNames[round], error)) {
    WriteUnableToOpen(RoundFileNames[round], error);
    console::LineEnd();
    EndSessionOnFailure();
    return;
  }
  const auto& previous = BracketTable[round - 1];
  for (int game = 1; game <= pool::GamesInRound(round); ++game) {
    const TeamName winner =
        ChooseGameResult("", round, game, previous[2 * game - 1], previous[2 * game], false);
    // Each winner reaches the new version before the next game is shown; the results file itself
    // appears only whole, so an entry cut off leaves the pool as it was.
    console::WriteLine(file, pool::TeamNameLine(winner));
    console::Flush(file);
  }
  // The earlier rounds may have changed while the games were chosen; the new round would then contradict
  // them.
  if (!LoadedRoundsUnchanged()) {
    console::DiscardReplacement(file);
    return;
  }
  console::ReplaceWithWritten(file);
  LoadAllRounds();
}
