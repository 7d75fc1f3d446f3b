/*
 * Checks the text that the page writer produces from a pool and its analysis: the HTML page, the
 * JSON and the standings CSV, along with the escaping and number helpers beneath them. Most tests
 * build an AnalysedPool, add players, overwrite the analysis fields they care about, render into a
 * string stream and search the result for exact fragments. Nothing is computed for those tests, so
 * a figure in the output comes straight from the values set by hand; one test runs the real
 * analysis instead, to check a sum. Players have to be added before their standings entry can be
 * changed.
 */
#include <gtest/gtest.h>

#include <random>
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
    // The tests fill in the analysis themselves, so the method is set by hand and popularity gets
    // one default entry for each team.
    analysis.method = analysis::Method::kExact;
    analysis.popularity.resize(pool::kTeams);
  }

  // Adds the player to the pool and to the standings in step, so that the standings entry at
  // position n belongs to player n.
  void AddPlayer(const std::string& nameLine) {
    testing_support::AddPlayer(pool, nameLine, BracketOf(kFavourites));
    analysis::PlayerResult result;
    // The player is already in the pool here, so the size of nameEnds is the new player's number
    // counted from 1: the first gets 1, the second 2.
    result.number = static_cast<std::uint32_t>(pool.nameEnds.size());
    result.rank = 1;
    result.status = analysis::Status::kCanStillWin;
    result.chance = 0.5;
    // With the lower slot winning throughout, slot 0 comes out of the first half and slot 32 out
    // of the second, so these two meet in the final.
    result.winsIf = analysis::WinningOutcome{0, 32};
    analysis.standings.push_back(result);
  }

  // Renders afresh at each call, so a test can change the pool or the analysis between two pages.
  std::string Page(const pages::PageOptions& options = {"Pool", "1 January 2027", std::nullopt}) const {
    std::ostringstream out;
    pages::WriteIndexPage(out, pool, analysis, options);
    return out.str();
  }
};

TEST(PageTextTest, TakesTheCommandLineAsUtf8WhenItIsValid) {
  // Valid UTF-8 passes unchanged. A lone E9 byte is not valid UTF-8, so it is taken as a
  // single-byte character and becomes the two bytes C3 A9. The escape character turns into the
  // visible pair ^[, which keeps a terminal sequence from surviving in the text.
  EXPECT_EQ(pages::CommandLineText("Caf\xc3\xa9 pool"), "Caf\xc3\xa9 pool");
  EXPECT_EQ(pages::CommandLineText("Caf\xe9"), "Caf\xc3\xa9");
  EXPECT_EQ(pages::CommandLineText("a\x1b[2Jb"), "a^[[2Jb");
}

TEST(PageTextTest, EscapesForEachPlace) {
  std::ostringstream out;
  {
    // The inner scope ends the PageText before the stream is read, so the check does not depend on
    // when the text is handed on.
    pages::PageText text(out);
    text.Html("\"><img src=x onerror=alert('1')>&").Raw("|").Json("</script><!--\"\\\x01").Raw("|");
    // A CSV field is quoted when it holds a comma or a quote, and inner quotes are doubled; plain
    // text stays bare.
    text.Csv("plain").Raw("|").Csv("a,b").Raw("|").Csv("say \"hi\"");
  }
  EXPECT_EQ(out.str(),
            "&quot;&gt;&lt;img src=x onerror=alert(&#39;1&#39;)&gt;&amp;|"
            "\"\\u003c/script\\u003e\\u003c!--\\\"\\\\\\u0001\"|plain|\"a,b\"|\"say \"\"hi\"\"\"");
}

TEST(PageTextTest, WritesNumbersWithoutTrailingZeros) {
  EXPECT_EQ(pages::DecimalText(12.0, 1), "12");
  EXPECT_EQ(pages::DecimalText(12.34, 1), "12.3");
  // Rounding -0.01 to one place gives a negative zero, which has to be printed without its minus
  // sign.
  EXPECT_EQ(pages::DecimalText(-0.01, 1), "0");
  EXPECT_EQ(pages::GroupedText(0), "0");
  EXPECT_EQ(pages::GroupedText(999), "999");
  EXPECT_EQ(pages::GroupedText(1000), "1,000");
  // This is 2 to the power of 31, one more than a signed 32-bit integer can hold.
  EXPECT_EQ(pages::GroupedText(2147483648), "2,147,483,648");
}

