// The bracket table and the loading of the field and the results files.
#include <algorithm>

#include "bracket/bracket.h"
#include "console/console.h"
#include "pool_format/file_names.h"
#include "pool_format/results_file.h"
#include "session/session.h"

// Reads one file per round into BracketTable, starting at round 0, because the winners in a later
// row are checked against the row before it. FillRoundFileNames has to run before any loading,
// since the names it stores are the ones opened. LoadRound stamps each file it opens and moves
// LastRound to it; LoadedRoundsUnchanged later compares the stamps with the files on disk and, at
// the first difference, empties the table and loads everything again.
BracketRows BracketTable;
std::array<std::string, pool::kRounds + 1> RoundFileNames;
std::int8_t LastRound = -1;

namespace {

// What each results file held when LoadRound last read it; none for one that it could not open.
std::array<std::optional<console::FileStamp>, pool::kRounds + 1> loadedStamps;

// The teams of a game sit in slots 2 * game - 1 and 2 * game of the row before, so game 3 names
// slots 5 and 6. The round must be at least 1, as round 0 has no row before it.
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

void FillRoundFileNames() {
  for (int round = 0; round <= pool::kRounds; ++round)
    RoundFileNames[round] = pool::RoundFileName(round);
}

void LoadRound(int round) {
  if (DebugFlag) {
    console::WriteText("  Looking for results file ");
    console::WriteText(RoundFileNames[round]);
    console::WriteText(" for the results of the ");
    console::WriteNumber(pool::GamesInRound(round));
    console::WriteText(" games in round ");
    console::WriteNumber(round);
    console::LineEnd();
  }
  console::TextReader file;
  int error;
  if (!console::OpenTextFile(file, RoundFileNames[round], error)) {
    // A stamp kept from an earlier load would make a file that stays missing look changed at the
    // next check.
    loadedStamps[round].reset();
    if (DebugFlag) {
      console::WriteText("  Results for round ");
      console::WriteNumber(round);
      console::WriteLine(" have not been entered yet");
    }
    return;
  }
  // Taken before the row is read, so that a change made during the reading shows as a difference
  // later.
  loadedStamps[round] = console::StampOf(file);
  // Set before the row is checked: a file with a fault still counts as loaded.
  LastRound = static_cast<std::int8_t>(round);
  if (DebugFlag) {
    console::WriteText("  Results for round ");
    console::WriteNumber(round);
    console::WriteLine(" already entered");
  }
  auto& row = BracketTable[round];
  const auto fault = pool::ReadBracketRow(
      file, round, [&](int slot) { return std::string_view(BracketTable[round - 1][slot]); },
      [&](int slot, std::string_view name) { row[slot] = TeamName(name); });
  if (fault) {
    switch (fault->kind) {
      case pool::RowFault::Kind::kEndsEarly:
        WriteUnexpectedEnd(round);
        break;
      case pool::RowFault::Kind::kNotInGame:
        row[fault->slot] = fault->winner;
        // A winner's slot in its row is also the number of the game it won.
        WriteInconsistency(round, fault->slot, fault->winner);
        break;
      case pool::RowFault::Kind::kReadFailed:
        // Does not return, so this case needs no break.
        console::RunTimeError(fault->error);
    }
    EndSessionOnFailure();
  }
  console::CloseTextFile(file);
}

void LoadAllRounds() {
  for (int round = 0; round <= pool::kRounds; ++round) {
    if (RunFlag)
      LoadRound(round);
  }
  if (LastRound < 0) {
    EndSessionOnFailure();
    console::WriteLine("HOOPLAN is missing a critical file that came with");
    console::WriteLine("the program - please check your distribution again.");
    console::WriteLine("Also, HOOPLAN must run from the same directory where");
    console::WriteLine("all its data files are.");
    WaitForKey();
  }
}

bool LoadedRoundsUnchanged() {
  // The round to be entered is checked too: a results file for it that has appeared since is not replaced.
  const int lastToCheck = std::min<int>(LastRound + 1, pool::kRounds);
  for (int round = 0; round <= lastToCheck; ++round) {
    // Two absent stamps compare equal, so a file missing then and now counts as unchanged.
    if (console::StampFile(RoundFileNames[round]) == loadedStamps[round])
      continue;
    console::ClearScreen();
    console::LineEnd();
    console::WriteText("  ");
    console::WriteText(RoundFileNames[round]);
    console::WriteLine(" has changed since it was read: the results are read again.");
    // LoadRound leaves LastRound and the row alone when a file does not open, so without this
    // reset the winners from a deleted file would survive the reload.
    LastRound = -1;
    for (auto& row : BracketTable)
      row.fill(TeamName());
    LoadAllRounds();
    return false;
  }
  return true;
}
