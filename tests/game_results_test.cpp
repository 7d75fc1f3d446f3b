/*
 * Checks the game results report by writing a season up to some round, queueing a destination
 * file, running the report and comparing the file's bytes. SYNONYMS.DAT supplies the verbs between
 * the two teams, so most tests change that file and expect the same report with other verbs. The
 * report has to be closed before its file is read back.
 */
#include <gtest/gtest.h>

#include <set>

#include "bracket/bracket.h"
#include "console/console.h"
#include "pools.h"
#include "report_texts.h"
#include "reports/reports.h"
#include "session/session.h"
#include "support.h"

using namespace testing_support;

namespace {

class GameResultsTest : public PoolTest {
 protected:
  std::string ReportThroughRoundTwo() {
    WriteSeasonThrough(2);
    QueueDestination("out.txt");
    GameResultsReport();
    EXPECT_FALSE(ReportOpen);
    EXPECT_FALSE(console::KeysLeft());
    return ReadFile("out.txt");
  }
};

// Rounds 1 and 2 of the season, in which the second team wins every even-numbered game.
const std::string kRoundsOneAndTwo = SeasonGameResults(2);

// The report with another verb in place of "defeated".
std::string WithVerb(const std::string& verb) {
  std::string report = kRoundsOneAndTwo;
  const std::string defeated = " defeated ";
  // The blanks on both sides belong to the match and are put back around the new verb, so an empty
  // verb leaves two blanks between the teams.
  for (std::size_t at = report.find(defeated); at != std::string::npos; at = report.find(defeated, at + 1))
    report.replace(at, defeated.size(), " " + verb + " ");
  return report;
}

TEST_F(GameResultsTest, WithoutSynonymsEveryGameIsDefeated) {
  EXPECT_EQ(ReportThroughRoundTwo(), kRoundsOneAndTwo);
}

TEST_F(GameResultsTest, AnEmptySynonymsFileIsLikeNone) {
  WriteFile("SYNONYMS.DAT", "");
  EXPECT_EQ(ReportThroughRoundTwo(), kRoundsOneAndTwo);
}

TEST_F(GameResultsTest, OneSynonymIsUsedOnEveryLineCutToItsLength) {
  WriteLines("SYNONYMS.DAT", {"narrowly got past the team"});
  // The verb is cut to 24 characters, so the last two letters of "team" are lost.
  EXPECT_EQ(ReportThroughRoundTwo(), WithVerb("narrowly got past the te"));
}

TEST_F(GameResultsTest, AnEmptySynonymLeavesTwoSpacesBetweenTheTeams) {
  // One empty line is one synonym with no text, unlike a file of no bytes, which falls back to
  // "defeated".
  WriteFile("SYNONYMS.DAT", "\r\n");
  EXPECT_EQ(ReportThroughRoundTwo(), WithVerb(""));
}

TEST_F(GameResultsTest, OnlyTheFirst256SynonymsCanAppear) {
  WriteSeasonThrough(6);
  std::vector<std::string> verbs;
  for (int line = 1; line <= 300; ++line)
    verbs.push_back("v" + std::to_string(line));
  WriteLines("SYNONYMS.DAT", verbs);
  QueueDestination("out.txt");
  GameResultsReport();
  EXPECT_EQ(SynonymCount, 256);
  const std::string report = ReadFile("out.txt");
  std::set<int> used;
  int gameLines = 0;
  for (std::size_t start = 0; start < report.size();) {
    const std::size_t end = report.find("\r\n", start);
    const std::string line = report.substr(start, end - start);
    start = end + 2;
    if (!line.starts_with("  Team "))
      continue;
    ++gameLines;
    // "  Team nn vN Team mm"
    const std::size_t verb = line.find(" v");
    ASSERT_NE(verb, std::string::npos) << line;
    used.insert(std::stoi(line.substr(verb + 2)));
    EXPECT_EQ(line.substr(line.find(' ', verb + 1)).size(), std::string(" Team 01").size()) << line;
  }
  EXPECT_EQ(gameLines, 63);
  EXPECT_LE(*used.rbegin(), 256);
  EXPECT_GE(*used.begin(), 1);
  // The verbs are drawn afresh for every line, not once per report or round.
  EXPECT_GT(used.size(), 30u);
}

TEST_F(GameResultsTest, TheSynonymsAreReadAfreshForEveryRound) {
  WriteSeasonThrough(2);
  WriteLines("SYNONYMS.DAT", {"beat"});
  QueueDestination("out.txt");
  ASSERT_TRUE(RunFlag);
  // The steps of the report are called one by one here, so that the synonyms file can be replaced
  // between two rounds.
  OpenReport();
  WriteRoundResults(1);
  WriteLines("SYNONYMS.DAT", {"edged"});
  WriteRoundResults(2);
  CloseReport();
  const std::string report = ReadFile("out.txt");
  EXPECT_EQ(report.substr(0, report.find("  In round 2")),
            WithVerb("beat").substr(0, report.find("  In round 2")));
  // Round 2 game 1 pairs the winners of games 1 and 2. The second team wins even-numbered games,
  // so Team 01 meets Team 04.
  EXPECT_NE(report.find("  Team 01 edged Team 04\r\n"), std::string::npos);
  EXPECT_EQ(report.find("beat", report.find("  In round 2")), std::string::npos);
}

TEST_F(GameResultsTest, NoRoundsEnteredStillAsksAndWritesNothing) {
  WriteSeasonThrough(0);
  QueueDestination("out.txt");
  GameResultsReport();
  EXPECT_TRUE(FileExists("out.txt"));
  EXPECT_EQ(ReadFile("out.txt"), "");
}

TEST_F(GameResultsTest, TheChampionshipSectionHasOneLine) {
  WriteSeasonThrough(6);
  QueueDestination("out.txt");
  GameResultsReport();
  const std::string report = ReadFile("out.txt");
  // Taking everything from the heading to the end of the file also proves that nothing follows the
  // final.
  EXPECT_EQ(report.substr(report.find("\r\n  In round 6")),
            CrLf("\n  In round 6 ...\n\n  Team 01 defeated Team 64\n"));
}

}  // namespace
