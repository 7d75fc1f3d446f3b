// Player picks: the picks file, pick entry, and the exchange files.
#pragma once

#include "bracket/bracket.h"

// Menu I: add players to the picks file at the keyboard.
void AddPlayersInteractively();
// Menu C: one player's exchange file from picks entered at the keyboard.
void CreateExchangeFile();
// Menu F: import every exchange file of the current directory into the picks file.
void ImportExchangeFiles();
