// Scoring and reports: the report destination, the round weights, the standings, the game results and
// every player's picks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bracket/bracket.h"
#include "console/console.h"
#include "picks/picks.h"

// ---- The report destination ----

// The report stream, open exactly while ReportOpen is set.
extern console::TextWriter ReportFile;
extern bool ReportOpen;

// Asks for the destination until it opens; an empty name is standard output. Asks nothing when a report
// is already open.
void OpenReport();
void CloseReport();

// "  This indicates a fatal error in your ", the file name and " file" on a line of its own.
void WriteFatalFileError(std::string_view name);

// ---- The round weights ----

// Points for a correct pick in rounds 1 to 6 (slot 0 is never used).
extern std::array<std::int16_t, pool::kRounds + 1> Weights;

// Menu W: ask the six round weights and write WEIGHTS.DAT.
void ModifyWeights();
// Reads WEIGHTS.DAT into Weights; clears RunFlag when it is missing or short.
void LoadWeights();

// ---- The pool standings ----

inline constexpr std::size_t kStandingNameLength = 32;

// One scored player. The name is held in the entry itself, so that an entry is one small piece of
// memory that a report reads in one go.
struct StandingEntry {
  std::array<char, kStandingNameLength> Name{};
  std::uint8_t NameLength = 0;
  std::int32_t Total = 0;
};

// The name of an entry as text.
inline std::string_view StandingName(const StandingEntry& entry) {
  return {entry.Name.data(), entry.NameLength};
}

// An entry's place among the stored entries, which are numbered in the order of the picks file.
using StandingNumber = std::uint32_t;

// The scored players: for each total, highest first, the numbers of its entries in the order of the
// picks file. The entries are stored in blocks that never move, so that a pool of any size costs a
// few dozen bytes per player and inserting one costs a look-up among the totals and an append. Count is
// the numbers given out; a build on several threads joins the blocks of its shares, so that the numbers
// left over at the end of each share's last block are never given out.
struct StandingList {
  std::map<std::int32_t, std::vector<StandingNumber>, std::greater<>> Groups;
  std::vector<console::LargePageArray<StandingEntry>> Blocks;
  std::size_t Count = 0;

  // The group of a total, made when it is new. The groups found last are kept by total in a small table
  // in front of Groups, whose search would cost a mispredicted branch at nearly every level; a group
  // stays where it is until the whole list is replaced.
  std::vector<StandingNumber>& Group(std::int32_t total);

 private:
  struct RecentGroup {
    std::int32_t total = 0;
    std::vector<StandingNumber>* numbers = nullptr;
  };
  static constexpr std::size_t kRecentGroups = 256;
  std::array<RecentGroup, kRecentGroups> recentGroups{};
};

extern StandingList Standings;
// Players read by the last build of the standings.
extern std::int32_t PlayerCount;

// Empties the standings and sets PlayerCount to 0.
void EmptyStandings();
// Menu P: the pool standings report.
void ShowStandings();
// Loads the weights and scores every player of the picks file into Standings; may clear RunFlag. Gives
// the number of threads that scored them, which also write their report.
std::size_t BuildStandings();
// Reads the next player record, scores it into the work entry and inserts a copy; may clear RunFlag.
void ScorePlayer(console::TextReader& picks, StandingEntry& work);
// Reads the name line of the next player record into the work entry, with a total of 0.
void ReadStandingName(console::TextReader& picks, StandingEntry& work);
// Reads the 63 picks of the current record and adds their points to the work entry; false when the
// record ends before its last pick.
bool ScorePicks(console::TextReader& picks, StandingEntry& work);
// Reads the picks of one round of the current record and adds their points to the work entry; false when
// the record ends before the round's last pick.
bool ScoreRound(console::TextReader& picks, int round, StandingEntry& work);
// Names the player whose record ended before its 63 picks and the fault in the picks file; clears RunFlag.
void ReportShortRecord(const StandingEntry& work);
// A stored copy of the work entry.
StandingNumber NewStanding(const StandingEntry& work);
StandingEntry& StandingAt(StandingNumber number);
// Puts the entry in its place: after every entry of a higher or equal total.
void InsertStanding(StandingNumber number);
// Writes the standings report to ReportFile on the given number of threads and releases every entry.
void PrintStandings(std::size_t threads);

// ---- The game results ----

// Numbered from 1 (slot 0 is never used).
extern std::array<std::string, pool::kMostSynonyms + 1> Synonyms;
extern std::int16_t SynonymCount;

// Menu G: the game results report.
void GameResultsReport();
// The section of one round: a header and one line per game.
void WriteRoundResults(int round);
// Reads SYNONYMS.DAT afresh; none when it cannot be opened.
void LoadSynonyms();
// A verb drawn at random from the synonyms, or "defeated" when there are none.
std::string ChooseVerb();

// ---- Every player's picks ----

// One player record as it stands in the picks file; rows 1 to 6 hold the picks by round and game.
struct PicksRecord {
  std::string Name;
  BracketRows Picks;
};

// Menu A: every player's picks as a bracket print-out.
void ReportAllPicks();
// Reads the next player record; the picks missing from a short last record are empty.
void ReadPicksRecord(console::TextReader& picks, PicksRecord& record);
// Writes the record's page to ReportFile, and with the debug switch a line on the screen.
void PrintPicksRecord(const PicksRecord& record, std::int32_t playerNumber);
// Writes the text filled with blanks to the width of a team name at `at`; gives the place after it.
char* PadPick(char* at, std::string_view text);
