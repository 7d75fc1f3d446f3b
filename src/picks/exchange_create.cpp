// Menu C: a player's picks saved to the player's own exchange file, to be handed to the pool manager.
#include "console/console.h"
#include "picks/picks.h"
#include "pool_format/file_names.h"
#include "pool_format/names.h"
#include "pool_format/record.h"
#include "session/session.h"

std::string ExchangeFileName() {
  const std::string name = pool::ExchangeFileNameOf(PlayerName);
  console::WriteText("  Creating BKT file ");
  console::WriteLine(name);
  WaitForKey();
  return name;
}

void CreateExchangeFile() {
  console::ClearScreen();
  console::WriteLine("  Enter your name (first and last) followed by");
  console::WriteLine("  your tiebreaker guess (total points in final game)");
  console::WriteLine("  in brackets. For example \"Lorin Vastmoor [151]\".");
  console::LineEnd();
  console::WriteText("  ");
  PlayerName = console::ReadLine(pool::kLineLength);
  console::LineEnd();
  const std::string fileName = ExchangeFileName();
  // The file is made before any pick is entered, so that nobody enters 63 picks for a file that
  // cannot be made.
  console::TextWriter exchangeFile;
  int error;
  if (!console::CreateTextFile(exchangeFile, fileName, error))
    console::RunTimeError(error);
  EnterAllPicks();
  if (ConfirmAllResponses()) {
    WritePlayerRecord(exchangeFile, RecordFile::kExchangeFile);
    WritePlayerLine(" created picks file " + fileName);
  } else {
    WritePlayerLine(" aborted creation of BKT file.");
  }
  console::CloseTextFile(exchangeFile);
}