TEST(IndexPageTest, SaysHowTheChancesWereFound) {
  AnalysedPool hand(1);
  hand.AddPlayer("Ann");
  hand.AddPlayer("Ben");
  // The lambda refers to hand itself, so the second call sees the outcome count set in between.
  const auto json = [&] {
    std::ostringstream out;
    pages::WritePoolJson(out, hand.pool, hand.analysis, {"Pool", "1 January 2027", std::nullopt});
    return out.str();
  };
  EXPECT_NE(hand.Page().find("The chances are exact: every outcome of the undecided games was counted."),
            std::string::npos);
  EXPECT_NE(json().find(
                "\"analysis\":{\"method\":\"exact\",\"simulations\":0,\"model\":\"coin\",\"ratings\":null},"),
            std::string::npos);
  // After round 1 there are 16 + 8 + 4 + 2 + 1 = 31 undecided games, hence 2 to the power of 31
  // outcomes. Until the count is set, the page's sentence gives no number and the JSON leaves out
  // the outcomes key.
  hand.analysis.outcomes = std::uint64_t{1} << 31;
  EXPECT_NE(hand.Page().find("The chances are exact: every one of the 2,147,483,648 outcomes counted."),
            std::string::npos);
  EXPECT_NE(json().find("\"analysis\":{\"method\":\"exact\",\"simulations\":0,\"outcomes\":2147483648,"
                        "\"model\":\"coin\",\"ratings\":null},"),
            std::string::npos);
}

TEST(IndexPageTest, SaysWhichSeedsOrRatingsTheChancesComeFrom) {
  AnalysedPool hand(1);
  hand.AddPlayer("Ann");
  pool::Ratings seeds;
  seeds.seeds = true;
  // The remainder runs the seeds from 1 to 16 four times over the 64 teams: team 0 has seed 1,
  // team 15 seed 16 and team 16 seed 1 again.
  for (int team = 0; team < pool::kTeams; ++team) {
    seeds.given[team] = std::to_string(team % 16 + 1);
    seeds.rating[team] = pool::SeedRating(team % 16 + 1);
  }
  // Team 1 keeps its given seed 2 but gets a rating of its own, which shows that the list in the
  // output is taken from the ratings: 1800 for seed 1, then 1234.5, then 1728 for seed 3.
  seeds.rating[1] = 1234.5;
  pages::PageOptions options{"Pool", "1 January 2027", std::nullopt};
  options.ratings = seeds;
  const std::string page = hand.Page(options);
  EXPECT_NE(page.find("weighed by the teams' seeds, each standing for a rating,"), std::string::npos);
  EXPECT_NE(page.find(">Team 01 (1)</text>"), std::string::npos);
  EXPECT_NE(page.find(">Team 16 (16)</text>"), std::string::npos);
  // The page's script has the ratings too.
  EXPECT_NE(page.find("\"ratings\":[1800,1234.5,1728,"), std::string::npos);
  std::ostringstream out;
  pages::WritePoolJson(out, hand.pool, hand.analysis, options);
  // With ratings in the options the model changes from coin to ratings, and the null becomes the
  // list.
  EXPECT_NE(out.str().find("\"model\":\"ratings\",\"ratings\":[1800,1234.5,1728,"), std::string::npos);
}

// "can still win" never stands beside 0 %: a chance below 0.1 % says so; the margin only where there is
// one; before the first game nobody leads.
TEST(IndexPageTest, ChancesReadAtAGlance) {
  // Chances and margins are fractions, shown as percentages: 0.0004 is 0.04 %, so it reads as
  // below 0.1 %, and a margin of 0.003 reads as 0.3. A chance of 0 reads as below 0.1 % for a
  // player who can still win, but as 0 % when the status is open or eliminated.
  const struct {
    double chance;
    double margin;
    analysis::Status status;
    std::string cell;
  } cases[] = {
      {0.125, 0, analysis::Status::kCanStillWin, "<td>12.5 %</tr>"},
      {0.0004, 0.0002, analysis::Status::kCanStillWin, "<td>&lt; 0.1 %<small> &#177; &lt; 0.1</small></tr>"},
      {0.0, 0.003, analysis::Status::kCanStillWin, "<td>&lt; 0.1 %<small> &#177; 0.3</small></tr>"},
      {0.0, 0.03, analysis::Status::kOpen, "<td>0 %<small> &#177; 3</small></tr>"},
      {0.0, 0, analysis::Status::kEliminated, "<td>0 %</tr>"},
  };
  for (const auto& c : cases) {
    AnalysedPool hand(1);
    hand.AddPlayer("Ann");
    hand.analysis.standings[0].chance = c.chance;
    hand.analysis.standings[0].margin = c.margin;
    hand.analysis.standings[0].status = c.status;
    EXPECT_NE(hand.Page().find(c.cell), std::string::npos) << c.cell;
  }
  // The hand-made standings give Ann rank 1 even before the first game, so the page has to look at
  // the decided games before it names a leader.
  AnalysedPool before(0);
  before.AddPlayer("Ann");
  EXPECT_NE(before.Page().find("<dt>Leader</dt><dd>No game decided yet</dd>"), std::string::npos);
}

