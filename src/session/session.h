// The console program's session: the flags and texts that its operations share, and the dialogues that
// every operation uses.
#pragma once

#include <random>
#include <string>
#include <string_view>

// The session runs while RunFlag is set; nothing sets it again once it is cleared.
extern bool RunFlag;
// Set when the session has ended because an operation could not go on (EndSessionOnFailure), as against
// Escape at the menu; the program then ends with a status that tells so.
extern bool FailureFlag;
// Extra progress messages and pauses.
extern bool DebugFlag;
// The current player's name line.
extern std::string PlayerName;
// The last line typed at a yes/no question; also the line buffer of the exchange file import.
extern std::string Answer;
// Seeded from the clock at start-up; the game results report draws its verbs from it.
extern std::mt19937 RandomGenerator;

// Ends the session on a failure: clears RunFlag and sets FailureFlag.
void EndSessionOnFailure();
// Yes when the answer's first character, upper-cased, is Y.
bool IsYes(std::string_view answer);
// Writes the question, reads the answer into Answer and tells whether it is yes.
bool YesNoQuestion(std::string_view question);
// The pause: "  Hit any key to continue ..." and one key, which is discarded.
void WaitForKey();
// A line end, then "  Unable to open file " with the name and the error code of the failed open, and a
// line end.
void WriteUnableToOpen(std::string_view fileName, int error);
