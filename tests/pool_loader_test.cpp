#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "bracket/bracket.h"
#include "console/console.h"
#include "console/record_shares.h"
#include "console/shown_text.h"
#include "pool_analysis/analysis.h"
#include "pool_format/names.h"
#include "pool_format/record.h"
#include "pool_format/tournament.h"
#include "pool_loader/pool.h"
#include "pools.h"
#include "reports/reports.h"
#include "session/session.h"
#include "support.h"

using namespace testing_support;

namespace {

class PoolLoaderTest : public PoolTest {
 protected:
  void TearDown() override {
    console::Shares = saved_;
    PoolTest::TearDown();
  }
  // Shares of a few hundred characters on four threads, so that every cut between records is tried.
  void UseTinyShares() { console::Shares = {1, 700, 4}; }

 private:
  const console::ShareSettings saved_ = console::Shares;
};

TEST_F(PoolLoaderTest, TotalsEqualTheStandingsReportPlayerByPlayer) {
  const std::vector<std::string> weightSets = {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n",
                                               "-3\n\n  7 points\n0\n-1\n32767\n+2\n",
                                               "1\r\n1\r\n1\r\n1\r\n1\r\n\r\n",
                                               // The last weight without a line end after it.
                                               "2\r\n3\r\n5\r\n7\r\n11\r\n13"};
  for (int lastRound = 0; lastRound <= pool::kRounds; ++lastRound) {
    for (const std::string& weights : weightSets) {
      SCOPED_TRACE("through round " + std::to_string(lastRound) + ", weights " + weights);
      if (lastRound % 2 == 1)
        UseTinyShares();
      TrickyPool tricky;
      tricky.Write(lastRound, weights, 40);
      StartUpWith({});
      LoadAllRounds();
      BuildStandings();
      ASSERT_TRUE(RunFlag);

      pool::Pool pool;
      ASSERT_FALSE(pool::LoadPool(pool));
      EXPECT_EQ(pool.lastRound, lastRound);
      ASSERT_EQ(pool::NumberOfPlayers(pool), static_cast<std::size_t>(PlayerCount));
      analysis::Options options;
      options.simulations = 0;
      options.countOutcomes = false;
      const analysis::Analysis analysis = analysis::AnalysePool(pool, options);
      ASSERT_EQ(analysis.standings.size(), pool::NumberOfPlayers(pool));
      // Menu P's list, highest total first and in file order within a total, line for line.
      std::vector<std::pair<std::string, std::int32_t>> report;
      for (const auto& [total, numbers] : Standings.Groups) {
        for (const StandingNumber number : numbers)
          report.emplace_back(StandingName(StandingAt(number)), total);
      }
      std::vector<std::pair<std::string, std::int32_t>> page;
      for (const analysis::PlayerResult& result : analysis.standings) {
        const std::string_view nameLine = pool::NameLine(pool, result.number - 1);
        page.emplace_back(pool::QuotesStripped(nameLine.substr(0, kStandingNameLength)), result.total);
        if (result.number % 5 == 0) {
          EXPECT_EQ(nameLine.size(), pool::kLineLength);
        }
      }
      EXPECT_EQ(page, report);
      EmptyStandings();
      console::Shares = {};
    }
  }
}

TEST_F(PoolLoaderTest, PicksAreTeamNumbersOrMarks) {
  std::vector<std::string> field = TestField();
  field[9] = field[2];  // a team name twice: a pick of it names the first
  field[11] = "\"" + field[11] + "\"";
  field[12] = "Nineteen characters";
  WriteLines("FIELD.DAT", field);
  WriteFile("WEIGHTS.DAT", "1\n2\n3\n4\n5\n6\n");
  std::vector<std::string> picks(pool::kGames, "Nobody");
  picks[0] = "";
  picks[1] = field[2];
  picks[2] = "\"Team 12\"";
  picks[3] = "Team 12";
  picks[4] = "team 12";
  picks[5] = "Team 12 and the rest of a long line";
  // The cut to a team name's length comes before the quotes are stripped.
  picks[6] = "Nineteen characters and more";
  picks[7] = "\"Nineteen characters\"";
  WritePicksFile({PlayerRecord("Player", picks)});
  pool::Pool pool;
  ASSERT_FALSE(pool::LoadPool(pool));
  EXPECT_EQ(pool.teams[11], "Team 12");
  const std::vector<std::uint8_t> expected = {
      pool::kEmptyPick, 2, 11, 11, pool::kOtherPick, pool::kOtherPick, 12, pool::kOtherPick,
      pool::kOtherPick};
  for (std::size_t game = 0; game < expected.size(); ++game)
    EXPECT_EQ(pool.picks[game][0], expected[game]) << game;
}

TEST_F(PoolLoaderTest, WithoutAPicksFileThereAreNoPlayersAndNoWeightsAreNeeded) {
  WriteSeasonThrough(2);
  pool::Pool pool;
  ASSERT_FALSE(pool::LoadPool(pool));
  EXPECT_EQ(pool::NumberOfPlayers(pool), 0u);
  EXPECT_EQ(pool.lastRound, 2);
  EXPECT_EQ(pool.weights, (std::array<std::int16_t, pool::kRounds>{}));
  WriteFile("HOOPLAN.DAT", "\x1a");
  ASSERT_FALSE(pool::LoadPool(pool));
  EXPECT_EQ(pool::NumberOfPlayers(pool), 0u);
}

// A picks or weights file that is there but cannot be read is not a missing one: menu P stops on it.
TEST_F(PoolLoaderTest, AFileThatIsThereButCannotBeOpenedIsNotAMissingFile) {
  WriteSeasonThrough(2);
  WritePicksFile({PlayerRecord("Ann", PerfectPicks())});
  for (const std::string name : {"WEIGHTS.DAT", "HOOPLAN.DAT"}) {
    SCOPED_TRACE(name);
    std::filesystem::remove(name);
    std::filesystem::create_directory(name);
    pool::Pool pool;
    const std::optional<console::Fault> error = pool::LoadPool(pool);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file, name);
    EXPECT_EQ(error->line, 0u);
    EXPECT_NE(error->what.find("cannot be opened"), std::string::npos) << error->what;
  }
}

