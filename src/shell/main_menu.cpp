// The main menu and its dispatch.
#include "bracket/bracket.h"
#include "console/console.h"
#include "picks/picks.h"
#include "reports/reports.h"
#include "shell/shell.h"

namespace {

void WriteLine(std::string_view text) {
  console::WriteText(text);
  console::LineEnd();
}

void DrawMenu() {
  console::ClearScreen();
  console::LineEnd();
  console::WriteText("  HOOPLAN for DOS - version ");
  WriteLine("92-01");
  console::LineEnd();
  if (LastRound > 0) {
    console::WriteText("  Results are in through round ");
    console::WriteNumber(LastRound);
    console::LineEnd();
  }
  console::LineEnd();
  WriteLine("  Choose an option or hit escape key to exit:");
  console::LineEnd();
  WriteLine("  POOL MANAGEMENT:                   REPORTS:");
  console::LineEnd();
  WriteLine("  W) Modify weights                  G) Report Game Results");
  WriteLine("  I) Add a player interactively      P) Report Pool Results");
  WriteLine("  F) Add players from BKT files      A) Report All Picks");
  WriteLine("         in current directory");
  if (LastRound < kRounds) {
    console::WriteText("  R) Enter the results for round ");
    console::WriteNumber(LastRound + 1);
    console::LineEnd();
  }
  console::LineEnd();
  WriteLine("  PLAYER OPTIONS:");
  console::LineEnd();
  WriteLine("  C) Create a .BKT file of your picks");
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
      if (LastRound < kRounds) {
        EnterResults();
      } else {
        WriteInvalidOption();
      }
      break;
    default:
      WriteInvalidOption();
  }
}

}  // namespace

void WriteInvalidOption() {
  WriteLine("  Invalid option selected - choose a number or ESC to exit");
}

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
