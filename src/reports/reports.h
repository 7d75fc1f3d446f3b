// Scoring and reports: the report destination, the round weights, the standings, the game results and
// every player's picks.
#pragma once

#include <cstdint>

#include "console/console.h"

// The report stream, open exactly while ReportOpen is set.
extern console::TextWriter ReportFile;
extern bool ReportOpen;

// Players read by the last build of the standings.
extern std::int32_t PlayerCount;
// Empties the standings and sets PlayerCount to 0.
void EmptyStandings();

// Menu W: ask the six round weights and write WEIGHTS.DAT.
void ModifyWeights();
// Menu G: the game results report.
void GameResultsReport();
// Menu P: the pool standings report.
void ShowStandings();
// Menu A: every player's picks as a bracket print-out.
void ReportAllPicks();
