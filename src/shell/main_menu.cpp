// The main menu and its dispatch.
#include "bracket/bracket.h"
#include "console/console.h"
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

void Dispatch(int key) {
  switch (key) {
    case 'W':
      ModifyWeights();
      break;
    case 'I':
      AddPlayersInteractively();
      break;
    case 'F':
      ImportExchangeFiles();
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
        EnterResults();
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
