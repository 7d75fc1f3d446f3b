// Player picks: the picks file, pick entry, and the exchange files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bracket/bracket.h"
#include "console/console.h"
#include "pool_format/file_names.h"
#include "pool_format/record.h"

// One player's picks, in the shape of BracketTable; row 0 is a copy of the field.
extern BracketRows PicksTable;

// The picks of one round for PlayerName into row round of PicksTable, with the review screen; true when
// the round was confirmed, false when the player backed out with Escape at game 1.
bool EnterRoundPicks(int round);
// All six rounds, going back a round on every back-out, until round 6 is confirmed.
void EnterAllPicks();
// On a cleared screen, whether the player is satisfied with all responses for PlayerName.
bool ConfirmAllResponses();
// The file a player record goes to: the picks file, whose pick lines the standings read cut and without
// their quotes, or an exchange file, whose pick lines the import takes as they stand.
enum class RecordFile { kPicksFile, kExchangeFile };
// PlayerName and the 63 picks of PicksTable as one 64-line record, handed to the system in one write;
// a failed write is the run-time error exit.
void WritePlayerRecord(console::TextWriter& stream, RecordFile file);
// How the picks file came to be open for appending, or why it is not.
enum class PicksFileOpening {
  kAppending,     // the file as it was
  kCreated,       // a new, empty file
  kDeclined,      // the file is missing and the offer to create it was declined
  kCreateFailed,  // the file is missing and could not be created: error
  kOpenFailed,    // the file exists and could not be opened: error; it is left as it is
};
// Opens the picks file for appending; when it is missing, says so and offers to create it. An existing
// file that cannot be opened is never replaced.
PicksFileOpening OpenPicksFileForAppending(console::TextWriter& file, int& error);
// Whether the picks file is open after OpenPicksFileForAppending.
inline bool PicksFileIsOpen(PicksFileOpening opening) {
  return opening == PicksFileOpening::kAppending || opening == PicksFileOpening::kCreated;
}
// "  Player ", PlayerName and the outcome, and a line end.
void WritePlayerLine(std::string_view outcome);
// The player line that tells that PlayerName's record went into the picks file.
void WritePlayerAdded();

// Menu I: add players to the picks file at the keyboard.
void AddPlayersInteractively();

// Menu C: one player's exchange file from picks entered at the keyboard.
void CreateExchangeFile();
// The exchange file of PlayerName (pool::ExchangeFileNameOf), announced on the screen with a pause.
std::string ExchangeFileName();

// Menu F: import every exchange file of the current directory into the picks file.
void ImportExchangeFiles();
// Checks one exchange file of the current directory against the field and, when every pick passes,
// appends its record to the picks file and deletes it.
void ImportExchangeFile(const std::string& fileName);
