// The program's main sequence.
#include "bracket/bracket.h"
#include "console/console.h"
#include "session/session.h"
#include "shell/shell.h"

int RunProgram(int argc, char** argv) {
  console::SetCommandLine(argc, argv);
  console::Start();
  StartUp();
  LoadAllRounds();
  // A message of LoadAllRounds that ended the session stays readable until a key; the missing-file
  // notice (LastRound still -1) has had its own pause.
  if (!RunFlag && LastRound >= 0)
    WaitForKey();
  while (RunFlag)
    MainMenu();
  console::ClearScreen();
  console::Finish();
  return 0;
}
