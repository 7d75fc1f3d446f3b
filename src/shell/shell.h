// The program shell: the session flags, the shared line buffers, the text helpers and the main menu.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

// Lines and names are held to this length unless a field says otherwise.
inline constexpr std::size_t kLineLength = 255;

// The session runs while RunFlag is set; nothing sets it again once it is cleared.
extern bool RunFlag;
// Extra progress messages and pauses.
extern bool DebugFlag;
// The current player's name line.
extern std::string PlayerName;
// The last line typed at a yes/no question; also the line buffer of the exchange file import.
extern std::string Answer;
// Seeded from the clock at start-up; the game results report draws its verbs from it.
extern std::mt19937 RandomGenerator;

// Letters a to z become capitals; every other character stays.
std::string UpperCaseText(std::string_view text);
// Removes one double quote at the start and then one at the end, where present.
std::string StripQuotes(std::string_view text);
// The same as a view into the text, for readers that must not copy.
inline std::string_view QuotesStripped(std::string_view text) {
  if (!text.empty() && text.front() == '"')
    text.remove_prefix(1);
  if (!text.empty() && text.back() == '"')
    text.remove_suffix(1);
  return text;
}
// Yes when the answer's first character, upper-cased, is Y.
bool IsYes(std::string_view answer);
// Writes the question, reads the answer into Answer and tells whether it is yes.
bool YesNoQuestion(std::string_view question);
// The pause: "  Hit any key to continue ..." and one key, which is discarded.
void WaitForKey();
// A line end, then "  Unable to open file " with the name and the error code of the failed open, and a
// line end.
void WriteUnableToOpen(std::string_view fileName, int error);

void SetUpScreen();
void ReadCommandLine();
void StartUp();
// One showing of the menu, one key, at most one operation.
void MainMenu();
// The whole program: start-up, the loading of the bracket, the menu loop and the exit sequence.
int RunProgram(int argc, char** argv);