TEST(IndexPageTest, HostileNameLinesStayText) {
  AnalysedPool hand(3);
  hand.AddPlayer("</script><script>alert(1)</script> [12]");
  hand.AddPlayer("\"><img src=x onerror=alert(1)>");
  hand.AddPlayer("<!-- <script>");
  // Team names go through the same escaping as player names; the bell character comes out as ^G.
  hand.pool.teams[5] = "</script>\x07";
  const std::string page = hand.Page({"<u>Title</u>", "today", std::nullopt});
  // The page's own three script elements and their three data blocks, nothing else that could run.
  EXPECT_EQ(Count(page, "<script"), 6u);
  // The counts run over the whole page, data blocks included, so a tag surviving in the JSON would
  // show up here just as one in the HTML would.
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
  // The decided games are those of the finished rounds plus the ones played since: after round 3
  // they are 32 + 16 + 8 = 56, and five games into round 2 they are 32 + 5 = 37.
  const struct {
    int lastRound;
    int played;  // games of the next round played, the first ones
    std::string stage;
    std::string decided;
  } cases[] = {
      {0, 0, "Before the tournament", "0 of 63"},
      {0, 1, "Round 1 in progress: 1 of 32 games played", "1 of 63"},
      {3, 0, "After round 3 of 6", "56 of 63"},
      {1, 5, "Round 2 in progress: 5 of 16 games played", "37 of 63"},
      {6, 0, "Final", "63 of 63"},
  };
  for (const auto& c : cases) {
    AnalysedPool hand(c.lastRound);
    // The block is skipped when nothing has been played since the last round, which also keeps the
    // final case from asking for a round 7.
    if (c.played > 0) {
      // The list covers the whole next round; games without a result stay marked as not played,
      // and the first ones get the favourite as winner.
      hand.pool.played.assign(pool::GamesInRound(c.lastRound + 1), pool::kNotPlayed);
      for (int game = 0; game < c.played; ++game)
        hand.pool.played[game] = BracketOf(kFavourites)[pool::GameIndex(c.lastRound + 1, game + 1)];
    }
    hand.AddPlayer("Ann [3]");
    const std::string page = hand.Page();
    EXPECT_NE(page.find("<p class=\"stage\">" + c.stage + "</p>"), std::string::npos) << c.stage;
    EXPECT_NE(page.find("<dd>" + c.decided + "</dd>"), std::string::npos) << c.stage;
  }
}

TEST(IndexPageTest, EveryDrawnGameCarriesItsRoundAndNumber) {
  AnalysedPool hand(2);
  const std::string page = hand.Page();
  // The results drawing; a pool without players leaves out the player's and the winning outcome's.
  EXPECT_EQ(Count(page, "data-round=\""), 63u);
  // Game numbers start again at 1 in each round, so both round and number are needed to tell a
  // game apart.
  EXPECT_NE(page.find("data-round=\"6\" data-game=\"1\""), std::string::npos);
  EXPECT_NE(page.find("data-round=\"1\" data-game=\"32\""), std::string::npos);
  // With players, the player's bracket and one outcome in which the player comes first too.
  hand.AddPlayer("Ann");
  EXPECT_EQ(Count(hand.Page(), "data-round=\""), 3 * 63u);
}

