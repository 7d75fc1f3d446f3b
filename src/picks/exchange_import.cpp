// Menu F: every exchange file of the current directory checked against the field and, when it passes,
// added to the picks file and deleted.
#include "console/console.h"
#include "picks/picks.h"
#include "shell/shell.h"

namespace {

// The exchange file that ImportExchangeFile has open.
console::TextReader exchangeFile;

void WriteSkipping(const std::string& fileName, std::string_view reason) {
  console::WriteText("  Skipping BKT file ");
  console::WriteText(fileName);
  console::WriteLine(reason);
}

void WriteDeleteWarning(const std::string& fileName) {
  console::WriteText("WARNING: Unable to delete ");
  console::WriteText(fileName);
  console::WriteLine(".");
  console::WriteLine("         Since it has been added to the database,");
  console::WriteLine("         you should remove it from this directory.");
}

// Appends the record of PicksTable to the picks file and makes it durable; false when the picks file
// could be neither opened nor created.
bool AppendToPicksFile() {
  console::TextWriter picksFile;
  int createError;
  if (!OpenPicksFileForAppending(picksFile, createError))
    return false;
  WritePlayerRecord(picksFile);
  console::CloseTextFile(picksFile, /*durable=*/true);
  return true;
}

}  // namespace

bool LoadExchangeRound(int round) {
  PicksTable[0] = BracketTable[0];
  for (int game = 1; game <= GamesInRound(round); ++game) {
    Answer = console::ReadTextLine(exchangeFile, kLineLength);
    const TeamName& first = PicksTable[round - 1][2 * game - 1];
    const TeamName& second = PicksTable[round - 1][2 * game];
    console::GoToXY(1, 3);
    console::ClearToEndOfLine();
    console::WriteText("  In round ");
    console::WriteNumber(round);
    console::WriteText(" game ");
    console::WriteNumber(game);
    console::WriteLine(",");
    console::ClearToEndOfLine();
    console::WriteText("  ");
    console::WriteText(PlayerName);
    console::WriteText(" has ");
    console::WriteText(first);
    console::WriteText(" playing ");
    console::WriteLine(second);
    console::ClearToEndOfLine();
    console::WriteText("  with the winner being ");
    console::WriteLine(Answer);
    if (Answer != first && Answer != second) {
      console::ClearToEndOfLine();
      console::WriteText("  This makes no sense to me - rejecting ");
      console::WriteLine(PlayerName);
      return false;
    }
    PicksTable[round][game] = Answer;
    if (DebugFlag)
      WaitForKey();
  }
  return true;
}

void ImportExchangeFile(const std::string& fileName) {
  console::ClearScreen();
  console::WriteText("  Processing BKT file ");
  console::WriteLine(fileName);
  int error;
  if (!console::OpenTextFile(exchangeFile, fileName, error)) {
    WriteSkipping(fileName, " - could not open for read");
    WaitForKey();
    return;
  }
  std::string_view nameLine;
  bool valid = console::ReadTextLine(exchangeFile, kLineLength, nameLine, error);
  if (valid)
    PlayerName = nameLine;
  for (int round = 1; round <= kRounds && valid; ++round)
    valid = LoadExchangeRound(round);
  bool added = false;
  if (valid) {
    added = AppendToPicksFile();
    if (added) {
      WritePlayerAdded();
    } else {
      console::WriteLine("Could not create a new picks file");
      RunFlag = false;
    }
  } else {
    WriteSkipping(fileName, " - it is screwed up");
  }
  console::CloseTextFile(exchangeFile);
  // Only a record that has reached the disk whole lets the player's file go.
  if (added && !console::DeleteFile(fileName, error))
    WriteDeleteWarning(fileName);
}

void ImportExchangeFiles() {
  console::ClearScreen();
  console::WriteLine("  Scanning for BKT files in the current directory...");
  console::LineEnd();
  // The whole listing is taken first, so deleting the entries as they are imported cannot disturb it.
  for (const std::string& fileName : console::ListDirectory(kExchangeExtension))
    ImportExchangeFile(fileName);
}
