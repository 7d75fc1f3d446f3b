// The picks file: writing a player record, and opening the file for appending.
#include <cerrno>

#include "bracket/bracket.h"
#include "console/console.h"
#include "picks/picks.h"
#include "pool_format/file_names.h"
#include "pool_format/names.h"
#include "session/session.h"

void WritePlayerRecord(console::TextWriter& stream, RecordFile file) {
  // The record is built whole in the writer's buffer and handed over at once, so that a failure can
  // only end the program, never leave part of a record behind unnoticed.
  console::WriteLine(stream, PlayerName);
  for (int round = 1; round <= pool::kRounds; ++round) {
    for (int game = 1; game <= pool::GamesInRound(round); ++game)
      console::WriteLine(stream, file == RecordFile::kPicksFile ? pool::TeamNameLine(PicksTable[round][game])
                                                                : PicksTable[round][game]);
  }
  console::Flush(stream);
}

PicksFileOpening OpenPicksFileForAppending(console::TextWriter& file, int& error) {
  error = 0;
  if (console::AppendTextFile(file, pool::kPicksFileName, error))
    return PicksFileOpening::kAppending;
  // Only a missing file may be made anew: creating empties an existing one.
  if (error != ENOENT)
    return PicksFileOpening::kOpenFailed;
  error = 0;
  console::WriteText("  The picks file - ");
  console::WriteText(pool::kPicksFileName);
  console::WriteLine(" - could not be opened.");
  if (!YesNoQuestion("  Should I try creating a new one? "))
    return PicksFileOpening::kDeclined;
  return console::CreateTextFile(file, pool::kPicksFileName, error) ? PicksFileOpening::kCreated
                                                                    : PicksFileOpening::kCreateFailed;
}

void WritePlayerLine(std::string_view outcome) {
  console::WriteText("  Player ");
  console::WriteText(PlayerName);
  console::WriteLine(outcome);
}

void WritePlayerAdded() {
  WritePlayerLine(" added to picks file.");
}
