// The game chooser: one game of the bracket on the whole screen, and the key that picks its winner.
#include "bracket/bracket.h"
#include "console/console.h"
#include "pool_format/names.h"

const TeamName EscapeMark(1, static_cast<char>(console::kEscape));

namespace {

// The chooser shows no more of a player's name than this.
constexpr std::size_t kShownNameLength = 32;
constexpr int kTitleColumn = 24;
constexpr int kPlayerRow = 5;
constexpr int kGameRow = 7;
constexpr int kTeamRow = 12;
constexpr int kFirstTeamColumn = 16;
constexpr int kSecondTeamColumn = 40;
constexpr int kKeysColumn = 6;
constexpr int kFirstKeyRow = 18;
constexpr int kSecondKeyRow = 19;
constexpr int kHintRow = 20;

void DrawGame(std::string_view playerName, int round, int game, const TeamName& firstTeam,
              const TeamName& secondTeam, bool escapeAllowed) {
  console::ClearScreen();
  console::GoToXY(kTitleColumn, kPlayerRow);
  if (!playerName.empty()) {
    console::WriteText("Player: ");
    console::WriteText(playerName.substr(0, kShownNameLength));
  }
  console::LineEnd();
  console::GoToXY(kTitleColumn, kGameRow);
  console::WriteText("Round: ");
  console::WriteNumber(round);
  console::WriteText("     Game: ");
  console::WriteNumber(game);
  console::LineEnd();
  console::GoToXY(kFirstTeamColumn, kTeamRow);
  console::WriteText(firstTeam);
  console::GoToXY(kSecondTeamColumn, kTeamRow);
  console::WriteLine(secondTeam);
  console::GoToXY(kKeysColumn, kFirstKeyRow);
  console::WriteLine("Choose the first team by hitting either the \"1\" or \",\" key.");
  console::GoToXY(kKeysColumn, kSecondKeyRow);
  console::WriteLine("Choose the second team by hitting either the \"2\" or \".\" key.");
  console::GoToXY(kKeysColumn, kHintRow);
  // Escape goes back to game 1 of this round, or from game 1 to the round before; round 1 has no
  // round before, so there is nothing to announce, although Escape is still accepted.
  if (escapeAllowed && (game > 1 || round > 1)) {
    console::WriteText("Hit escape to return to game 1 of round ");
    console::WriteNumber(game > 1 ? round : round - 1);
    console::WriteLine(".");
  }
}

}  // namespace

TeamName ChooseGameResult(std::string_view playerName, int round, int game, const TeamName& firstTeam,
                          const TeamName& secondTeam, bool escapeAllowed) {
  DrawGame(playerName, round, game, firstTeam, secondTeam, escapeAllowed);
  for (;;) {
    const int key = console::ReadKey();
    if (key == '1' || key == ',')
      return TeamName(pool::CutTeamName(firstTeam));
    if (key == '2' || key == '.')
      return TeamName(pool::CutTeamName(secondTeam));
    if (key == console::kEscape && escapeAllowed)
      return EscapeMark;
  }
}
