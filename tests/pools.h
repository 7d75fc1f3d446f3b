// The pools the tests play with, all on the field TestField(): a pool folder's files as the console
// program reads them.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "bracket/bracket.h"

namespace testing_support {

// FIELD.DAT: TestField(), one team a line.
void WriteTestField();

// All six rounds of the season played on TestField(): game k of every round goes to the first team when k
// is odd and to the second when k is even.
BracketRows SeasonBracket();
// The lines of the season's results file of a round: its winners, or the field for round 0.
std::vector<std::string> SeasonResultLines(int round);
// FIELD.DAT and the results files of rounds 1 to lastRound, loaded into BracketTable.
void WriteSeasonThrough(int lastRound);

// Where pick (round, game) stands among a player's 63 picks, counted from 0.
int PickIndex(int round, int game);
// The 63 picks of a player who foresaw the whole season.
std::vector<std::string> PerfectPicks();
// The perfect picks with the first `wrong` games of round 1 given to the loser instead.
std::vector<std::string> PicksWithWrongFirstRound(int wrong);

// A name line and the picks, as the picks file holds a player.
std::vector<std::string> PlayerRecord(const std::string& name, const std::vector<std::string>& picks);
// The record of a player who always picked the first team of each game of his own bracket (game k of
// round r goes to team (k-1)*2^r + 1, the champion is the first team of the field), or always the second
// (game k of round r goes to team k*2^r).
std::vector<std::string> FirstTeamRecord(const std::string& nameLine);
std::vector<std::string> SecondTeamRecord(const std::string& nameLine);
// HOOPLAN.DAT of these records, one after another.
void WritePicksFile(const std::vector<std::vector<std::string>>& records);

// A pool folder written with every reading rule in play: quoted and over-long names and picks, empty
// picks, picks that name no team, LF and CR LF line ends, and a Ctrl-Z with text behind it.
struct TrickyPool {
  std::mt19937 random{7};
  // The field and the winners of every round as the program reads them back.
  BracketRows season;

  // The field, the results through lastRound, the weights file as given and the players.
  void Write(int lastRound, const std::string& weights, int players);

 private:
  std::string LineEnd();
  std::string Pick(const std::string& team);
};

}  // namespace testing_support
