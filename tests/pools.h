// The pools the tests play with, all on the field TestField(): a pool folder's files as the console
// program reads them, and pools made in memory as the loader hands them to the analyses and the pages.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bracket/bracket.h"
#include "pool_loader/pool.h"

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
// The keys that pick every game of a round with the one key, 1 for the first team or 2 for the second,
// and confirm the round at its review; and those of all six rounds, which enter the picks of
// FirstTeamRecord or SecondTeamRecord.
std::string ConfirmedRoundKeys(int round, char key);
std::string ConfirmedBracketKeys(char key);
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

// Brackets in memory: the winner of each game 0 to 62 as a team number, in the order of a record's picks.
using Winners = std::array<std::uint8_t, pool::kGames>;

// The teams that meet in each game once the games before it have winners: teams 2k and 2k+1 in game k of
// round 1, then the winners of the two games below.
std::array<std::uint8_t, 2> Teams(const Winners& winners, int game);
// A consistent bracket: game g goes to the second team when bit g of sides is set.
Winners BracketOf(std::uint64_t sides);
inline constexpr std::uint64_t kFavourites = 0;  // every game to the first team

// A pool of TestField() with the season's winners through lastRound, the weights, and the players'
// brackets as their picks, named as given or "Player 1", "Player 2" and so on. MakePool() is the field
// alone: no results, no weights, no players.
pool::Pool MakePool(int lastRound = 0, const std::array<std::int16_t, pool::kRounds>& weights = {},
                    const Winners& season = {}, const std::vector<Winners>& brackets = {},
                    const std::vector<std::string>& names = {});
// One more player, after the others.
void AddPlayer(pool::Pool& pool, const std::string& nameLine, const Winners& bracket);

}  // namespace testing_support