// A limit on open files is said to be one, whichever open meets it: the first, of the field, or the
// picks file's second one.
TEST_F(PoolLoaderTest, ALimitOnOpenFilesIsSaidToBeOne) {
  WriteSeasonThrough(2);
  WriteFile("WEIGHTS.DAT", "1\n2\n3\n4\n5\n6\n");
  WritePicksFile({PlayerRecord("Ann", PerfectPicks())});
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  // The lowest free descriptor, which the next open takes.
  const int lowest = dup(STDERR_FILENO);
  ASSERT_GE(lowest, 0);
  close(lowest);
  const struct {
    rlim_t opens;  // the files that may be open at once beside those open now
    std::string expected;
  } cases[] = {
      {0, "FIELD.DAT: the file cannot be opened: too many open files (Too many open files, error 24)"},
      {1,
       "HOOPLAN.DAT: the file cannot be opened again: too many open files (Too many open files, error 24)"},
  };
  for (const auto& c : cases) {
    rlimit limit = saved;
    limit.rlim_cur = static_cast<rlim_t>(lowest) + c.opens;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    pool::Pool pool;
    const std::optional<console::Fault> error = pool::LoadPool(pool);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->what, c.expected);
  }
}

// What stops the console program stops the loader, with the file, the line and what was expected.
TEST_F(PoolLoaderTest, LoadErrorsNameTheFileTheLineAndWhatWasExpected) {
  const std::vector<std::string> field = TestField();
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;  // written over the good pool; "" removes
    std::string file;
    std::size_t line;
    std::string expected;
    bool endsTheProgram;  // the console program ends at once instead of clearing its run flag
  };
  const auto lines = [](std::vector<std::string> text, std::size_t keep) {
    text.resize(keep);
    return CrLfLines(text);
  };
  const std::vector<std::string> roundOne = SeasonResultLines(1);
  std::vector<std::string> wrongWinner = roundOne;
  wrongWinner[2] = "Team 99";
  std::vector<std::string> terminalWinner = roundOne;
  terminalWinner[2] = "\x1b[2J\x1b]0;title\x07\r\x85\xe9";
  const std::string twoPlayers =
      CrLfLines(PlayerRecord("Ann", PerfectPicks())) + CrLfLines(PlayerRecord("Bob", PerfectPicks()));
  const std::vector<Case> cases = {
      {"no field",
       {{"FIELD.DAT", ""}},
       "FIELD.DAT",
       0,
       "no FIELD.DAT in " + std::filesystem::current_path().string() +
           ": run hooplan-site in the pool folder (No such file or directory, error 2)",
       false},
      {"short field", {{"FIELD.DAT", lines(field, 63)}}, "FIELD.DAT", 64, "the 64 teams of the field", false},
      {"winner who did not play",
       {{"ROUND1.DAT", CrLfLines(wrongWinner)}},
       "ROUND1.DAT",
       3,
       "the winner of game 3 of round 1, \"Team 05\" or \"Team 06\", not \"Team 99\"",
       false},
      {"a winner that would drive the terminal",
       {{"ROUND1.DAT", CrLfLines(terminalWinner)}},
       "ROUND1.DAT",
       3,
       "not \"^[[2J^[]0;title^G^M~E\xc3\xa9\"",
       false},
      {"short results",
       {{"ROUND1.DAT", lines(roundOne, 31)}},
       "ROUND1.DAT",
       32,
       "the 32 winners of round 1",
       false},
      {"results after a missing round",
       {{"ROUND1.DAT", ""}, {"ROUND2.DAT", CrLfLines(SeasonResultLines(2))}},
       "ROUND2.DAT",
       0,
       "ROUND1.DAT, which is missing",
       false},
      {"no weights", {{"WEIGHTS.DAT", ""}}, "WEIGHTS.DAT", 0, "the 6 round weights", false},
      {"a weight that is no number",
       {{"WEIGHTS.DAT", "1\n2\nthree\n4\n5\n6\n"}},
       "WEIGHTS.DAT",
       3,
       "the weight of round 3, a whole number from -32768 to 32767, not \"three\"",
       true},
      {"a weight too big",
       {{"WEIGHTS.DAT", "1\r\n\r\n2\r\n32768 points\r\n"}},
       "WEIGHTS.DAT",
       4,
       "not \"32768\"",
       true},
      {"a weight of 50 MB",
       {{"WEIGHTS.DAT", "1\n2\n" + std::string(50 << 20, '1') + "\n4\n5\n6\n"}},
       "WEIGHTS.DAT",
       3,
       "not \"" + std::string(console::kQuotedCharacters, '1') + "...\"",
       true},
      {"too few weights", {{"WEIGHTS.DAT", "1\n2\n3\n"}}, "WEIGHTS.DAT", 4, "the weight of round 4", false},
      {"a short record",
       {{"HOOPLAN.DAT",
         twoPlayers.substr(0, twoPlayers.find("Bob")) + lines(PlayerRecord("Bob", PerfectPicks()), 11)}},
       "HOOPLAN.DAT",
       76,
       "the pick for game 11 of round 1 of player 2 \"Bob\"",
       false},
      {"an empty line after the last record",
       {{"HOOPLAN.DAT", twoPlayers + "\r\n"}},
       "HOOPLAN.DAT",
       130,
       "the pick for game 1 of round 1 of player 3 \"\"",
       false},
  };
  for (const bool tinyShares : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (tinyShares ? " in tiny shares" : ""));
      WriteLines("FIELD.DAT", field);
      WriteLines("ROUND1.DAT", roundOne);
      std::filesystem::remove("ROUND2.DAT");
      WriteFile("WEIGHTS.DAT", "1\n2\n3\n4\n5\n6\n");
      WriteFile("HOOPLAN.DAT", twoPlayers);
      for (const auto& [name, content] : c.files) {
        if (content.empty())
          std::filesystem::remove(name);
        else
          WriteFile(name, content);
      }
      if (tinyShares)
        UseTinyShares();
      pool::Pool pool;
      const std::optional<console::Fault> error = pool::LoadPool(pool);
      console::Shares = {};
      ASSERT_TRUE(error);
      EXPECT_EQ(error->file, c.file);
      EXPECT_EQ(error->line, c.line);
      EXPECT_NE(error->what.find(c.expected), std::string::npos) << error->what;
      if (!c.endsTheProgram && !tinyShares) {
        StartUpWith({});
        LoadAllRounds();
        if (RunFlag)
          BuildStandings();
        EXPECT_FALSE(RunFlag);
        EmptyStandings();
      }
    }
  }
}

