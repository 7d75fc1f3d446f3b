// Menu C: a player's picks saved to the player's own exchange file, to be handed to the pool manager.
#include "console/console.h"
#include "picks/picks.h"
#include "shell/shell.h"

namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string ExchangeFileName() {
  std::string letters;
  for (char c : PlayerName) {
    if (letters.size() == kExchangeNameLetters)
      break;
    if (IsAsciiLetter(c))
      letters.push_back(c);
  }
  letters = UpperCaseText(letters);
  console::WriteText("  Creating BKT file ");
  console::WriteText(letters);
  console::WriteText(kExchangeExtension);
  console::LineEnd();
  WaitForKey();
  return letters + kExchangeExtension;
}

void CreateExchangeFile() {
  WriteInvalidOption();
}
