#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "page_writer/html_text.h"
#include "page_writer/pages.h"
#include "page_writer/text.h"
#include "pool_analysis/analysis.h"
#include "pool_format/tournament.h"
#include "pool_loader/pool.h"
#include "pools.h"

namespace {

using namespace testing_support;

// A pool and its analysis made by hand: the favourite (the lower slot) wins every game of the rounds
// entered, every pick is the favourite, and every player can still win.
struct AnalysedPool {
  pool::Pool pool;
  analysis::Analysis analysis;

  explicit AnalysedPool(int lastRound)
      : pool(MakePool(lastRound, {1, 2, 4, 8, 16, 32}, BracketOf(kFavourites))) {
    analysis.method = analysis::Method::kExact;
    analysis.popularity.resize(pool::kTeams);
  }

  void AddPlayer(const std::string& nameLine) {
    testing_support::AddPlayer(pool, nameLine, BracketOf(kFavourites));
    analysis::PlayerResult result;
    result.number = static_cast<std::uint32_t>(pool.nameEnds.size());
    result.rank = 1;
    result.status = analysis::Status::kCanStillWin;
    result.chance = 0.5;
    result.winsIf = analysis::WinningOutcome{0, 32};
    analysis.standings.push_back(result);
  }

  std::string Page(const pages::PageOptions& options = {"Pool", "1 January 2027", std::nullopt}) const {
    std::ostringstream out;
    pages::WriteIndexPage(out, pool, analysis, options);
    return out.str();
  }
};

TEST(PageTextTest, TakesTheCommandLineAsUtf8WhenItIsValid) {
  EXPECT_EQ(pages::CommandLineText("Caf\xc3\xa9 pool"), "Caf\xc3\xa9 pool");
  EXPECT_EQ(pages::CommandLineText("Caf\xe9"), "Caf\xc3\xa9");
  EXPECT_EQ(pages::CommandLineText("a\x1b[2Jb"), "a^[[2Jb");
}

TEST(PageTextTest, EscapesForEachPlace) {
  std::ostringstream out;
  {
    pages::PageText text(out);
    text.Html("\"><img src=x onerror=alert('1')>&").Raw("|").Json("</script><!--\"\\\x01").Raw("|");
    text.Csv("plain").Raw("|").Csv("a,b").Raw("|").Csv("say \"hi\"");
  }
  EXPECT_EQ(out.str(),
            "&quot;&gt;&lt;img src=x onerror=alert(&#39;1&#39;)&gt;&amp;|"
            "\"\\u003c/script\\u003e\\u003c!--\\\"\\\\\\u0001\"|plain|\"a,b\"|\"say \"\"hi\"\"\"");
}

TEST(PageTextTest, WritesNumbersWithoutTrailingZeros) {
  EXPECT_EQ(pages::DecimalText(12.0, 1), "12");
  EXPECT_EQ(pages::DecimalText(12.34, 1), "12.3");
  EXPECT_EQ(pages::DecimalText(-0.01, 1), "0");
  EXPECT_EQ(pages::GroupedText(0), "0");
  EXPECT_EQ(pages::GroupedText(999), "999");
  EXPECT_EQ(pages::GroupedText(1000), "1,000");
  EXPECT_EQ(pages::GroupedText(2147483648), "2,147,483,648");
}

TEST(IndexPageTest, SaysHowTheChancesWereFound) {
  AnalysedPool hand(1);
  hand.AddPlayer("Ann");
  hand.AddPlayer("Ben");
  const auto json = [&] {
    std::ostringstream out;
    pages::WritePoolJson(out, hand.pool, hand.analysis, {"Pool", "1 January 2027", std::nullopt});
    return out.str();
  };
  EXPECT_NE(hand.Page().find("The chances are exact: every outcome of the undecided games was counted."),
            std::string::npos);
  EXPECT_NE(json().find("\"analysis\":{\"method\":\"exact\",\"simulations\":0},"), std::string::npos);
  hand.analysis.outcomes = std::uint64_t{1} << 31;
  EXPECT_NE(hand.Page().find("The chances are exact: every one of the 2,147,483,648 outcomes counted."),
            std::string::npos);
  EXPECT_NE(json().find("\"analysis\":{\"method\":\"exact\",\"simulations\":0,\"outcomes\":2147483648},"),
            std::string::npos);
}

TEST(IndexPageTest, HostileNameLinesStayText) {
  AnalysedPool hand(3);
  hand.AddPlayer("</script><script>alert(1)</script> [12]");
  hand.AddPlayer("\"><img src=x onerror=alert(1)>");
  hand.AddPlayer("<!-- <script>");
  hand.pool.teams[5] = "</script>\x07";
  const std::string page = hand.Page({"<u>Title</u>", "today", std::nullopt});
  // The page's own three script elements and their three data blocks, nothing else that could run.
  EXPECT_EQ(Count(page, "<script"), 6u);
  EXPECT_EQ(Count(page, "</script"), 6u);
  EXPECT_EQ(Count(page, "<!--"), 0u);
  EXPECT_EQ(Count(page, "<img"), 0u);
  EXPECT_EQ(Count(page, "<u>"), 0u);
  EXPECT_NE(page.find("&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("&lt;/script&gt;^G"), std::string::npos);
  // The quote at the start of a name line goes, as menu P strips it.
  EXPECT_NE(page.find(">&gt;&lt;img src=x onerror=alert(1)&gt;</a>"), std::string::npos);
}

TEST(IndexPageTest, StatesWhereTheTournamentStands) {
  const struct {
    int lastRound;
    std::string stage;
    std::string decided;
  } cases[] = {
      {0, "Before the tournament", "0 of 63"},
      {3, "After round 3 of 6", "56 of 63"},
      {6, "Final", "63 of 63"},
  };
  for (const auto& c : cases) {
    AnalysedPool hand(c.lastRound);
    hand.AddPlayer("Ann [3]");
    const std::string page = hand.Page();
    EXPECT_NE(page.find("<p class=\"stage\">" + c.stage + "</p>"), std::string::npos) << c.lastRound;
    EXPECT_NE(page.find("<dd>" + c.decided + "</dd>"), std::string::npos) << c.lastRound;
  }
}

TEST(IndexPageTest, EveryDrawnGameCarriesItsRoundAndNumber) {
  AnalysedPool hand(2);
  const std::string page = hand.Page();
  // The results drawing; a pool without players leaves out the player's and the winning outcome's.
  EXPECT_EQ(Count(page, "data-round=\""), 63u);
  EXPECT_NE(page.find("data-round=\"6\" data-game=\"1\""), std::string::npos);
  EXPECT_NE(page.find("data-round=\"1\" data-game=\"32\""), std::string::npos);
  // With players, the player's bracket and one outcome in which the player comes first too.
  hand.AddPlayer("Ann");
  EXPECT_EQ(Count(hand.Page(), "data-round=\""), 3 * 63u);
}

TEST(IndexPageTest, TheFirstRowsStandInTheHtmlAndThePageStaysWithinItsSize) {
  AnalysedPool hand(3);
  const std::size_t players = pages::kMostPlayersShown + 7;
  for (std::size_t player = 1; player <= players; ++player)
    hand.AddPlayer("Player number " + std::to_string(player) + " [" + std::to_string(player % 200) + "]");
  const std::string page = hand.Page();
  const std::string html = page.substr(0, page.find("<script"));
  EXPECT_EQ(Count(html, "<tr data-number="), pages::kRowsInHtml);
  EXPECT_NE(page.find("The page lists the first 100000 players of the standings; 7 more are in"),
            std::string::npos);
  EXPECT_LE(page.size(), 400 * pages::kMostPlayersShown + 300 * 1000);
}

TEST(IndexPageTest, AThousandPlayersStayWithinTheirSize) {
  AnalysedPool hand(1);
  for (std::size_t player = 1; player <= pages::kRowsInHtml; ++player)
    hand.AddPlayer("A rather long player name " + std::to_string(player) + " [" + std::to_string(player) +
                   "]");
  EXPECT_LE(hand.Page().size(), 400 * pages::kRowsInHtml + 300 * 1000);
}

TEST(DataFilesTest, PoolJsonSaysWhatEachNextGameDoesForPlayersWithAChance) {
  AnalysedPool hand(1);
  hand.AddPlayer("Ann");
  hand.AddPlayer("Ben");
  hand.AddPlayer("Cid");
  hand.analysis.standings[2].chance = 0;
  hand.analysis.nextGames = {{2, 1, {0, 2}}, {2, 2, {4, 6}}};
  hand.analysis.ifWinsPlayers = {0, 2};
  // In pieces, as the analyses leave them.
  hand.analysis.ifWins = {
      {{0.75, 0}, {0.25, 0}, {0.5, 0.01}, {0.5, 0}}, {}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}};
  std::ostringstream out;
  pages::WritePoolJson(out, hand.pool, hand.analysis, {"Pool", "1 January 2027", std::nullopt});
  const std::string json = out.str();
  const std::string team = "\"" + hand.pool.teams[0] + "\",\"" + hand.pool.teams[2] + "\"";
  EXPECT_NE(json.find("\"runnerUp\":\"" + hand.pool.teams[32] +
                      "\"},\"ifWins\":[{\"round\":2,\"game\":1,\"teams\":[" + team +
                      "],\"chance\":[0.75,0.25],\"margin\":[0,0]},{\"round\":2,\"game\":2,"),
            std::string::npos);
  EXPECT_NE(json.find("\"chance\":[0.5,0.5],\"margin\":[0.01,0]}],\"needs\":"), std::string::npos);
  // One row for Ann; none for Ben, who has none, nor for Cid, whose chance is 0.
  std::size_t rows = 0;
  for (std::size_t at = json.find("\"ifWins\""); at != std::string::npos;
       at = json.find("\"ifWins\"", at + 1))
    ++rows;
  EXPECT_EQ(rows, 1u);
}

TEST(DataFilesTest, PoolJsonSaysWhatAPlayerNeedsAndWhoStaysAheadOfAnother) {
  AnalysedPool hand(4);
  hand.AddPlayer("Ann");
  hand.AddPlayer("Ben");
  hand.analysis.standings[1].status = analysis::Status::kEliminated;
  analysis::Path path{0, BracketOf(kFavourites), 0};
  // Of the undecided games (56 to 62) the second semi-final and the final are shared; a decided game's
  // bit says nothing.
  path.shared = std::uint64_t{1} << 3 | std::uint64_t{1} << 61 | std::uint64_t{1} << 62;
  hand.analysis.paths = {path};
  hand.analysis.aheadOf = {{}, {1, 6}};
  std::ostringstream out;
  pages::WritePoolJson(out, hand.pool, hand.analysis, {"Pool", "1 January 2027", std::nullopt});
  const std::string json = out.str();
  EXPECT_NE(json.find("\"needs\":[{\"round\":5,\"game\":2,\"team\":\"" + hand.pool.teams[32] +
                      "\"},{\"round\":6,\"game\":1,\"team\":\"" + hand.pool.teams[0] +
                      "\"}],\"eliminatedBy\":null}"),
            std::string::npos);
  EXPECT_NE(json.find("\"needs\":[],\"eliminatedBy\":1}"), std::string::npos);
}

TEST(DataFilesTest, StandingsCsvHasTheHeaderAndOneRecordPerPlayer) {
  AnalysedPool hand(1);
  hand.AddPlayer("Smith, Jo [141]");
  hand.AddPlayer("Quote \" inside");
  hand.analysis.standings[1].chance.reset();
  hand.analysis.standings[1].status = analysis::Status::kOpen;
  std::ostringstream out;
  pages::WriteStandingsCsv(out, hand.pool, hand.analysis);
  EXPECT_EQ(
      out.str(),
      "rank,number,name,guess,round1,round2,round3,round4,round5,round6,total,correct,max_possible,status,"
      "chance\r\n"
      "1,1,\"Smith, Jo\",141,0,0,0,0,0,0,0,0,0,can still win,0.5\r\n"
      "1,2,\"Quote \"\" inside\",,0,0,0,0,0,0,0,0,0,open,\r\n");
}

}  // namespace
