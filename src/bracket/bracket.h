// The tournament bracket: the field and the winners by round, the results files, the game chooser and
// results entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pool_format/record.h"
#include "pool_format/tournament.h"

// At most pool::kTeamNameLength characters; compared exactly.
using TeamName = std::string;
// Rows 0 to 6 of slots numbered 1 to 64 (slot 0 is never used). Row 0 is the field; slot k of row r holds
// the winner of game k of round r, played between slots 2k-1 and 2k of row r-1.
using BracketRows = std::array<std::array<TeamName, pool::kTeams + 1>, pool::kRounds + 1>;

extern BracketRows BracketTable;
// "FIELD.DAT" for round 0, then ROUND1.DAT to ROUND6.DAT.
extern std::array<std::string, pool::kRounds + 1> RoundFileNames;
// -1 until a results file has been opened, then the highest round whose file was opened.
extern std::int8_t LastRound;

// Fills RoundFileNames.
void FillRoundFileNames();
void LoadRound(int round);
// Reads the field and every results file that exists, checking each winner against its game.
void LoadAllRounds();
// Whether the field and the results files of the rounds entered still hold what LoadAllRounds read from
// them. When one does not, says so on one line of a cleared screen and reads them all again, from an
// empty bracket.
bool LoadedRoundsUnchanged();

// What the game chooser returns when the user backs out with Escape.
extern const TeamName EscapeMark;
// Shows one game and returns the chosen team, or EscapeMark when Escape is allowed and pressed.
TeamName ChooseGameResult(std::string_view playerName, int round, int game, const TeamName& firstTeam,
                          const TeamName& secondTeam, bool escapeAllowed);
// Menu R: the winners of round LastRound + 1.
void EnterResults();
