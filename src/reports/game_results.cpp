// The game results report: every game of the rounds entered so far, winner, verb and loser.
#include <random>

#include "bracket/bracket.h"
#include "console/console.h"
#include "pool_format/file_names.h"
#include "pool_format/record.h"
#include "reports/reports.h"
#include "session/session.h"

std::array<std::string, pool::kMostSynonyms + 1> Synonyms;
std::int16_t SynonymCount = 0;

void GameResultsReport() {
  if (RunFlag)
    OpenReport();
  for (int round = 1; round <= LastRound; ++round)
    WriteRoundResults(round);
  CloseReport();
}

void WriteRoundResults(int round) {
  // The list is read again for every round, so each section draws from the file as it stands at
  // that moment.
  LoadSynonyms();
  console::WriteLineEnd(ReportFile);
  console::WriteText(ReportFile, "  In round ");
  console::WriteNumber(ReportFile, round);
  console::WriteText(ReportFile, " ...");
  console::WriteLineEnd(ReportFile);
  console::WriteLineEnd(ReportFile);
  const auto& winners = BracketTable[round];
  const auto& teams = BracketTable[round - 1];
  for (int game = 1; game <= pool::GamesInRound(round); ++game) {
    const TeamName& winner = winners[game];
    // Game k is played between slots 2k-1 and 2k of the row before: game 3 pairs slots 5 and 6, so
    // if the winner equals slot 5 the loser is slot 6, otherwise slot 5.
    const TeamName& loser = winner == teams[2 * game - 1] ? teams[2 * game] : teams[2 * game - 1];
    console::WriteText(ReportFile, "  ");
    console::WriteText(ReportFile, winner);
    console::WriteText(ReportFile, " ");
    console::WriteText(ReportFile, ChooseVerb());
    console::WriteText(ReportFile, " ");
    console::WriteText(ReportFile, loser);
    console::WriteLineEnd(ReportFile);
  }
}

void LoadSynonyms() {
  // Reset before the open, so that a failed open leaves no verbs from an earlier read.
  SynonymCount = 0;
  console::TextReader file;
  int error = 0;
  if (!console::OpenTextFile(file, pool::kSynonymsFileName, error))
    return;
  // The limit keeps the index within the array, whose last slot is kMostSynonyms; further lines
  // are ignored.
  while (!console::AtEndOfText(file) && SynonymCount < pool::kMostSynonyms) {
    ++SynonymCount;
    Synonyms[SynonymCount] = console::ReadTextLine(file, pool::kSynonymLength);
  }
  console::CloseTextFile(file);
}

std::string ChooseVerb() {
  if (SynonymCount == 0)
    return "defeated";
  // Both bounds are inclusive, matching slots 1 to SynonymCount; the return above keeps the range
  // from being empty.
  std::uniform_int_distribution<int> draw(1, SynonymCount);
  return Synonyms[draw(RandomGenerator)];
}
