// The picks file: writing a player record, and opening the file for appending.
#include "bracket/bracket.h"
#include "console/console.h"
#include "picks/picks.h"
#include "shell/shell.h"

void WritePlayerRecord(console::TextWriter& stream) {
  // The record is built whole in the writer's buffer and handed over at once, so that a failure can
  // only end the program, never leave part of a record behind unnoticed.
  console::WriteLine(stream, PlayerName);
  for (int round = 1; round <= kRounds; ++round) {
    for (int game = 1; game <= GamesInRound(round); ++game)
      console::WriteLine(stream, PicksTable[round][game]);
  }
  console::Flush(stream);
}

bool OpenPicksFileForAppending(console::TextWriter& file, int& createError) {
  createError = 0;
  if (console::AppendTextFile(file, kPicksFileName, createError))
    return true;
  createError = 0;
  console::WriteText("  The picks file - ");
  console::WriteText(kPicksFileName);
  console::WriteLine(" - could not be opened.");
  return YesNoQuestion("  Should I try creating a new one? ") &&
         console::CreateTextFile(file, kPicksFileName, createError);
}

void WritePlayerLine(std::string_view outcome) {
  console::WriteText("  Player ");
  console::WriteText(PlayerName);
  console::WriteLine(outcome);
}

void WritePlayerAdded() {
  WritePlayerLine(" added to picks file.");
}