TEST(IndexPageTest, TheFirstRowsStandInTheHtmlAndThePageStaysWithinItsSize) {
  AnalysedPool hand(3);
  // Seven players over the limit, so that the page has to cut its list and say how many it left
  // out.
  const std::size_t players = pages::kMostPlayersShown + 7;
  for (std::size_t player = 1; player <= players; ++player)
    hand.AddPlayer("Player number " + std::to_string(player) + " [" + std::to_string(player % 200) + "]");
  const std::string page = hand.Page();
  // The part before the first script element is what a reader sees without any script running, so
  // the rows are counted there.
  const std::string html = page.substr(0, page.find("<script"));
  EXPECT_EQ(Count(html, "<tr data-number="), pages::kRowsInHtml);
  EXPECT_NE(page.find("The page lists the first 100000 players of the standings; 7 more are in"),
            std::string::npos);
  // The budget is 400 bytes for each listed player plus 300,000 for the rest of the page; with
  // 100,000 listed players that is 40,300,000 bytes.
  EXPECT_LE(page.size(), 400 * pages::kMostPlayersShown + 300 * 1000);
}

TEST(IndexPageTest, AThousandPlayersStayWithinTheirSize) {
  AnalysedPool hand(1);
  // The number of players equals the number of rows allowed in the HTML, so they all get a row
  // there and the allowance of 400 bytes a player has to cover it.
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
  // An entry holds the round, the game and its two teams: game 1 of round 2 is between teams 0 and
  // 2, game 2 between teams 4 and 6.
  hand.analysis.nextGames = {{2, 1, {0, 2}}, {2, 2, {4, 6}}};
  // The chances follow the order of this list, four for each player here: two games with two
  // possible winners. Ann's are 0.75 and 0.25 for game 1, then 0.5 and 0.5 for game 2. The pieces
  // are read as one run, and an empty piece adds nothing.
  hand.analysis.ifWinsPlayers = {0, 2};
  // In pieces, as the analyses leave them.
  hand.analysis.ifWins = {
      {{0.75, 0}, {0.25, 0}, {0.5, 0.01}, {0.5, 0}}, {}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}};
  std::ostringstream out;
  pages::WritePoolJson(out, hand.pool, hand.analysis, {"Pool", "1 January 2027", std::nullopt});
  const std::string json = out.str();
  const std::string team = "\"" + hand.pool.teams[0] + "\",\"" + hand.pool.teams[2] + "\"";
  // Picks are written with teams counted from 1, so the favourites of the first two games, slots 0
  // and 2, appear as 1 and 3.
  const std::size_t picks = json.find("\"runnerUp\":\"" + hand.pool.teams[32] + "\"},\"picks\":[1,3,");
  ASSERT_NE(picks, std::string::npos);
  // The searched text begins with the bracket that closes the picks. Finding it at the first
  // closing bracket after them proves that ifWins follows directly, in the same player's record.
  EXPECT_EQ(json.find("],\"ifWins\":[{\"round\":2,\"game\":1,\"teams\":[" + team +
                          "],\"chance\":[0.75,0.25],\"margin\":[0,0]},{\"round\":2,\"game\":2,",
                      picks),
            json.find("]", picks + 1));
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
  // The bits of shared count games from 0 through all the rounds. The first four rounds take 32 +
  // 16 + 8 + 4 = 60 games, so bit 61 is game 2 of round 5 and bit 62 is the final; bit 3 belongs
  // to round 1.
  analysis::Path path{0, BracketOf(kFavourites), 0};
  // Of the undecided games (56 to 62) the second semi-final and the final are shared; a decided game's
  // bit says nothing.
  path.shared = std::uint64_t{1} << 3 | std::uint64_t{1} << 61 | std::uint64_t{1} << 62;
  hand.analysis.paths = {path};
  // The entries follow the players: Ann's is empty and gives a null eliminatedBy, while Ben's
  // starts with 1, the value written for him.
  hand.analysis.aheadOf = {{}, {1, 6}};
  std::ostringstream out;
  pages::WritePoolJson(out, hand.pool, hand.analysis, {"Pool", "1 January 2027", std::nullopt});
  const std::string json = out.str();
  EXPECT_NE(json.find("\"needs\":[{\"round\":5,\"game\":2,\"team\":\"" + hand.pool.teams[32] +
                      "\"},{\"round\":6,\"game\":1,\"team\":\"" + hand.pool.teams[0] +
                      "\"}],\"eliminatedBy\":null,\"places\":"),
            std::string::npos);
  EXPECT_NE(json.find("\"needs\":[],\"eliminatedBy\":1,\"places\":"), std::string::npos);
}

