/*
 * Checks the report that turns each record of HOOPLAN.DAT into one page of a text file. The report
 * tests write a picks file or leave it out, queue the destination's name as key strokes, call
 * ReportAllPicks and then look at out.txt, the screen rows below the prompt and the session's
 * flags. Two of them share the expected text kFourPages, so a change to the page layout shows up
 * in both. The last test calls PadPick directly, without any file.
 */
#include <gtest/gtest.h>

#include "bracket/bracket.h"
#include "console/console.h"
#include "pools.h"
#include "report_texts.h"
#include "reports/reports.h"
#include "session/session.h"
#include "support.h"

using namespace testing_support;

namespace {

class AllPicksTest : public PoolTest {
 protected:
  // Three players and an empty line after the last record.
  void WriteThreePlayers() {
    // Only the first three picks differ from a perfect record, so apart from the name Ben's page
    // differs from Ann's in its first row alone.
    std::vector<std::string> ben = PerfectPicks();
    ben[0] = "\"Team 01\"";
    ben[1] = "Nineteen Characters";
    ben[2] = "Team 05 and more besides";
    WriteFile("HOOPLAN.DAT", CrLfLines(PlayerRecord("Ann [150]", PerfectPicks())) +
                                 CrLfLines(PlayerRecord("\"Ben\"", ben)) +
                                 CrLfLines(PlayerRecord("Cy", PicksWithWrongFirstRound(32))) + "\r\n");
  }
};

// The rows with their first ones replaced by these.
std::string WithFirstRows(const std::string& first, const std::string& rows) {
  // Offset in rows just past the line ends skipped so far. One is skipped for each line end in
  // first: kBenFirstRow has one, kCyRoundOneRows has eight. The rows must hold at least as many,
  // because a failed find returns npos and adding 1 would wrap the offset back to 0.
  std::size_t kept = 0;
  for (std::size_t row = Count(first, "\n"); row > 0; --row)
    kept = rows.find('\n', kept) + 1;
  return first + rows.substr(kept);
}

// Ann foresaw the whole season, Ben's first picks are quoted, 19 characters long and too long, Cy picked
// every loser of round 1, and the empty line after Cy's record is a fourth page.
constexpr char kBenFirstRow[] =
    "\"Team 01\"          Nineteen CharactersTeam 05 and more beTeam 08            \n";
// Eight rows of four names cover the 32 games of round 1, and each row is the one above plus
// eight: 02, 03, 06, 07, then 10, 11, 14, 15. The rows of the later rounds stay the perfect ones.
constexpr char kCyRoundOneRows[] =
    "Team 02            Team 03            Team 06            Team 07            \n"
    "Team 10            Team 11            Team 14            Team 15            \n"
    "Team 18            Team 19            Team 22            Team 23            \n"
    "Team 26            Team 27            Team 30            Team 31            \n"
    "Team 34            Team 35            Team 38            Team 39            \n"
    "Team 42            Team 43            Team 46            Team 47            \n"
    "Team 50            Team 51            Team 54            Team 55            \n"
    "Team 58            Team 59            Team 62            Team 63            \n";
// A record without picks still fills its page with 63 blank fields of 19 characters. Eight rows of
// four make the 32 picks of round 1, then come four rows for 16, two for 8 and one for 4, and at
// last 38 blanks for 2 picks and 19 for the final one.
constexpr char kEmptyRows[] =
    "                                                                            \n"
    "                                                                            \n"
    "                                                                            \n"
    "                                                                            \n"
    "                                                                            \n"
    "                                                                            \n"
    "                                                                            \n"
    "                                                                            \n"
    "\n"
    "                                                                            \n"
    "                                                                            \n"
    "                                                                            \n"
    "                                                                            \n"
    "\n"
    "                                                                            \n"
    "                                                                            \n"
    "\n"
    "                                                                            \n"
    "                                      \n"
    "                   \n";
const std::string kFourPages = PicksPage("Ann [150]", PerfectPickRows()) +
                               PicksPage("\"Ben\"", WithFirstRows(CrLf(kBenFirstRow), PerfectPickRows())) +
                               PicksPage("Cy", WithFirstRows(CrLf(kCyRoundOneRows), PerfectPickRows())) +
                               PicksPage("", CrLf(kEmptyRows));

TEST_F(AllPicksTest, OnePagePerRecordInFileOrder) {
  WriteThreePlayers();
  QueueDestination("out.txt");
  ReportAllPicks();
  EXPECT_TRUE(RunFlag);
  // The report took the queued destination and asked for nothing more.
  EXPECT_FALSE(console::KeysLeft());
  EXPECT_EQ(ReadFile("out.txt"), kFourPages);
}

TEST_F(AllPicksTest, TheDebugSwitchNumbersThePlayersFromZero) {
  StartUpWith({"/DEBUG"});
  WriteThreePlayers();
  QueueDestination("out.txt");
  ReportAllPicks();
  // Row 12 must stay empty, which shows that no fifth record was found after the empty line.
  EXPECT_EQ(ScreenLines(8, 12),
            (std::vector<std::string>{
                "  Writing picks for player #0 Ann [150]", "  Writing picks for player #1 \"Ben\"",
                "  Writing picks for player #2 Cy", "  Writing picks for player #3", ""}));
  // The numbering goes to the screen only; the report is the same as without the switch.
  EXPECT_EQ(ReadFile("out.txt"), kFourPages);
}

TEST_F(AllPicksTest, ALongNameIsCutTo255) {
  const std::string name(300, 'n');
  WritePicksFile({PlayerRecord(name, PerfectPicks())});
  QueueDestination("out.txt");
  ReportAllPicks();
  const std::string report = ReadFile("out.txt");
  // The text up to the first CR LF is the page's title line. Two blanks stand before the name and
  // one after it.
  EXPECT_EQ(report.substr(0, report.find("\r\n")),
            "*************************  " + name.substr(0, 255) + " *************************");
}

TEST_F(AllPicksTest, EmptyPicksFileGivesAnEmptyReportAndNoMessage) {
  // A file of zero bytes has no record and so gives no page, unlike an empty line, which counts as
  // a record.
  WriteFile("HOOPLAN.DAT", "");
  QueueDestination("out.txt");
  ReportAllPicks();
  EXPECT_TRUE(FileExists("out.txt"));
  EXPECT_EQ(ReadFile("out.txt"), "");
  EXPECT_EQ(console::ScreenLine(8), "");
}

TEST_F(AllPicksTest, MissingPicksFileIsReportedAndTheSessionGoesOn) {
  QueueDestination("out.txt");
  ReportAllPicks();
  EXPECT_TRUE(RunFlag);
  // The report must not be left open when the picks cannot be read.
  EXPECT_FALSE(ReportOpen);
  EXPECT_EQ(ReadFile("out.txt"), "");
  EXPECT_EQ(ScreenLines(8, 10),
            (std::vector<std::string>{"", "  Unable to open file HOOPLAN.DAT due to error 2", ""}));
  // The message stands in row 9 and an empty row follows it, so the next output starts in row 11.
  EXPECT_EQ(console::CursorRow(), 11);
}

TEST(PadPickTest, FillsToNineteen) {
  std::string page(100, '|');
  char* at = page.data();
  // PadPick returns the place after the field it wrote, and the added 1 steps over one bar of the
  // prefilled page, which then shows where each field ended. The four fields take 19, 19, 19 and
  // 21 characters, with their bars 82 of the 100. The last one shows that PadPick pads but does
  // not cut.
  for (const char* pick : {"", "Team 01", "Nineteen Characters", "Twenty-one characters"})
    at = PadPick(at, pick) + 1;
  EXPECT_EQ(page.substr(0, at - page.data()),
            std::string(19, ' ') + "|Team 01            |Nineteen Characters|Twenty-one characters|");
}

}  // namespace
