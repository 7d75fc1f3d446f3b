// Player picks: the picks file, pick entry, and the exchange files.
#pragma once

#include <string_view>
#include "bracket/bracket.h"

#include "console/console.h"

// The picks file: one player record after another, each a name line and the 63 picks by round and game.
inline constexpr char kPicksFileName[] = "HOOPLAN.DAT";

// One player's picks, in the shape of BracketTable; row 0 is a copy of the field.
extern BracketRows PicksTable;

// The picks of one round for PlayerName into row round of PicksTable, with the review screen; true when
// the round was confirmed, false when the player backed out with Escape at game 1.
bool EnterRoundPicks(int round);
// All six rounds, going back a round on every back-out, until round 6 is confirmed.
void EnterAllPicks();
// PlayerName and the 63 picks of PicksTable as one 64-line record, handed to the system in one write;
// a failed write is the run-time error exit.
void WritePlayerRecord(console::TextWriter& stream);
// Opens the picks file for appending; when it cannot be opened, says so and offers to create it. False
// when the file is not open (the offer declined, or the creation failed and was reported).
bool OpenPicksFileForAppending(console::TextWriter& file);
// "  Player ", PlayerName and the outcome, and a line end.
void WritePlayerLine(std::string_view outcome);
// The player line that tells that PlayerName's record went into the picks file.
void WritePlayerAdded();

// Menu I: add players to the picks file at the keyboard.
void AddPlayersInteractively();
// Menu C: one player's exchange file from picks entered at the keyboard.
void CreateExchangeFile();
// Menu F: import every exchange file of the current directory into the picks file.
void ImportExchangeFiles();
