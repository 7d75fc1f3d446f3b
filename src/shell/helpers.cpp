// The text helpers and the dialogues that every Part shares.
#include "console/console.h"
#include "shell/shell.h"

// Changes the case of text, strips its quotes and holds the console dialogues, of which
// YesNoQuestion leaves the typed line in Answer for use after the call.
std::string PlayerName;
std::string Answer;

std::string UpperCaseText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    // Only the ASCII letters a to z change, whatever the locale: 'b' becomes 'B', while digits and
    // accented characters stay.
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string StripQuotes(std::string_view text) {
  // The result is a string of its own, so it may outlive the characters that text refers to.
  return std::string(QuotesStripped(text));
}

bool IsYes(std::string_view answer) {
  return !answer.empty() && (answer.front() == 'Y' || answer.front() == 'y');
}

bool YesNoQuestion(std::string_view question) {
  console::WriteText(question);
  Answer = console::ReadLine(kLineLength);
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
