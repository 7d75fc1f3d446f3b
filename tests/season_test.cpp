#include <gtest/gtest.h>

#include "bracket/bracket.h"
#include "console/console.h"
#include "pool_format/tournament.h"
#include "pools.h"
#include "report_texts.h"
#include "reports/reports.h"
#include "session/session.h"
#include "shell/shell.h"
#include "support.h"

using namespace testing_support;

namespace {

class SeasonTest : public PoolTest {};

// One key per game of every round: '1' for the first team, '2' for the second.
using Choice = char (*)(int round, int game);

char FirstTeam(int, int) {
  return '1';
}
char SecondTeam(int, int) {
  return '2';
}
// The season's own results: the second team wins the even-numbered games.
char SecondOnEvenGames(int, int game) {
  return game % 2 == 0 ? '2' : '1';
}

std::string RoundKeys(int round, Choice choice) {
  std::string keys;
  for (int game = 1; game <= pool::GamesInRound(round); ++game)
    keys += choice(round, game);
  return keys;
}

// A player typed in at menu I: the name, each round picked and confirmed, and the final yes.
std::string PlayerKeys(const std::string& name, Choice choice) {
  std::string keys = name + "\n";
  for (int round = 1; round <= pool::kRounds; ++round)
    keys += RoundKeys(round, choice) + "y\n";
  return keys + "y\n";
}

// Ann always picks the first team of her own bracket, Ben the second, Cy foresaw the season.
const std::string kStandings = CrLf(
    "  There are 3 total players.\n"
    "\n"
    "\n"
    "After round 6 with 120 points:  Cy\n"
    "\n"
    "After round 6 with 63 points:  Ann\n"
    "\n"
    "After round 6 with 57 points:  Ben\n");

// The rows of Ann's and Ben's pages of the all picks report; Cy's are the perfect ones.
constexpr char kAnnRows[] =
    "Team 01            Team 03            Team 05            Team 07            \n"
    "Team 09            Team 11            Team 13            Team 15            \n"
    "Team 17            Team 19            Team 21            Team 23            \n"
    "Team 25            Team 27            Team 29            Team 31            \n"
    "Team 33            Team 35            Team 37            Team 39            \n"
    "Team 41            Team 43            Team 45            Team 47            \n"
    "Team 49            Team 51            Team 53            Team 55            \n"
    "Team 57            Team 59            Team 61            Team 63            \n"
    "\n"
    "Team 01            Team 05            Team 09            Team 13            \n"
    "Team 17            Team 21            Team 25            Team 29            \n"
    "Team 33            Team 37            Team 41            Team 45            \n"
    "Team 49            Team 53            Team 57            Team 61            \n"
    "\n"
    "Team 01            Team 09            Team 17            Team 25            \n"
    "Team 33            Team 41            Team 49            Team 57            \n"
    "\n"
    "Team 01            Team 17            Team 33            Team 49            \n"
    "Team 01            Team 33            \n"
    "Team 01            \n";
constexpr char kBenRows[] =
    "Team 02            Team 04            Team 06            Team 08            \n"
    "Team 10            Team 12            Team 14            Team 16            \n"
    "Team 18            Team 20            Team 22            Team 24            \n"
    "Team 26            Team 28            Team 30            Team 32            \n"
    "Team 34            Team 36            Team 38            Team 40            \n"
    "Team 42            Team 44            Team 46            Team 48            \n"
    "Team 50            Team 52            Team 54            Team 56            \n"
    "Team 58            Team 60            Team 62            Team 64            \n"
    "\n"
    "Team 04            Team 08            Team 12            Team 16            \n"
    "Team 20            Team 24            Team 28            Team 32            \n"
    "Team 36            Team 40            Team 44            Team 48            \n"
    "Team 52            Team 56            Team 60            Team 64            \n"
    "\n"
    "Team 08            Team 16            Team 24            Team 32            \n"
    "Team 40            Team 48            Team 56            Team 64            \n"
    "\n"
    "Team 16            Team 32            Team 48            Team 64            \n"
    "Team 32            Team 64            \n"
    "Team 64            \n";
const std::string kAllPicks =
    PicksPage("Ann", CrLf(kAnnRows)) + PicksPage("Ben", CrLf(kBenRows)) + PicksPage("Cy", PerfectPickRows());

// The whole season at the main menu: the weights, three players, the six rounds of results, and then
// the three reports, each into its own file.
TEST_F(SeasonTest, ThreePlayersSixRoundsAndEveryReport) {
  WriteTestField();
  LoadAllRounds();
  console::QueueKeys("W1\n2\n3\n4\n5\n6\n ");
  MainMenu();
  console::QueueKeys("Iy\n" + PlayerKeys("Ann", FirstTeam) + "y\n" + PlayerKeys("Ben", SecondTeam) + "y\n" +
                     PlayerKeys("Cy", SecondOnEvenGames) + "n\n ");
  MainMenu();
  for (int round = 1; round <= pool::kRounds; ++round) {
    console::QueueKeys("R" + RoundKeys(round, SecondOnEvenGames) + " ");
    MainMenu();
  }
  ASSERT_EQ(LastRound, pool::kRounds);
  console::QueueKeys("Pstandings.txt\n Gresults.txt\n Apicks.txt\n ");
  for (int report = 0; report < 3; ++report)
    MainMenu();
  EXPECT_TRUE(RunFlag);
  EXPECT_FALSE(console::KeysLeft());
  EXPECT_EQ(ReadFile("standings.txt"), kStandings);
  EXPECT_EQ(ReadFile("results.txt"), SeasonGameResults(pool::kRounds));
  EXPECT_EQ(ReadFile("picks.txt"), kAllPicks);
}

}  // namespace
