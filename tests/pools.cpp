/*
 * Plays one fixed season over TestField() and derives from it the result files, picks, player
 * records, typed keys and in-memory pools that tests use. Row 0 of a BracketRows is the field and
 * row r the winners of round r, with slots and games counted from 1, so each round is filled from
 * the row before it. Winners instead numbers games and teams from 0 in one run through all rounds.
 * TrickyPool draws its own random season and keeps it for comparison with what is read back.
 */
#include "pools.h"

#include "files.h"
#include "pool_format/names.h"
#include "support.h"

namespace testing_support {

void WriteTestField() {
  WriteLines("FIELD.DAT", TestField());
}

BracketRows SeasonBracket() {
  BracketRows rows;
  const auto field = TestField();
  for (int slot = 1; slot <= pool::kTeams; ++slot)
    rows[0][slot] = field[slot - 1];
  for (int round = 1; round <= pool::kRounds; ++round) {
    // Game 1 takes slot 1 and game 2 slot 4; in round 2, game 2 takes the winner of game 4, which
    // is slot 8.
    for (int game = 1; game <= pool::GamesInRound(round); ++game)
      rows[round][game] = rows[round - 1][game % 2 == 1 ? 2 * game - 1 : 2 * game];
  }
  return rows;
}

std::vector<std::string> SeasonResultLines(int round) {
  const BracketRows season = SeasonBracket();
  // Slot 0 of a row holds no team, so the copy starts one past begin().
  return {season[round].begin() + 1, season[round].begin() + 1 + pool::GamesInRound(round)};
}

void WriteSeasonThrough(int lastRound) {
  for (int round = 0; round <= lastRound; ++round)
    WriteLines(RoundFileNames[round], SeasonResultLines(round));
  // Loading comes last, since it has to find the files just written.
  LoadAllRounds();
}

// Adds up the games of the earlier rounds: round 2, game 1 gives 32 + 1 - 1 = 32, and the final
// gives 62.
int PickIndex(int round, int game) {
  int index = 0;
  for (int r = 1; r < round; ++r)
    index += pool::GamesInRound(r);
  return index + game - 1;
}

std::vector<std::string> PerfectPicks() {
  const BracketRows season = SeasonBracket();
  std::vector<std::string> picks;
  for (int round = 1; round <= pool::kRounds; ++round) {
    for (int game = 1; game <= pool::GamesInRound(round); ++game)
      picks.push_back(season[round][game]);
  }
  return picks;
}

std::vector<std::string> PicksWithWrongFirstRound(int wrong) {
  std::vector<std::string> picks = PerfectPicks();
  const BracketRows season = SeasonBracket();
  for (int game = 1; game <= wrong; ++game) {
    const std::string& first = season[0][2 * game - 1];
    // Swaps the pick for the other team of the game: game 1 changes from slot 1 to slot 2, game 2
    // from slot 4 to slot 3. Later rounds keep their picks, even of a team now picked to lose
    // here. wrong must not exceed the games of round 1.
    picks[PickIndex(1, game)] = picks[PickIndex(1, game)] == first ? season[0][2 * game] : first;
  }
  return picks;
}

std::vector<std::string> PlayerRecord(const std::string& name, const std::vector<std::string>& picks) {
  std::vector<std::string> record{name};
  record.insert(record.end(), picks.begin(), picks.end());
  return record;
}

namespace {

// The record of a player who always picked the same side of each game: the team of the first slot of
// the game's part of the field, or of the last.
std::vector<std::string> OneSidedRecord(const std::string& nameLine, bool second) {
  std::vector<std::string> lines{nameLine};
  const auto field = TestField();
  for (int round = 1; round <= pool::kRounds; ++round) {
    // The field counts from 0 here: game 3 of round 2 covers entries 8 to 11, so the first side is
    // 2 << 2 = 8 and the last (3 << 2) - 1 = 11.
    for (int game = 1; game <= pool::GamesInRound(round); ++game)
      lines.push_back(field[second ? (game << round) - 1 : (game - 1) << round]);
  }
  return lines;
}

}  // namespace

std::vector<std::string> FirstTeamRecord(const std::string& nameLine) {
  return OneSidedRecord(nameLine, false);
}

std::vector<std::string> SecondTeamRecord(const std::string& nameLine) {
  return OneSidedRecord(nameLine, true);
}

std::string ConfirmedRoundKeys(int round, char key) {
  return std::string(pool::GamesInRound(round), key) + "y\n";
}

std::string ConfirmedBracketKeys(char key) {
  std::string keys;
  for (int round = 1; round <= pool::kRounds; ++round)
    keys += ConfirmedRoundKeys(round, key);
  return keys;
}

// Nothing separates the records, so one with too few or too many lines shifts all players after
// it.
void WritePicksFile(const std::vector<std::vector<std::string>>& records) {
  std::vector<std::string> lines;
  for (const auto& record : records)
    lines.insert(lines.end(), record.begin(), record.end());
  WriteLines("HOOPLAN.DAT", lines);
}

std::string TrickyPool::LineEnd() {
  return random() % 2 ? "\r\n" : "\n";
}

std::string TrickyPool::Pick(const std::string& team) {
  switch (random() % 8) {
    case 0:
      return "\"" + team + "\"";
    case 1:
      return "";
    case 2:
      return team + "                    and more";
    case 3:
      return "\"" + team;
    case 4:
      return "Nobody";
    default:
      return team;
  }
}

void TrickyPool::Write(int lastRound, const std::string& weights, int players) {
  std::string field;
  for (int slot = 1; slot <= pool::kTeams; ++slot) {
    // Every name of 19 characters but one, so that the cut of a quoted pick matters.
    const std::string name = slot == 7 ? "Q" : "Team " + std::to_string(slot) + std::string(12, '.');
    const std::string line = slot % 3 == 0 ? "\"" + name + "\"" : name;
    // Kept as cut and then unquoted, in that order, because results and picks are built from the
    // name as read back. Slot 12 has 19 characters, but 21 in its quotes.
    season[0][slot] = pool::StripQuotes(pool::CutTeamName(line));
    field += line + LineEnd();
  }
  WriteFile("FIELD.DAT", field);
  for (int round = 1; round <= pool::kRounds; ++round) {
    std::string lines;
    for (int game = 1; game <= pool::GamesInRound(round); ++game) {
      season[round][game] = season[round - 1][2 * game - static_cast<int>(random() % 2)];
      lines += season[round][game] + LineEnd();
    }
    // Rounds after lastRound are drawn too, so season is complete and the players' draws do not
    // depend on lastRound.
    if (round <= lastRound)
      WriteFile(RoundFileNames[round], lines);
  }
  WriteFile("WEIGHTS.DAT", weights);
  std::string picks;
  for (int player = 1; player <= players; ++player) {
    picks += (player % 4 == 0 ? "\"Player " : "Player ") + std::to_string(player) + " [" +
             std::to_string(100 + player) + "]" + (player % 5 == 0 ? std::string(300, 'x') : "") + LineEnd();
    // Only the field row matters: each later row is overwritten before it is read, so the player's
    // bracket is independent of the season.
    BracketRows own = season;
    for (int round = 1; round <= pool::kRounds; ++round) {
      for (int game = 1; game <= pool::GamesInRound(round); ++game) {
        own[round][game] = own[round - 1][2 * game - static_cast<int>(random() % 2)];
        // Pick() spoils only the written text; own keeps the real team, so later rounds still
        // follow from it.
        picks += Pick(own[round][game]) + LineEnd();
      }
    }
  }
  picks += "\x1aPlayer after the end\r\n";
  WriteFile("HOOPLAN.DAT", picks);
}

std::array<std::uint8_t, 2> Teams(const Winners& winners, int game) {
  if (game < pool::GamesInRound(1))
    return {static_cast<std::uint8_t>(2 * game), static_cast<std::uint8_t>(2 * game + 1)};
  int round = 2;
  while (game >= pool::GameIndex(round + 1, 1) && round < pool::kRounds)
    ++round;
  // Game 33 is the second of round 2: 33 - 32 = 1, so its feeders start at game 3 of round 1,
  // index 2, and are games 2 and 3. Both must already have winners.
  const int feeder = pool::GameIndex(round - 1, 2 * (game - pool::GameIndex(round, 1)) + 1);
  return {winners[feeder], winners[feeder + 1]};
}

Winners BracketOf(std::uint64_t sides) {
  Winners winners{};
  // Ascending order fills both feeders before a game needs them. With sides = 1, team 1 wins game
  // 0 and then, as first team each time, every game up to the title.
  for (int game = 0; game < pool::kGames; ++game)
    winners[game] = Teams(winners, game)[(sides >> game) & 1];
  return winners;
}

pool::Pool MakePool(int lastRound, const std::array<std::int16_t, pool::kRounds>& weights,
                    const Winners& season, const std::vector<Winners>& brackets,
                    const std::vector<std::string>& names) {
  pool::Pool pool;
  const auto field = TestField();
  for (int team = 0; team < pool::kTeams; ++team)
    pool.teams[team] = field[team];
  pool.lastRound = lastRound;
  for (int round = 1; round <= lastRound; ++round) {
    const int first = pool::GameIndex(round, 1);
    pool.winners.emplace_back(season.begin() + first, season.begin() + first + pool::GamesInRound(round));
  }
  pool.weights = weights;
  // Names may be fewer than brackets: with two names and three brackets the third player becomes
  // "Player 3".
  for (std::size_t p = 0; p < brackets.size(); ++p)
    AddPlayer(pool, p < names.size() ? names[p] : "Player " + std::to_string(p + 1), brackets[p]);
  return pool;
}

// Names share one text, split by their end offsets: "Ann" and "Bob" give ends 3 and 6. Picks are
// stored by game, so every game must gain one entry to keep a player's index the same throughout.
void AddPlayer(pool::Pool& pool, const std::string& nameLine, const Winners& bracket) {
  pool.nameText += nameLine;
  pool.nameEnds.push_back(pool.nameText.size());
  for (int game = 0; game < pool::kGames; ++game)
    pool.picks[game].push_back(bracket[game]);
}

}  // namespace testing_support
