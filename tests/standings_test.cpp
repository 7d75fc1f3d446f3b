/*
 * Checks the standings report from its data files to the text written: how totals are reached,
 * ordered, grouped and named, and what ends the session instead. A test puts results, weights and
 * picks into its scratch folder, queues the name of the report file where one will be asked for,
 * runs ShowStandings, and compares the report, the screen or the globals RunFlag, PlayerCount and
 * Standings. ScoreRoundOne bundles these steps for the cases that need just round 1. The last two
 * tests go below the report, to InsertStanding and to the routines that score the picks of a
 * record.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "bracket/bracket.h"
#include "console/console.h"
#include "pool_format/tournament.h"
#include "pools.h"
#include "reports/reports.h"
#include "session/session.h"
#include "support.h"

using namespace testing_support;

namespace {

class StandingsTest : public PoolTest {
 protected:
  // Results through round 1, weights as given, the players, and P with the report into out.txt.
  void ScoreRoundOne(const std::string& weights, const std::vector<std::vector<std::string>>& players) {
    WriteSeasonThrough(1);
    WriteFile("WEIGHTS.DAT", weights);
    WritePicksFile(players);
    // The keys must be queued before the call, because ShowStandings takes the answer while it
    // runs. The two checks after it tell that the session goes on and that the whole file name was
    // consumed.
    QueueDestination("out.txt");
    ShowStandings();
    EXPECT_TRUE(RunFlag);
    EXPECT_FALSE(console::KeysLeft());
  }
};

// A right pick of round r is worth r points, one weight to a line. After round 1 a perfect player
// therefore has 32 games x 1 = 32 points.
constexpr char kOneToSix[] = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n";

TEST_F(StandingsTest, TiesKeepTheFileOrderAndGroupsStandApart) {
  // Alice and Carol total 32, two misses leave 30, and 32 misses leave 0. Carol stands after Dave
  // in the picks file but is listed second: groups go by total, and the file order counts inside a
  // group.
  ScoreRoundOne(kOneToSix,
                {PlayerRecord("Alice", PerfectPicks()), PlayerRecord("Bob", PicksWithWrongFirstRound(2)),
                 PlayerRecord("Dave", PicksWithWrongFirstRound(32)), PlayerRecord("Carol", PerfectPicks()),
                 PlayerRecord("Eve", PicksWithWrongFirstRound(32)),
                 PlayerRecord("Frank", PicksWithWrongFirstRound(2))});
  EXPECT_EQ(ReadFile("out.txt"), CrLf("  There are 6 total players.\n"
                                      "\n"
                                      "\n"
                                      "After round 1 with 32 points:  Alice\n"
                                      "After round 1 with 32 points:  Carol\n"
                                      "\n"
                                      "After round 1 with 30 points:  Bob\n"
                                      "After round 1 with 30 points:  Frank\n"
                                      "\n"
                                      "After round 1 with 0 points:  Dave\n"
                                      "After round 1 with 0 points:  Eve\n"));
}

TEST_F(StandingsTest, NoResultsYetGivesOneZeroGroupInFileOrder) {
  WriteSeasonThrough(0);
  WriteFile("WEIGHTS.DAT", kOneToSix);
  // With no results in, Kim's five wrong picks cost nothing and the three players tie at 0. Zed
  // before Amy rules out an order by name. A top group of 0 points follows the count after one
  // empty line, where a top total other than 0 has two.
  WritePicksFile({PlayerRecord("Zed", PerfectPicks()), PlayerRecord("Amy", PerfectPicks()),
                  PlayerRecord("Kim", PicksWithWrongFirstRound(5))});
  QueueDestination("out.txt");
  ShowStandings();
  EXPECT_EQ(ReadFile("out.txt"), CrLf("  There are 3 total players.\n"
                                      "\n"
                                      "After round 0 with 0 points:  Zed\n"
                                      "After round 0 with 0 points:  Amy\n"
                                      "After round 0 with 0 points:  Kim\n"));
}

TEST_F(StandingsTest, NegativeWeightsOrderBySignedTotals) {
  // An empty champion pick matches the empty slot of round 6, which has no results yet.
  std::vector<std::string> emptyChampion = PicksWithWrongFirstRound(32);
  emptyChampion[PickIndex(6, 1)] = "";
  // Right picks of round 1 now cost 2 points: Ann has 32 x -2 = -64, Ben 30 x -2 = -60, Cid 0, and
  // Dot 0 + 3 from the empty champion. The order is by signed value, so Ann comes last although
  // her total is the largest in size.
  ScoreRoundOne("-2\r\n-1\r\n-1\r\n-1\r\n-1\r\n3\r\n",
                {PlayerRecord("Ann", PerfectPicks()), PlayerRecord("Ben", PicksWithWrongFirstRound(2)),
                 PlayerRecord("Cid", PicksWithWrongFirstRound(32)), PlayerRecord("Dot", emptyChampion)});
  EXPECT_EQ(ReadFile("out.txt"), CrLf("  There are 4 total players.\n"
                                      "\n"
                                      "\n"
                                      "After round 1 with 3 points:  Dot\n"
                                      "\n"
                                      "After round 1 with 0 points:  Cid\n"
                                      "\n"
                                      "After round 1 with -60 points:  Ben\n"
                                      "\n"
                                      "After round 1 with -64 points:  Ann\n"));
}

TEST_F(StandingsTest, ANegativeTopTotalStillStandsAfterAnEmptyLine) {
  // The total is 32 x -1 = -32. It has to get the second empty line just as a positive top total
  // does.
  ScoreRoundOne("-1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n", {PlayerRecord("Ann", PerfectPicks())});
  EXPECT_EQ(ReadFile("out.txt"), CrLf("  There are 1 total players.\n"
                                      "\n"
                                      "\n"
                                      "After round 1 with -32 points:  Ann\n"));
}

TEST_F(StandingsTest, QuotesAreStrippedAfterTheCut) {
  std::vector<std::string> quotedPicks = PerfectPicks();
  // Quotes around these four picks must not cost anything, or Quoted Name would drop to 28 points.
  for (int game = 1; game <= 4; ++game)
    quotedPicks[PickIndex(1, game)] = "\"" + quotedPicks[PickIndex(1, game)] + "\"";
  // Picks are cut to 19 characters before they are compared.
  std::vector<std::string> longPick = PerfectPicks();
  // The cut drops the x but leaves blanks after the closing quote, so this pick does not match.
  // The next one is cut to "Team 04 and the res" and misses too, which gives 32 - 2 = 30.
  longPick[PickIndex(1, 1)] = "\"Team 01\"           x";
  longPick[PickIndex(1, 2)] = "Team 04 and the rest";
  // Names are cut to 32 characters with an opening quote counted in: the quoted one keeps 31 of
  // its own, up to "past th", and the unquoted one keeps 32, the last of them a blank. A name of
  // two quotes becomes empty and is still listed.
  ScoreRoundOne(kOneToSix, {PlayerRecord("\"Quoted Name\"", quotedPicks),
                            PlayerRecord("\"A quoted name that runs past the cut\"", PerfectPicks()),
                            PlayerRecord("An unquoted name that runs past the cut", longPick),
                            PlayerRecord("\"\"", PerfectPicks())});
  EXPECT_EQ(ReadFile("out.txt"), CrLf("  There are 4 total players.\n"
                                      "\n"
                                      "\n"
                                      "After round 1 with 32 points:  Quoted Name\n"
                                      "After round 1 with 32 points:  A quoted name that runs past th\n"
                                      "After round 1 with 32 points:  \n"
                                      "\n"
                                      "After round 1 with 30 points:  An unquoted name that runs past \n"));
}

TEST_F(StandingsTest, AQuotedNineteenCharacterPickKeepsOnlyEighteenAndScoresNothing) {
  std::vector<std::string> field = TestField();
  // This name has exactly the 19 characters that a pick keeps. In quotes it takes 21, so the cut
  // drops the final "s" and the closing quote, and without the opening quote 18 characters are
  // left. That pick misses, and Quoted gets 31 of the 32 points.
  field[0] = "Nineteen Characters";
  WriteLines("FIELD.DAT", field);
  std::vector<std::string> winners(32);
  // The first team of each pair wins: game 1 goes to field[0], game 32 to field[62].
  for (int game = 1; game <= 32; ++game)
    winners[game - 1] = field[2 * game - 2];
  WriteLines("ROUND1.DAT", winners);
  // ROUND1.DAT is written by hand here, so the results have to be loaded before the report can
  // score against them.
  LoadAllRounds();
  WriteFile("WEIGHTS.DAT", kOneToSix);
  std::vector<std::string> quoted = winners;
  quoted[0] = "\"Nineteen Characters\"";
  // Pads the 32 picks to the 63 of a whole record. Rounds 2 to 6 have no results, so the filler
  // scores nothing.
  quoted.resize(63, "Team 01");
  std::vector<std::string> plain = winners;
  plain.resize(63, "Team 01");
  WritePicksFile({PlayerRecord("Quoted", quoted), PlayerRecord("Plain", plain)});
  QueueDestination("out.txt");
  ShowStandings();
  EXPECT_EQ(ReadFile("out.txt"), CrLf("  There are 2 total players.\n"
                                      "\n"
                                      "\n"
                                      "After round 1 with 32 points:  Plain\n"
                                      "\n"
                                      "After round 1 with 31 points:  Quoted\n"));
}

TEST_F(StandingsTest, APickOfAnotherGameScoresNothing) {
  std::vector<std::string> swapped = PerfectPicks();
  // Both teams did win in round 1, but each in the other's game. A pick is compared with the
  // winner of its own game, so the swap costs two points: 32 - 2 = 30.
  std::swap(swapped[PickIndex(1, 1)], swapped[PickIndex(1, 3)]);
  ScoreRoundOne(kOneToSix, {PlayerRecord("Swapped", swapped)});
  EXPECT_EQ(ReadFile("out.txt"), CrLf("  There are 1 total players.\n"
                                      "\n"
                                      "\n"
                                      "After round 1 with 30 points:  Swapped\n"));
}

TEST_F(StandingsTest, WithTheDebugSwitchEachPlayerIsNamedTwice) {
  // The switch comes in through the command line, so start-up has to run again with it before the
  // pool is set up.
  StartUpWith({"/debug"});
  WriteSeasonThrough(1);
  WriteFile("WEIGHTS.DAT", kOneToSix);
  // The record left short at the end stops the build before the destination clears the screen.
  WritePicksFile({PlayerRecord("\"Ann\"", PerfectPicks()), PlayerRecord("Ben", PerfectPicks()), {"Cut"}});
  // The rows are compared from the top of the screen, so earlier output has to be gone first.
  console::ClearScreen();
  ShowStandings();
  // A whole record gives two lines, the second with its number; the short one gives the first line
  // and then the error. Ann's quotes are already stripped when her name is printed.
  const std::vector<std::string> expected = {
      "  Processing entries for Ann", "  Player number 1: Ann",
      "  Processing entries for Ben", "  Player number 2: Ben",
      "  Processing entries for Cut", "  Did not find enough picks for player Cut"};
  EXPECT_EQ(ScreenLines(1, 6), expected);
}

// A record cut short at the end of the picks file: "what" becomes the suffix of the test's name,
// pickLines tells how many of the 63 picks follow the player's name, and name must come back in
// the message.
struct ShortRecordCase {
  const char* what;
  int pickLines;
  const char* name;
};

class ShortRecordTest : public StandingsTest, public testing::WithParamInterface<ShortRecordCase> {};

TEST_P(ShortRecordTest, NamesThePlayerAndAsksForNoReport) {
  WriteSeasonThrough(1);
  WriteFile("WEIGHTS.DAT", kOneToSix);
  std::vector<std::string> picks = PerfectPicks();
  // Keeps the first pickLines picks, so that the file ends inside this record. With 62 a single
  // line is lacking, the nearest miss there is.
  picks.resize(GetParam().pickLines);
  std::vector<std::string> lines = PlayerRecord("Whole", PerfectPicks());
  const std::vector<std::string> last = PlayerRecord(GetParam().name, picks);
  lines.insert(lines.end(), last.begin(), last.end());
  WriteLines("HOOPLAN.DAT", lines);
  // No keys are queued: asking for the destination would end the test program.
  ShowStandings();
  EXPECT_FALSE(RunFlag);
  EXPECT_EQ(ScreenLines(1, 3), (std::vector<std::string>{
                                   std::string("  Did not find enough picks for player ") + GetParam().name,
                                   "  This indicates a fatal error in your HOOPLAN.DAT file", ""}));
  // The whole player is still in the list, which is not released on this path, while PlayerCount
  // has counted the short record too: 1 against 2.
  EXPECT_EQ(Standings.Count, 1u);
  EXPECT_EQ(PlayerCount, 2);
}

INSTANTIATE_TEST_SUITE_P(Records, ShortRecordTest,
                         testing::Values(ShortRecordCase{"name_only", 0, "Nameonly"},
                                         ShortRecordCase{"partway", 40, "Partway"},
                                         ShortRecordCase{"one_short", 62, "Oneshort"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(StandingsTest, AnEmptyLineAfterTheLastRecordIsAnEmptyPlayer) {
  WriteSeasonThrough(1);
  WriteFile("WEIGHTS.DAT", kOneToSix);
  // CrLfLines already ends the last pick with a line break, so the extra one adds an empty line,
  // which is read as the name of a second record without picks. The message stops at "player"
  // because that name is empty and screen rows come without trailing blanks.
  WriteFile("HOOPLAN.DAT", CrLfLines(PlayerRecord("Whole", PerfectPicks())) + "\r\n");
  ShowStandings();
  EXPECT_FALSE(RunFlag);
  EXPECT_EQ(ScreenLines(1, 2),
            (std::vector<std::string>{"  Did not find enough picks for player",
                                      "  This indicates a fatal error in your HOOPLAN.DAT file"}));
}

TEST_F(StandingsTest, EmptyPicksFileStillAsksAndWritesNothing) {
  WriteSeasonThrough(1);
  WriteFile("WEIGHTS.DAT", kOneToSix);
  WriteFile("HOOPLAN.DAT", "");
  // The old contents show that the report file is opened and emptied even when there is nobody to
  // list. A picks file without players is not an error, so RunFlag stays true.
  WriteFile("out.txt", "old report");
  QueueDestination("out.txt");
  ShowStandings();
  EXPECT_TRUE(RunFlag);
  EXPECT_EQ(PlayerCount, 0);
  EXPECT_EQ(ReadFile("out.txt"), "");
}

TEST_F(StandingsTest, MissingPicksFileEndsTheSessionWithoutAReport) {
  WriteSeasonThrough(1);
  WriteFile("WEIGHTS.DAT", kOneToSix);
  // The fresh folder has no HOOPLAN.DAT. No destination is queued, since the session has to end
  // before the question.
  ShowStandings();
  EXPECT_FALSE(RunFlag);
  EXPECT_EQ(ScreenLines(1, 2),
            (std::vector<std::string>{"  Not able to open file containing picks.",
                                      "  You must enter at least one entry before using this option."}));
}

TEST_F(StandingsTest, MissingWeightsEndTheSessionBeforeThePicksAreRead) {
  WriteSeasonThrough(1);
  // Neither the weights nor the picks exist here, so the message about the weights tells which of
  // them is looked for first.
  ShowStandings();
  EXPECT_FALSE(RunFlag);
  EXPECT_EQ(console::ScreenLine(1), "  Unable to open the file containing round weights.");
}

TEST_F(StandingsTest, ASecondShowingScoresAfreshAndTheListIsReleased) {
  WriteSeasonThrough(1);
  WriteFile("WEIGHTS.DAT", kOneToSix);
  WritePicksFile({PlayerRecord("Ann", PerfectPicks())});
  QueueDestination("first.txt");
  ShowStandings();
  // The list is emptied once the report is written; entries left behind would be counted and
  // listed again by the next showing.
  EXPECT_TRUE(Standings.Groups.empty());
  EXPECT_EQ(Standings.Count, 0u);
  EXPECT_TRUE(Standings.Blocks.empty());
  // Doubling the weight of round 1 makes fresh scoring visible: Ann goes from 32 to 32 x 2 = 64,
  // and Ben has 31 x 2 = 62. The count must be 2, not 3.
  WriteFile("WEIGHTS.DAT", "2\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
  WritePicksFile({PlayerRecord("Ann", PerfectPicks()), PlayerRecord("Ben", PicksWithWrongFirstRound(1))});
  QueueDestination("second.txt");
  ShowStandings();
  EXPECT_EQ(ReadFile("second.txt"), CrLf("  There are 2 total players.\n"
                                         "\n"
                                         "\n"
                                         "After round 1 with 64 points:  Ann\n"
                                         "\n"
                                         "After round 1 with 62 points:  Ben\n"));
}

TEST_F(StandingsTest, InsertStandingPutsEqualTotalsAfterTheEarlierOnes) {
  // More players than one block of entries holds, with totals in every order, some of them a multiple of
  // 256 apart.
  std::vector<std::int32_t> totals;
  const auto players = static_cast<int>(console::kLargePageElements<StandingEntry> + 5000);
  // The remainder runs through 0 to 22, giving -11 to 11, and player % 3 adds 0, 256 or 512. The
  // pattern repeats after 69 players, so players 0 and 69 both total -11 and many ties arise.
  // Player 5000 is lifted out of the pattern by 70,000.
  for (int player = 0; player < players; ++player)
    totals.push_back((player * 7919) % 23 - 11 + player % 3 * 256 + (player == 5000 ? 70000 : 0));
  for (std::size_t player = 0; player < totals.size(); ++player) {
    StandingEntry entry;
    // The name carries the insertion number, which is read back from the list below by dropping
    // the "P".
    const std::string name = "P" + std::to_string(player);
    std::copy(name.begin(), name.end(), entry.Name.begin());
    entry.NameLength = static_cast<std::uint8_t>(name.size());
    entry.Total = totals[player];
    // NewStanding stores the entry and returns its number; InsertStanding then files that number
    // under the entry's total.
    InsertStanding(NewStanding(entry));
  }
  // Flattens the groups in listing order and checks on the way that an entry stands under its own
  // total.
  std::vector<std::pair<std::int32_t, std::size_t>> listed;
  for (const auto& [total, numbers] : Standings.Groups) {
    for (const StandingNumber number : numbers) {
      const StandingEntry& entry = StandingAt(number);
      ASSERT_EQ(entry.Total, total);
      listed.emplace_back(entry.Total, std::stoul(std::string(StandingName(entry).substr(1))));
    }
  }
  // Descending totals; equal totals in the order of insertion.
  std::vector<std::pair<std::int32_t, std::size_t>> expected;
  // The players go in by insertion number, so a stable sort by total alone leaves equal totals in
  // that order.
  for (std::size_t player = 0; player < totals.size(); ++player)
    expected.emplace_back(totals[player], player);
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  EXPECT_EQ(listed, expected);
  // Player 5000 leads with 70,000 + 512 + 17 - 11 = 70,518, a total that would not fit in 16 bits.
  EXPECT_EQ(listed.front(),
            (std::pair<std::int32_t, std::size_t>{70000 + 5000 % 3 * 256 + (5000 * 7919) % 23 - 11, 5000}));
}

// A record whose 63 picks lie whole in the block that the reader holds is scored in one pass over them;
// it must score what reading its picks one line at a time, round by round, scores.
TEST_F(StandingsTest, ARecordScoresTheSameReadWholeAsOneLineAtATime) {
  WriteSeasonThrough(pool::kRounds);
  WriteFile("WEIGHTS.DAT", kOneToSix);
  // Winners of every length that the comparison of a pick treats apart, the first, a middle and the
  // last game among them.
  const std::vector<std::pair<int, int>> games = {{1, 1}, {2, 7}, {3, 2}, {4, 4}, {pool::kRounds, 1}};
  // Lengths of 4, 8, 14, 19 and 20 characters; the last is one longer than a pick keeps after the
  // cut.
  const std::vector<std::string> winners = {"Ames", "Eight Ch", "Fourteen Chars", "Nineteen Characters",
                                            "Twenty Characters ok"};
  std::vector<std::string> picks = PerfectPicks();
  for (std::size_t i = 0; i < games.size(); ++i)
    BracketTable[games[i].first][games[i].second] = winners[i];
  // Once for the tables of the scoring, which the build sets up.
  WritePicksFile({PlayerRecord("Setup", picks)});
  BuildStandings();
  ASSERT_TRUE(RunFlag);

  const auto scoreWhole = [](console::TextReader& reader, StandingEntry& work) { ScorePicks(reader, work); };
  // The reference path: rounds in ascending order, because the picks follow one another in the
  // file that way and the reader moves on with each round.
  const auto scoreByRound = [](console::TextReader& reader, StandingEntry& work) {
    for (int round = 1; round <= pool::kRounds; ++round)
      ScoreRound(reader, round, work);
  };
  // Scores one record from a fresh file, reader and entry, so that nothing carries over between
  // the two ways. The name has to be read first, since it stands before the picks and the scoring
  // starts wherever the reader is.
  const auto score = [&](const std::string& record, auto scoring) {
    WriteFile("HOOPLAN.DAT", record);
    console::TextReader reader;
    int error = 0;
    EXPECT_TRUE(console::OpenTextFile(reader, "HOOPLAN.DAT", error));
    StandingEntry work;
    ReadStandingName(reader, work);
    scoring(reader, work);
    console::CloseTextFile(reader);
    return work.Total;
  };
  for (std::size_t i = 0; i < games.size(); ++i) {
    const std::string& winner = winners[i];
    // Twelve forms of the pick: the exact winner, quotes that are whole, one-sided or doubled, a
    // tail, one letter too few, a stray carriage return, empty or nothing but quotes, and a line
    // far longer than the cut. With five games and two line ends that makes 120 comparisons.
    for (const std::string& pick :
         {winner, "\"" + winner + "\"", "\"" + winner, winner + "\"", "\"\"" + winner, winner + " and a tail",
          winner.substr(0, winner.size() - 1), winner + "\r", std::string(), std::string("\""),
          std::string("\"\""), std::string(300, 'x')}) {
      for (const std::string_view lineEnd : {"\r\n", "\n"}) {
        SCOPED_TRACE(testing::Message() << "round " << games[i].first << ", pick [" << pick << "]"
                                        << (lineEnd.size() == 1 ? " with a bare line feed" : ""));
        std::vector<std::string> lines = PlayerRecord("Player", picks);
        lines[1 + PickIndex(games[i].first, games[i].second)] = pick;
        std::string record;
        for (const std::string& line : lines)
          record += line + std::string(lineEnd);
        // Compares the two ways with each other, not with a fixed total, so a difference points to
        // the two readings having drifted apart.
        EXPECT_EQ(score(record, scoreWhole), score(record, scoreByRound));
      }
    }
  }
}

}  // namespace