// How the picks file changes at the moment its shares are about to be counted: cut to keptText, or with
// a record appended, or with the rest of its last record written (the file then holds the whole text), or
// replaced by another file of the same size, renamed into its place.
enum class Change { kNone, kShrink, kGrow, kFinishRecord, kReplace };
Change changeAtCounting = Change::kNone;
// The text that the shrunk file keeps, and the whole text of the file.
std::string keptText;
std::string wholeText;

void ChangePicksFile(console::FileEvent event, const std::string&) {
  if (event != console::FileEvent::kCountingShares || changeAtCounting == Change::kNone)
    return;
  if (changeAtCounting == Change::kShrink)
    std::filesystem::resize_file(pool::kPicksFileName, keptText.size());
  else if (changeAtCounting == Change::kGrow)
    WriteFile(pool::kPicksFileName,
              ReadFile(pool::kPicksFileName) + CrLfLines(PlayerRecord("Late", PerfectPicks())));
  else if (changeAtCounting == Change::kFinishRecord)
    WriteFile(pool::kPicksFileName, wholeText);
  else {
    std::string other = ReadFile(pool::kPicksFileName);
    other[0] = other[0] == 'Q' ? 'R' : 'Q';
    WriteFile("OTHER.DAT", other);
    std::filesystem::rename("OTHER.DAT", pool::kPicksFileName);
  }
  changeAtCounting = Change::kNone;
}