TEST(DataFilesTest, StandingsCsvHasTheHeaderAndOneRecordPerPlayer) {
  AnalysedPool hand(1);
  hand.AddPlayer("Smith, Jo [141]");
  hand.AddPlayer("Quote \" inside");
  // A missing chance becomes an empty field, which is different from a chance of 0.
  hand.analysis.standings[1].chance.reset();
  hand.analysis.standings[1].status = analysis::Status::kOpen;
  std::ostringstream out;
  pages::WriteStandingsCsv(out, hand.pool, hand.analysis, {});
  // The file starts with the UTF-8 byte order mark and its lines end in CR LF. The scores are 0
  // although round 1 is decided, because the hand-made standings are not scored. Without payouts
  // the last field stays empty.
  EXPECT_EQ(out.str(),
            "\xEF\xBB\xBFrank,number,name,guess,round1,round2,round3,round4,round5,round6,total,correct,"
            "max_possible,status,chance,expected_winnings\r\n"
            "1,1,\"Smith, Jo\",141,0,0,0,0,0,0,0,0,0,can still win,0.5,\r\n"
            "1,2,\"Quote \"\" inside\",,0,0,0,0,0,0,0,0,0,open,,\r\n");
}

// A name that a spreadsheet would run as a formula gets a quote in front; a chance keeps six significant
// digits.
TEST(DataFilesTest, StandingsCsvNamesStayTextAndChancesKeepSixDigits) {
  // The added apostrophe depends on the first character once a surrounding quote is stripped, so
  // the quoted =Eve gets one, while the equals sign inside Cid = Dee does not count. Ordinary CSV
  // quoting comes after that, as the first case shows.
  const struct {
    std::string nameLine;
    double chance;
    std::string name;  // the name and guess fields
    std::string chanceField;
  } cases[] = {
      {"=HYPERLINK(\"x\") [12]", 0.08917500000000002, "\"'=HYPERLINK(\"\"x\"\")\",12", "0.089175"},
      {"+1 555", 1.0 / 3, "'+1 555,", "0.333333"},
      {"-Ann", 1, "'-Ann,", "1"},
      {"@Ben", 0, "'@Ben,", "0"},
      {"Cid = Dee", 2.5e-7, "Cid = Dee,", "2.5e-07"},
      {"\"=Eve\"", 0.1234567, "'=Eve,", "0.123457"},
  };
  for (const auto& c : cases) {
    AnalysedPool hand(1);
    hand.AddPlayer(c.nameLine);
    hand.analysis.standings[0].chance = c.chance;
    std::ostringstream out;
    pages::WriteStandingsCsv(out, hand.pool, hand.analysis, {});
    const std::string csv = out.str();
    // Skips the header line and compares all that remains, so a stray second record would fail
    // too.
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2),
              "1,1," + c.name + ",0,0,0,0,0,0,0,0,0,can still win," + c.chanceField + ",\r\n")
        << c.nameLine;
  }
}

TEST(PlacesPageTest, EveryPlaceAndTheWinningsInTheTableTheJsonAndTheCsv) {
  AnalysedPool hand(1);
  hand.AddPlayer("Ann");
  hand.AddPlayer("Ben");
  hand.AddPlayer("Cid");
  hand.analysis.standings[1].chance = 0.25;
  hand.analysis.standings[1].margin = 0.01;
  hand.analysis.standings[2].chance = 0.25;
  hand.analysis.places = 3;
  // Ann has no row: only her chance to win, the first place.
  hand.analysis.placesPlayers = {1, 2};
  // Three entries for each player in placesPlayers, first place first, each a chance with its
  // margin: Ben's are 0.25, 0.5 and 0.25.
  hand.analysis.placeChances = {{0.25, 0.01}, {0.5, 0.02}, {0.25, 0.01}, {0.25, 0}, {0.5, 0}, {0.25, 0}};
  pages::PageOptions options{"Pool", "1 January 2027", std::nullopt};
  // Two payouts for three places, so third place adds nothing to the expected winnings.
  options.payouts = {100, 50.5};
  // The expected net is the winnings less this fee: 50 - 20 = 30 for Ann and 50.25 - 20 = 30.25
  // for Ben.
  options.entryFee = 20;
  std::ostringstream csv;
  pages::WriteStandingsCsv(csv, hand.pool, hand.analysis, options);
  EXPECT_NE(csv.str().find("status,chance,place1,place2,place3,expected_winnings\r\n"), std::string::npos);
  // 0.5 * 100; 0.25 * 100 + 0.5 * 50.5.
  EXPECT_NE(csv.str().find(",can still win,0.5,0.5,0,0,50\r\n"), std::string::npos);
  EXPECT_NE(csv.str().find(",can still win,0.25,0.25,0.5,0.25,50.25\r\n"), std::string::npos);
  std::ostringstream json;
  pages::WritePoolJson(json, hand.pool, hand.analysis, options);
  EXPECT_NE(json.str().find("\"places\":[0.5,0,0],\"placeMargins\":[0,0,0],\"expectedWinnings\":50,"
                            "\"expectedNet\":30"),
            std::string::npos);
  EXPECT_NE(json.str().find("\"places\":[0.25,0.5,0.25],\"placeMargins\":[0.01,0.02,0.01],"
                            "\"expectedWinnings\":50.25,\"expectedNet\":30.25"),
            std::string::npos);
  const std::string page = hand.Page(options);
  EXPECT_NE(page.find("<th>1st</th><th>2nd</th><th>3rd</th><th>Expected winnings</th><th>Expected net</th>"),
            std::string::npos);
  EXPECT_NE(page.find("<td>Ben</td><td>25 %<small> &#177; 1</small></td><td>50 %<small> &#177; 2</small></td>"
                      "<td>25 %<small> &#177; 1</small></td><td>50.25</td><td>30.25</td></tr>"),
            std::string::npos);
  // Without payouts the winnings are null and empty.
  std::ostringstream unpaid;
  pages::WritePoolJson(unpaid, hand.pool, hand.analysis, {"Pool", "1 January 2027", std::nullopt});
  EXPECT_NE(unpaid.str().find("\"expectedWinnings\":null,\"expectedNet\":null"), std::string::npos);
}

