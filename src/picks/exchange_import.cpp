// Menu F: every exchange file of the current directory checked against the field and, when it passes,
// added to the picks file and deleted.
#include <array>
#include <cstddef>
#include <string>

#include "console/console.h"
#include "picks/picks.h"
#include "pool_format/exchange_picks.h"
#include "pool_format/file_names.h"
#include "pool_format/record.h"
#include "session/session.h"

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

// This many bytes hold the longest player record.
constexpr std::size_t kLongestRecord =
    pool::kLineLength + console::kLineEnd.size() +
    (pool::kTeams - 1) * (pool::kTeamNameLength + console::kLineEnd.size());

// The picks file's last record as it stood before the scan's first append. An exchange file whose record
// is that record byte for byte was added by an import that was cut off before it could delete the file;
// such an import leaves one file behind, so the record is taken for one file only.
std::string recordBeforeScan;

// The last pool::kRecordLines lines of the picks file; empty when it cannot be read or its end is no record.
std::string LastPicksRecord() {
  std::string tail;
  bool whole = false;
  if (!console::ReadFileTail(pool::kPicksFileName, kLongestRecord + 1, tail, whole) || !tail.ends_with('\n'))
    return {};
  std::size_t begin = tail.size();
  for (std::size_t line = 1; line <= pool::kRecordLines; ++line) {
    const std::size_t previous = begin >= 2 ? tail.rfind('\n', begin - 2) : std::string::npos;
    if (previous != std::string::npos) {
      begin = previous + 1;
    } else if (line == pool::kRecordLines && whole) {
      begin = 0;
    } else {
      return {};
    }
  }
  return tail.substr(begin);
}

// The record of PlayerName and PicksTable as the picks file would receive it.
std::string PlayerRecordText() {
  console::TextWriter memory{console::TextWriter::Target::kMemory, -1, {}, {}};
  WritePlayerRecord(memory, RecordFile::kPicksFile);
  return memory.pending;
}

// Appends the record of PicksTable to the picks file and makes it durable, unless the picks file already
// ends with it from an import cut off before its delete.
PicksFileOpening AddToPicksFile(int& error) {
  if (!recordBeforeScan.empty() && PlayerRecordText() == recordBeforeScan) {
    recordBeforeScan.clear();
    return PicksFileOpening::kAppending;
  }
  console::TextWriter picksFile;
  const PicksFileOpening opening = OpenPicksFileForAppending(picksFile, error);
  if (!PicksFileIsOpen(opening))
    return opening;
  WritePlayerRecord(picksFile, RecordFile::kPicksFile);
  console::CloseTextFile(picksFile, /*durable=*/true);
  // The new file's entry reaches the disk before any exchange file is deleted.
  if (opening == PicksFileOpening::kCreated)
    console::SyncFolder(".");
  return opening;
}

// Menu F's screen for a pick as it is read, and the pick in PicksTable once it fits.
void ShowExchangePick(const pool::ExchangePick& read) {
  Answer = read.pick;
  console::GoToXY(1, 3);
  console::ClearToEndOfLine();
  console::WriteText("  In round ");
  console::WriteNumber(read.round);
  console::WriteText(" game ");
  console::WriteNumber(read.game);
  console::WriteLine(",");
  console::ClearToEndOfLine();
  console::WriteText("  ");
  console::WriteText(PlayerName);
  console::WriteText(" has ");
  console::WriteText(read.first);
  console::WriteText(" playing ");
  console::WriteLine(read.second);
  console::ClearToEndOfLine();
  console::WriteText("  with the winner being ");
  console::WriteLine(Answer);
  if (!read.fits) {
    console::ClearToEndOfLine();
    console::WriteText("  This makes no sense to me - rejecting ");
    console::WriteLine(PlayerName);
    return;
  }
  PicksTable[read.round][read.game] = Answer;
  if (DebugFlag)
    WaitForKey();
}

// The picks of the exchange file after its name line, each shown as it is read, into PicksTable; false
// at the first pick that is neither team of its game.
bool LoadExchangePicks() {
  PicksTable[0] = BracketTable[0];
  std::array<std::string, pool::kTeams> field;
  for (int slot = 1; slot <= pool::kTeams; ++slot)
    field[static_cast<std::size_t>(slot - 1)] = BracketTable[0][static_cast<std::size_t>(slot)];
  std::array<std::string, pool::kGames> picks;
  return pool::ReadExchangePicks(
      field, [] { return console::ReadTextLine(exchangeFile, pool::kLineLength); }, ShowExchangePick, picks);
}

}  // namespace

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
  bool valid = console::ReadTextLine(exchangeFile, pool::kLineLength, nameLine, error);
  if (valid)
    PlayerName = nameLine;
  if (valid)
    valid = LoadExchangePicks();
  bool added = false;
  if (valid) {
    const PicksFileOpening opening = AddToPicksFile(error);
    added = PicksFileIsOpen(opening);
    if (added) {
      WritePlayerAdded();
    } else {
      if (opening == PicksFileOpening::kOpenFailed) {
        WriteUnableToOpen(pool::kPicksFileName, error);
      } else {
        console::WriteLine("Could not create a new picks file");
      }
      EndSessionOnFailure();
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
  recordBeforeScan = LastPicksRecord();
  // The whole listing is taken first, so deleting the entries as they are imported cannot disturb it.
  for (const std::string& fileName : console::ListDirectory(pool::kExchangeExtension))
    ImportExchangeFile(fileName);
  recordBeforeScan.clear();
}
