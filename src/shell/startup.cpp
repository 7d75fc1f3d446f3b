// Start-up: the screen, the command line and the first values of the shared state.
#include "bracket/bracket.h"
#include "console/console.h"
#include "pool_format/names.h"
#include "reports/reports.h"
#include "session/session.h"
#include "shell/shell.h"

void SetUpScreen() {
  console::ClearScreen();
}

// Resets DebugFlag before reading the arguments, so a second call starts afresh. Every argument
// that does not begin with /DEBUG is echoed in quotes and followed by a call to
// EndSessionOnFailure.
void ReadCommandLine() {
  DebugFlag = false;
  for (const std::string& argument : console::CommandLineArguments()) {
    // Only the beginning is compared, after conversion to upper case: /debug and /Debugging both
    // set the flag.
    if (pool::UpperCaseText(argument).starts_with("/DEBUG")) {
      DebugFlag = true;
    } else {
      console::WriteText("  Invalid parameter: \"");
      console::WriteText(argument);
      console::WriteLine("\"");
      EndSessionOnFailure();
    }
  }
  if (DebugFlag) {
    console::WriteText("  Debug is ");
    console::WriteLine("TRUE");
  }
}

void StartUp() {
  SetUpScreen();
  RunFlag = true;
  FailureFlag = false;
  // Has to come before the test of DebugFlag below, since it gives the flag its value.
  ReadCommandLine();
  if (DebugFlag) {
    console::WriteText("  Executing ");
    console::WriteLine(console::ProgramPath());
  }
  RandomGenerator.seed(static_cast<std::mt19937::result_type>(console::ClockSeed()));
  ReportOpen = false;
  LastRound = -1;
  EmptyStandings();
  // By reference, so that the fill changes the table's own rows and not copies.
  for (auto& row : BracketTable)
    row.fill(TeamName());
  FillRoundFileNames();
}
