/*
 * Checks the web page on which a player enters picks. pages::EntryPage returns the whole page as
 * one string, built from a pool and a pair of texts, and the tests search that string for markup,
 * data and wording. No browser runs, so the page's script is not executed here.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "files.h"
#include "page_writer/pages.h"
#include "pool_format/tournament.h"
#include "pools.h"

namespace {

using namespace testing_support;

TEST(EntryPageTest, EveryGameOffersTwoTeamButtonsAndRoundOneNamesTheField) {
  const pool::Pool pool = MakePool();
  const std::string page = pages::EntryPage(pool, {"Office pool", "22 December 2026"});
  // Captures the round, the game and the slot, 1 or 2, of a team button.
  const std::regex button(
      "<button type=\"button\" class=\"team\" data-round=\"(\\d)\" data-game=\"(\\d+)\" "
      "data-slot=\"([12])\"");
  std::set<std::string> places;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), button); it != std::sregex_iterator(); ++it)
    places.insert((*it)[1].str() + "-" + (*it)[2].str() + "-" + (*it)[3].str());
  // The set merges equal places, so the full size shows that no button repeats the place of
  // another. 63 games give 126 places.
  EXPECT_EQ(places.size(), 2u * pool::kGames);
  EXPECT_TRUE(places.count("6-1-2"));
  EXPECT_TRUE(places.count("1-32-2"));
  // The second slot of game 32 holds the last team of the field, index 63.
  EXPECT_NE(page.find("data-slot=\"2\" aria-pressed=\"false\" title=\"" + pool.teams[63] + "\">" +
                      pool.teams[63] + "</button>"),
            std::string::npos);
  // Only round 1 has its teams from the start; the buttons of later rounds are disabled until
  // picks fill them: 2 * (63 - 32) = 62.
  EXPECT_EQ(Count(page, " disabled>"), 2u * (pool::kGames - pool::kTeams / 2));
  for (const char* id : {"name-line", "picked-count", "save", "start-again"})
    EXPECT_EQ(Count(page, std::string("id=\"") + id + "\""), 1u) << id;
  EXPECT_NE(page.find("maxlength=\"255\""), std::string::npos);
}

TEST(EntryPageTest, HostileAndLatin1TeamNamesAreEscapedInTheMarkupAndExactInTheData) {
  pool::Pool pool = MakePool();
  // A browser ends a script at the first "</script>", even inside a string, and "<!--" also
  // changes how it reads a script, so neither may appear unescaped in the data.
  pool.teams[0] = "</script><b>x";
  pool.teams[1] = "a\"b'c&d<!--";
  // The markup shows the two control bytes as ^A and ~[, which typed text could contain as well,
  // so the exact bytes can only come from the data.
  pool.teams[2] = "Caf\xe9 \x01\x9b";
  const std::string page = pages::EntryPage(pool, {"<i>Pool</i>", ""});
  EXPECT_EQ(Count(page, "</script>"), 2u);  // the data block's and the script's own
  EXPECT_EQ(page.find("<!--"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_EQ(page.find("<i>"), std::string::npos);
  EXPECT_NE(page.find(">&lt;/script&gt;&lt;b&gt;x</button>"), std::string::npos);
  EXPECT_NE(page.find(">a&quot;b&#39;c&amp;d&lt;!--</button>"), std::string::npos);
  EXPECT_NE(page.find(">Caf\xc3\xa9 ^A~[</button>"), std::string::npos);  // as the screen shows it
  // The data carries every byte as its Latin-1 character, which the saved file turns back into bytes.
  EXPECT_NE(
      page.find(
          "\"teams\":[\"\\u003c/script\\u003e\\u003cb\\u003ex\",\"a\\u0022b\\u0027c\\u0026d\\u003c!--\","
          "\"Caf\\u00e9 \\u0001\\u009b\""),
      std::string::npos);
}

TEST(EntryPageTest, SaysTheTournamentHasBegunOnceResultsExist) {
  pool::Pool pool = MakePool();
  EXPECT_EQ(pages::EntryPage(pool, {"Pool", ""}).find("late-notice"), std::string::npos);
  // Results through round 2 are enough to bring up the notice.
  pool.lastRound = 2;
  EXPECT_NE(pages::EntryPage(pool, {"Pool", ""})
                .find("The tournament has begun: results are in through round 2. The pool manager may not "
                      "accept late entries."),
            std::string::npos);
}

TEST(EntryPageTest, AllowsNoRequestOfAnyKind) {
  const std::string page = pages::EntryPage(MakePool(), {"Pool", ""});
  EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none';"),
            std::string::npos);
  // The search covers the whole page, script and texts included. The "http-equiv" of the policy
  // does not match, because no colon follows "http".
  for (const char* reference : {"http:", "https:", "src=", "href=", "url("})
    EXPECT_EQ(page.find(reference), std::string::npos) << reference;
}

}  // namespace
