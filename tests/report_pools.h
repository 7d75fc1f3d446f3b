// Pools for the report tests: a season in which the second team wins every even-numbered game, players'
// records built from it, and the report destination typed at the keyboard.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bracket/bracket.h"
#include "console/console.h"
#include "pool_format/tournament.h"
#include "support.h"

namespace testing_support {

// The text with every LF turned into CR LF.
inline std::string CrLf(std::string_view text) {
  std::string lines;
  for (char c : text) {
    if (c == '\n')
      lines += '\r';
    lines += c;
  }
  return lines;
}

// All six rounds of the season played on TestField(): game k of every round goes to the first team when k
// is odd and to the second when k is even.
inline BracketRows SeasonBracket() {
  BracketRows rows;
  const auto field = TestField();
  for (int slot = 1; slot <= pool::kTeams; ++slot)
    rows[0][slot] = field[slot - 1];
  for (int round = 1; round <= pool::kRounds; ++round) {
    for (int game = 1; game <= pool::GamesInRound(round); ++game)
      rows[round][game] = rows[round - 1][game % 2 == 1 ? 2 * game - 1 : 2 * game];
  }
  return rows;
}

// FIELD.DAT and the results files of rounds 1 to lastRound, loaded into BracketTable.
inline void WriteSeasonThrough(int lastRound) {
  const BracketRows season = SeasonBracket();
  for (int round = 0; round <= lastRound; ++round) {
    std::vector<std::string> lines(season[round].begin() + 1,
                                   season[round].begin() + 1 + pool::GamesInRound(round));
    WriteLines(RoundFileNames[round], lines);
  }
  LoadAllRounds();
}

// Where pick (round, game) stands among a player's 63 picks, counted from 0.
inline int PickIndex(int round, int game) {
  int index = 0;
  for (int r = 1; r < round; ++r)
    index += pool::GamesInRound(r);
  return index + game - 1;
}

// The 63 picks of a player who foresaw the whole season.
inline std::vector<std::string> PerfectPicks() {
  const BracketRows season = SeasonBracket();
  std::vector<std::string> picks;
  for (int round = 1; round <= pool::kRounds; ++round) {
    for (int game = 1; game <= pool::GamesInRound(round); ++game)
      picks.push_back(season[round][game]);
  }
  return picks;
}

// The perfect picks with the first `wrong` games of round 1 given to the loser instead.
inline std::vector<std::string> PicksWithWrongFirstRound(int wrong) {
  std::vector<std::string> picks = PerfectPicks();
  const BracketRows season = SeasonBracket();
  for (int game = 1; game <= wrong; ++game) {
    const std::string& first = season[0][2 * game - 1];
    picks[PickIndex(1, game)] = picks[PickIndex(1, game)] == first ? season[0][2 * game] : first;
  }
  return picks;
}

// A name line and the picks, as the picks file holds a player.
inline std::vector<std::string> PlayerRecord(const std::string& name, const std::vector<std::string>& picks) {
  std::vector<std::string> record{name};
  record.insert(record.end(), picks.begin(), picks.end());
  return record;
}

inline void WritePicksFile(const std::vector<std::vector<std::string>>& records) {
  std::vector<std::string> lines;
  for (const auto& record : records)
    lines.insert(lines.end(), record.begin(), record.end());
  WriteLines("HOOPLAN.DAT", lines);
}

// The keys that answer the destination question with a file name.
inline void QueueDestination(const std::string& name) {
  console::QueueKeys(name + "\n");
}

}  // namespace testing_support
