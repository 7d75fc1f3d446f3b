// The main menu and its dispatch.
#include <optional>

#include "bracket/bracket.h"
#include "console/console.h"
#include "console/pool_files.h"
#include "picks/picks.h"
#include "reports/reports.h"
#include "session/session.h"
#include "shell/shell.h"

namespace {

void DrawMenu() {
  console::ClearScreen();
  console::LineEnd();
  console::WriteText("  HOOPLAN for DOS - version ");
  console::WriteLine("92-01");
  console::LineEnd();
  if (LastRound > 0) {
    console::WriteText("  Results are in through round ");
    console::WriteNumber(LastRound);
    console::LineEnd();
  }
  console::LineEnd();
  console::WriteLine("  Choose an option or hit escape key to exit:");
  console::LineEnd();
  console::WriteLine("  POOL MANAGEMENT:                   REPORTS:");
  console::LineEnd();
  console::WriteLine("  W) Modify weights                  G) Report Game Results");
  console::WriteLine("  I) Add a player interactively      P) Report Pool Results");
  console::WriteLine("  F) Add players from BKT files      A) Report All Picks");
  console::WriteLine("         in current directory");
  if (LastRound < pool::kRounds) {
    console::WriteText("  R) Enter the results for round ");
    console::WriteNumber(LastRound + 1);
    console::LineEnd();
  }
  console::LineEnd();
  console::WriteLine("  PLAYER OPTIONS:");
  console::LineEnd();
  console::WriteLine("  C) Create a .BKT file of your picks");
  console::LineEnd();
}

// The menus that write the pool hold its lock from their first question to their end, so that no other
// program writes it meanwhile; when another holds it, the line that names it is all the menu does.
void WhileHoldingPool(void (*operation)()) {
  if (const std::optional<console::Fault> refused = console::HoldPoolLock()) {
    console::WriteLine("  " + refused->what);
    return;
  }
  operation();
  console::ReleasePoolLock();
}

void Dispatch(int key) {
  switch (key) {
    case 'W':
      WhileHoldingPool(ModifyWeights);
      break;
    case 'I':
      WhileHoldingPool(AddPlayersInteractively);
      break;
    case 'F':
      WhileHoldingPool(ImportExchangeFiles);
      break;
    case 'C':
      CreateExchangeFile();
      break;
    case 'G':
      GameResultsReport();
      break;
    case 'P':
      ShowStandings();
      break;
    case 'A':
      ReportAllPicks();
      break;
    case 'R':
      if (LastRound < pool::kRounds) {
        WhileHoldingPool(EnterResults);
        break;
      }
      [[fallthrough]];
    default:
      console::WriteLine("  Invalid option selected - choose a number or ESC to exit");
  }
}

}  // namespace

void MainMenu() {
  if (DebugFlag)
    WaitForKey();
  DrawMenu();
  int key = console::ReadKey(console::OnEndOfInput::kEscape);
  if (key >= 'a' && key <= 'z')
    key = key - 'a' + 'A';
  if (key == console::kEscape) {
    RunFlag = false;
    return;
  }
  Dispatch(key);
  // After an operation that ended the session, the pause holds its message on the screen until the exit
  // sequence clears it.
  WaitForKey();
}
