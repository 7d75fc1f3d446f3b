// The program's main sequence.
#include <cerrno>
#include <exception>
#include <new>
#include <string_view>

#include "bracket/bracket.h"
#include "console/console.h"
#include "session/session.h"
#include "shell/shell.h"

namespace {

// The exit status of a session that ended because an operation could not go on.
constexpr int kFailureStatus = 1;

constexpr std::string_view kHelpArgument = "--help";
constexpr std::string_view kVersionArgument = "--version";
constexpr std::string_view kUsage =
    "Usage: hooplan [/debug]\n"
    "Runs the office pool whose files are in the current folder, on the whole terminal.\n"
    "  /debug     show progress messages while the files are loaded and scored\n"
    "  --help     show this and end\n"
    "  --version  show the version and end\n"
    "Exit status: 0 when the session ends at the main menu, 1 when it ends because an operation\n"
    "could not go on, otherwise the error code of a failed read or write.\n";

std::terminate_handler previousTerminate = nullptr;

// Memory that cannot be had ends the program with the run-time error report of ENOMEM, the terminal given
// back first, rather than with an abort: on the program's own thread where RunProgram catches it, and on
// a thread beside it (whose exceptions end the program) here.
[[noreturn]] void EndAtUncaughtException() {
  if (const std::exception_ptr exception = std::current_exception()) {
    try {
      std::rethrow_exception(exception);
    } catch (const std::bad_alloc&) {
      console::RunTimeError(ENOMEM);
    } catch (...) {
    }
  }
  previousTerminate();
  std::abort();
}

// The usage or the version on standard output when the command line asks for one of them (the first
// such argument counts); false when it asks for neither.
bool ShowInformation() {
  for (const std::string& argument : console::CommandLineArguments()) {
    if (argument != kHelpArgument && argument != kVersionArgument)
      continue;
    console::TextWriter output;
    console::OpenStandardOutput(output);
    if (argument == kHelpArgument) {
      console::WriteText(output, kUsage);
    } else {
      console::WriteText(output, "hooplan " HOOPLAN_VERSION "\n");
    }
    console::CloseTextFile(output);
    return true;
  }
  return false;
}

}  // namespace

int RunProgram(int argc, char** argv) {
  previousTerminate = std::set_terminate(EndAtUncaughtException);
  try {
    console::SetCommandLine(argc, argv);
    if (ShowInformation())
      return 0;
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
  } catch (const std::bad_alloc&) {
    console::RunTimeError(ENOMEM);
  }
  return FailureFlag ? kFailureStatus : 0;
}