// The expected winnings of all the players of a real analysis add up to the pot, places shared or not.
TEST(PlacesPageTest, TheExpectedWinningsAddUpToThePot) {
  // A fixed seed gives the same brackets on each run, so a failure can be repeated.
  std::mt19937_64 random(61);
  std::vector<Winners> brackets;
  for (int p = 0; p < 30; ++p)
    brackets.push_back(BracketOf(random()));
  // Two identical brackets score the same in any outcome, so shared places are sure to occur.
  brackets.push_back(brackets[3]);
  const std::vector<double> payouts = {500, 250.5, 100, 49.5};
  for (const int lastRound : {3, 6}) {
    const pool::Pool pool = MakePool(lastRound, {1, 2, 3, 4, 5, 6}, BracketOf(random()), brackets);
    analysis::Options options;
    // As many places as payouts; with fewer, part of the pot would have no chances to be weighed
    // with.
    options.places = 4;
    const analysis::Analysis analysed = analysis::AnalysePool(pool, options);
    double pot = 0;
    for (const analysis::PlayerResult& player : analysed.standings)
      pot += *pages::ExpectedWinnings(*pages::PlaceChances(analysed, player), payouts);
    // The payouts add up to 500 + 250.5 + 100 + 49.5 = 900. The tolerance leaves room for
    // floating-point rounding and nothing more.
    EXPECT_NEAR(pot, 900, 1e-9) << "after round " << lastRound;
  }
}

TEST(DataFilesTest, PoolJsonHoldsTheDateAndEveryPick) {
  AnalysedPool hand(1);
  hand.AddPlayer("Ann");
  // The first index is the game and the second the player. An empty pick and a pick of some other
  // name are both written as 0, while team 63, the last one, is written as 64.
  hand.pool.picks[0][0] = pool::kEmptyPick;
  hand.pool.picks[1][0] = pool::kOtherPick;
  hand.pool.picks[62][0] = 63;
  std::ostringstream out;
  pages::PageOptions options{"Pool", "1 January 2027", std::nullopt};
  options.isoDate = "2027-01-01T00:00:00Z";
  pages::WritePoolJson(out, hand.pool, hand.analysis, options);
  const std::string json = out.str();
  EXPECT_EQ(json.find("{\"title\":\"Pool\",\"date\":\"2027-01-01T00:00:00Z\",\"lastRound\":1,"), 0u);
  // Game 2 of round 1 is the favourite's, team 3 of the field; the final's is the last team.
  const std::size_t picks = json.find("\"picks\":[0,0,5,7,");
  ASSERT_NE(picks, std::string::npos);
  // The bracket comes three characters after the comma in ",64]", so equal positions mean that 64
  // is the last pick of the list.
  EXPECT_EQ(json.find(",64]", picks), json.find("]", picks) - 3);
}

}  // namespace