struct RunTimeErrorCode {
  int code;
};

[[noreturn]] void ThrowRunTimeError(int code) {
  throw RunTimeErrorCode{code};
}

// A picks file that becomes shorter or longer while it is read, a record appended to it included, is
// said to have changed, never to be damaged nor an end of the program; for the console program's reports
// a file cut short stays the run-time error.
TEST_F(PoolLoaderTest, APicksFileThatChangesWhileItIsReadIsALoadError) {
  WriteSeasonThrough(2);
  WriteFile("WEIGHTS.DAT", "1\n2\n3\n4\n5\n6\n");
  std::vector<std::vector<std::string>> records;
  for (int player = 0; player < 12; ++player)
    records.push_back(PlayerRecord("Player " + std::to_string(player), PerfectPicks()));
  WritePicksFile(records);
  const std::string whole = ReadFile(pool::kPicksFileName);
  wholeText = whole;
  keptText = whole.substr(0, whole.size() / 3);
  // The last record half written, as the console program's append leaves it for a moment.
  const std::string halfRecord = whole.substr(0, whole.size() - whole.size() / 24);
  struct Case {
    Change change;
    std::string text;  // the file when its reading begins
  };
  const std::vector<Case> cases = {
      {Change::kShrink, whole},
      {Change::kGrow, whole},
      {Change::kFinishRecord, halfRecord},
      {Change::kReplace, whole},
  };
  console::SetFileEventHook(ChangePicksFile);
  for (const bool tinyShares : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(c.change) << (tinyShares ? " in tiny shares" : ""));
      WriteFile(pool::kPicksFileName, c.text);
      if (tinyShares)
        UseTinyShares();
      changeAtCounting = c.change;
      pool::Pool pool;
      const std::optional<console::Fault> error = pool::LoadPool(pool);
      ASSERT_TRUE(error);
      EXPECT_EQ(error->file, pool::kPicksFileName);
      EXPECT_EQ(error->line, 0u);
      EXPECT_EQ(error->what, "HOOPLAN.DAT changed while it was read: run again");
      console::Shares = {};
    }
  }
  console::SetRunTimeErrorHandler(ThrowRunTimeError);
  for (void (*report)() : {ShowStandings, ReportAllPicks}) {
    WriteFile(pool::kPicksFileName, whole);
    UseTinyShares();
    StartUpWith({});
    QueueDestination("out.txt");
    changeAtCounting = Change::kShrink;
    int code = 0;
    try {
      report();
    } catch (const RunTimeErrorCode& error) {
      code = error.code;
    }
    EXPECT_EQ(code, EIO);
    EmptyStandings();
  }
  console::SetRunTimeErrorHandler(nullptr);
  console::SetFileEventHook(nullptr);
}

}  // namespace
