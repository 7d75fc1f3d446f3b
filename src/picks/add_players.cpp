// Menu I: players typed in at the keyboard and appended to the picks file.
#include "console/console.h"
#include "picks/picks.h"
#include "pool_format/file_names.h"
#include "pool_format/record.h"
#include "session/session.h"

namespace {

// The player's picks, then the final question; the record is written only after a yes.
void AddPlayer(console::TextWriter& picksFile) {
  EnterAllPicks();
  if (ConfirmAllResponses()) {
    WritePlayerRecord(picksFile, RecordFile::kPicksFile);
    WritePlayerAdded();
  } else {
    WritePlayerLine(" NOT added to picks file.");
  }
}

}  // namespace

void AddPlayersInteractively() {
  console::TextWriter picksFile;
  int error;
  const PicksFileOpening opening = OpenPicksFileForAppending(picksFile, error);
  if (!PicksFileIsOpen(opening)) {
    if (opening != PicksFileOpening::kDeclined) {
      WriteUnableToOpen(pool::kPicksFileName, error);
      console::LineEnd();
    }
    return;
  }
  do {
    console::ClearScreen();
    console::LineEnd();
    console::WriteText("  Enter the player's name or just hit return to exit: ");
    PlayerName = console::ReadLine(pool::kLineLength);
    if (PlayerName.empty())
      break;
    AddPlayer(picksFile);
  } while (YesNoQuestion("  Want to add another player? "));
  console::CloseTextFile(picksFile);
}
