// The session's shared state and the dialogues that every operation uses.
#include "session/session.h"

#include "console/console.h"
#include "pool_format/record.h"

// Operations share these flags and texts: one that cannot go on calls EndSessionOnFailure, after
// which the menu loop in RunProgram stops on the cleared RunFlag and FailureFlag makes the exit
// status 1.
bool RunFlag = false;
bool FailureFlag = false;
bool DebugFlag = false;
std::string PlayerName;
std::string Answer;
std::mt19937 RandomGenerator;

void EndSessionOnFailure() {
  RunFlag = false;
  FailureFlag = true;
}

bool IsYes(std::string_view answer) {
  // The test for empty comes first because front() of an empty view is undefined; a bare Enter
  // thus counts as no.
  return !answer.empty() && (answer.front() == 'Y' || answer.front() == 'y');
}

bool YesNoQuestion(std::string_view question) {
  console::WriteText(question);
  Answer = console::ReadLine(pool::kLineLength);
  return IsYes(Answer);
}

void WaitForKey() {
  console::LineEnd();
  console::WriteLine("  Hit any key to continue ...");
  console::LineEnd();
  console::ReadKey();
}

void WriteUnableToOpen(std::string_view fileName, int error) {
  console::LineEnd();
  console::WriteText("  Unable to open file ");
  console::WriteText(fileName);
  console::WriteText(" due to error ");
  console::WriteNumber(error);
  console::LineEnd();
}
