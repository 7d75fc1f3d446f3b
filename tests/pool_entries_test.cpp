// The manager's check of a pool folder, the entries' fingerprints and the seal.
#include <gtest/gtest.h>

#include <functional>

#include "bracket/bracket.h"
#include "picks/picks.h"
#include "pool_entries/check.h"
#include "pool_entries/entries.h"
#include "pool_entries/seal.h"
#include "pools.h"
#include "support.h"

using namespace testing_support;

namespace {

using Lines = std::vector<std::string>;
using Severity = entries::Problem::Severity;

// The line of a record's pick (round, game), for the record whose name line is on line first.
std::size_t PickLine(std::size_t first, int round, int game) {
  return first + 1 + static_cast<std::size_t>(PickIndex(round, game));
}

std::vector<entries::Entry> PicksFileEntries() {
  std::size_t shortLines = 0;
  return entries::ReadEntries(ReadFile("HOOPLAN.DAT"), entries::EntryFile::kPicksFile, shortLines);
}

std::vector<entries::Mark> PicksFileMarks() {
  std::vector<entries::Mark> marks;
  std::size_t shortLines = 0;
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not compile
  // in a function that returns one. After a fault the test fails, but the caller still gets
  // whatever marks were filled in.
  EXPECT_FALSE(entries::PicksFileMarks(marks, shortLines));
  return marks;
}

// The check of the folder after the pool's loading, as both commands do it.
std::vector<entries::Problem> Check() {
  pool::Pool loaded;
  // The load's optional fault is handed straight to the folder check, which reports on both; the
  // loaded pool itself is dropped.
  return entries::CheckPoolFolder(pool::LoadPool(loaded));
}

void Seal() {
  // Seals the picks file as it stands, so the records must be written before this is called. The
  // time is fixed because the expected messages quote it.
  WriteFile("SEAL.DAT", entries::SealText(entries::SealOf(PicksFileMarks(), "2027-03-18 23:59 UTC")));
}

class PoolCheckTest : public PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    // With players in the picks file and no weights the load itself fails, and no folder in these
    // tests could then come out clean.
    WriteLines("WEIGHTS.DAT", {"1", "2", "3", "4", "5", "6"});
  }
};

// Each problem from the smallest folder that shows it, in a pool that is clean without it: its severity,
// file, line and the start of what it says.
TEST_F(PoolCheckTest, EachProblemIsNamedAtItsFileAndLine) {
  struct Case {
    std::string name;
    std::function<void(Lines& field, std::vector<Lines>& records)> make;
    Severity severity;
    std::string file;
    // Counted from 1 through the whole file: with 64 lines a record, the third record's name line
    // is 2 * 64 + 1 = 129.
    std::size_t line;
    std::string what;
  };
  // The return type must be spelled out as a reference. Without it the lambda would return a copy,
  // and the cases' assignments would still compile but leave the record unchanged.
  const auto pick = [](Lines& record, int round, int game) -> std::string& {
    return record[1 + static_cast<std::size_t>(PickIndex(round, game))];
  };
  const std::vector<Case> cases = {
      {"a team twice", [](Lines& field, auto&) { field[4] = "Team 01"; }, Severity::kWarning, "FIELD.DAT", 5,
       "the team \"Team 01\" is there twice, first on line 1"},
      {"a name cut", [](Lines& field, auto&) { field[2] = "Team 03 of the North"; }, Severity::kWarning,
       "FIELD.DAT", 3, "the team's name is cut at 19 characters, to \"Team 03 of the Nort\""},
      {"a byte-order mark", [](Lines& field, auto&) { field[0] = "\xEF\xBB\xBF" + field[0]; },
       Severity::kWarning, "FIELD.DAT", 1, "a byte-order mark starts the line"},
      {"trailing blanks", [](Lines& field, auto&) { field[6] += "  "; }, Severity::kWarning, "FIELD.DAT", 7,
       "the line ends in blanks"},
      {"a pick of no team", [&](auto&, std::vector<Lines>& records) { pick(records[1], 2, 3) = "Team 99"; },
       Severity::kWarning, "HOOPLAN.DAT", PickLine(65, 2, 3),
       "player 2 \"Second\", round 2 game 3: \"Team 99\" names no team of the field, so it can never score"},
      {"a pick against the player's own",
       [&](auto&, std::vector<Lines>& records) { pick(records[0], 2, 1) = "Team 05"; }, Severity::kWarning,
       "HOOPLAN.DAT", PickLine(1, 2, 1),
       "player 1 \"First\", round 2 game 1: \"Team 05\" does not follow the player's own picks, \"Team 01\" "
       "or "
       "\"Team 03\""},
      {"the same name line",
       [](auto&, std::vector<Lines>& records) { records.push_back(SecondTeamRecord("First")); },
       Severity::kWarning, "HOOPLAN.DAT", 129,
       "player 3 \"First\" has the same name line as player 1 (line 1)"},
      {"the same picks",
       [](auto&, std::vector<Lines>& records) { records.push_back(FirstTeamRecord("Third")); },
       Severity::kWarning, "HOOPLAN.DAT", 129,
       "player 3 \"Third\" has the same 63 picks as player 1 (line 1)"},
      {"a short record", [](auto&, std::vector<Lines>& records) { records[1].resize(10); }, Severity::kError,
       "HOOPLAN.DAT", 75, "expected the pick for game 10 of round 1 of player 2"},
  };
  for (const Case& c : cases) {
    // Field and records are built anew and both files rewritten for each case, so no edit reaches
    // the next one.
    Lines field = TestField();
    std::vector<Lines> records = {FirstTeamRecord("First"), SecondTeamRecord("Second")};
    c.make(field, records);
    WriteLines("FIELD.DAT", field);
    WritePicksFile(records);
    const std::vector<entries::Problem> problems = Check();
    ASSERT_FALSE(problems.empty()) << c.name;
    // Only the first problem is compared, since one edit can cause several: the cut name also
    // leaves the first player's pick of "Team 03" naming no team. The cases therefore rely on the
    // field's problems coming before those of the picks file.
    const entries::Problem& first = problems.front();
    EXPECT_EQ(first.severity, c.severity) << c.name;
    EXPECT_EQ(first.file, c.file) << c.name;
    EXPECT_EQ(first.line, c.line) << c.name;
    EXPECT_TRUE(first.what.starts_with(c.what)) << c.name << ": " << entries::ProblemLine(first);
  }
}

// A team renamed after the entries came in: every pick of its old name, in every round, names no team,
// also where it follows the player's own earlier pick of it.
TEST_F(PoolCheckTest, ATeamRenamedAfterTheEntriesLeavesEveryPickOfItsOldNameNamingNoTeam) {
  Lines field = TestField();
  field[0] = "Team 01 Renamed";
  WriteLines("FIELD.DAT", field);
  WritePicksFile({FirstTeamRecord("First"), SecondTeamRecord("Second")});
  std::vector<std::size_t> lines;
  for (const entries::Problem& problem : Check()) {
    // The closing quote in the searched text keeps the new name, "Team 01 Renamed", from matching.
    if (problem.what.find("\"Team 01\" names no team") != std::string::npos)
      lines.push_back(problem.line);
  }
  std::vector<std::size_t> expected;
  for (int round = 1; round <= pool::kRounds; ++round)
    expected.push_back(PickLine(1, round, 1));
  EXPECT_EQ(lines, expected);
}

TEST_F(PoolCheckTest, ErrorsOfTheReadersComeFirstAndTheFolderIsCleanWithoutProblems) {
  WriteTestField();
  WritePicksFile({FirstTeamRecord("First"), SecondTeamRecord("Second")});
  EXPECT_TRUE(Check().empty());
  WriteLines("WEIGHTS.DAT", {"1", "2", "three", "4", "5", "6"});
  WriteLines("ROUND1.DAT", {"Team 02"});
  WriteFile("LORINVAS.BKT", "");
  const std::vector<entries::Problem> problems = Check();
  // Two and not three: the load stops at its first fault, so the bad weight stays hidden behind
  // the short results. The other problem is the exchange file, which is reported even though it is
  // empty.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(entries::ProblemLine(problems[0]),
            "ROUND1.DAT, line 2: error: expected the 32 winners of round 1, one a line; the text ends after "
            "line 1");
  EXPECT_EQ(entries::ProblemLine(problems[1]),
            "LORINVAS.BKT: warning: an exchange file waiting in the folder: import it, or move it away");
  // Missing results are no fault, as the clean check above shows, so the load now gets as far as
  // the weights.
  std::filesystem::remove("ROUND1.DAT");
  EXPECT_EQ(
      entries::ProblemLine(Check().front()),
      "WEIGHTS.DAT, line 3: error: expected the weight of round 3, a whole number from -32768 to 32767, "
      "not \"three\"");
}

TEST_F(PoolCheckTest, RecordsChangedAddedAndRemovedAfterTheSealAreEachShown) {
  WriteTestField();
  Lines third = FirstTeamRecord("Third");
  // The last line is the pick of the final. Without this change the record would have the same 63
  // picks as "First", and the check after sealing would not be empty.
  third.back() = "Team 33";
  WritePicksFile({FirstTeamRecord("First"), SecondTeamRecord("Second"), third});
  Seal();
  EXPECT_TRUE(Check().empty());
  Lines edited = SecondTeamRecord("Second");
  edited.back() = "Team 32";
  // "Second" moves from number 2 to 1 and is edited, "Third" moves from 3 to 2 untouched, and
  // "Fourth" brings the picks of the removed "First" under a new name. Entries are thus matched by
  // name line: a move alone is no change, and a new name counts as one added and one removed.
  WritePicksFile({edited, third, FirstTeamRecord("Fourth")});
  entries::Seal seal;
  ASSERT_FALSE(entries::ReadSeal(ReadFile("SEAL.DAT"), seal));
  const entries::SealChanges changes = entries::CompareWithSeal(seal, PicksFileMarks());
  // Changed and added entries are given by their number in the present file, a removed one by its
  // number in the seal.
  EXPECT_EQ(changes.changed, (std::vector<std::size_t>{1}));
  EXPECT_EQ(changes.added, (std::vector<std::size_t>{3}));
  ASSERT_EQ(changes.removed.size(), 1u);
  EXPECT_EQ(changes.removed[0].number, 1u);
  EXPECT_EQ(changes.removed[0].nameLine, "First");
  Lines shown;
  for (const entries::Problem& problem : Check())
    shown.push_back(entries::ProblemLine(problem));
  // The whole list is compared, so the edited final must still follow that player's own picks or a
  // further warning would appear. A removed entry has no line to show, as it is no longer in the
  // file.
  EXPECT_EQ(shown, (Lines{
                       "HOOPLAN.DAT, line 1: warning: player 1 \"Second\" was changed after the seal of "
                       "2027-03-18 23:59 UTC",
                       "HOOPLAN.DAT, line 129: warning: player 3 \"Fourth\" was added after the seal of "
                       "2027-03-18 23:59 UTC",
                       "HOOPLAN.DAT: warning: sealed player 1 \"First\" was removed after the seal of "
                       "2027-03-18 23:59 UTC",
                   }));
}

TEST_F(PoolCheckTest, ADamagedSealIsNamedAtItsLine) {
  WriteTestField();
  WritePicksFile({FirstTeamRecord("First"), SecondTeamRecord("Second")});
  Seal();
  const std::string sealed = ReadFile("SEAL.DAT");
  entries::Seal seal;
  ASSERT_FALSE(entries::ReadSeal(sealed, seal));
  EXPECT_EQ(seal.entries.size(), 2u);
  // The first "2 " in the text must be the start of entry 2's line, with its fingerprint two
  // characters on. Another time or other records must not put that pair any earlier.
  const std::size_t second = sealed.find("2 ");
  struct Case {
    std::string text;
    std::string what;
  };
  const std::string edited =
      sealed.substr(0, second + 2) + (sealed[second + 2] == '0' ? "1" : "0") + sealed.substr(second + 3);
  for (const Case& c : std::vector<Case>{
           {"", "SEAL.DAT, line 1: expected \"HOOPLAN seal of HOOPLAN.DAT\""},
           {edited, "SEAL.DAT, line 4: the list of entries does not give the fingerprint " +
                        entries::SealOf(PicksFileMarks(), "").fingerprint},
           {sealed.substr(0, second),
            "SEAL.DAT, line 6: expected entry 2 of 2: its number, its fingerprint and "
            "its name line"},
           {sealed + "3 x\r\n", "SEAL.DAT, line 7: expected the end of the file after 2 entries"},
       }) {
    const std::optional<console::Fault> fault = entries::ReadSeal(c.text, seal);
    ASSERT_TRUE(fault) << c.what;
    EXPECT_EQ(fault->what, c.what);
  }
}

class FingerprintTest : public PoolTest {};

// An exchange file and the record menu F makes of it have one fingerprint, whatever the line ends and the
// quotes that the picks file needs: here a team whose name ends in a quote, and LF line ends.
TEST_F(FingerprintTest, AnExchangeFileAndItsRecordAfterMenuFHaveOneFingerprint) {
  Lines field = TestField();
  // Without its outer quotes this line names the team Quote", which is how the exchange file below
  // writes it.
  field[0] = "\"Quote\"\"";
  WriteLines("FIELD.DAT", field);
  LoadAllRounds();
  Lines record = FirstTeamRecord("\"Lorin\" Vastmoor [151]");
  for (std::string& line : record) {
    if (line == "Team 01")
      line = "Quote\"";
  }
  std::string exchange;
  for (const std::string& line : record)
    exchange += line + "\n";
  // The name is the player's first eight letters in upper case, skipping quotes and blanks:
  // "Lorin" Vastmoor gives LORINVAS.
  WriteFile("LORINVAS.BKT", exchange);
  WriteFile("HOOPLAN.DAT", "");
  std::size_t shortLines = 0;
  const std::vector<entries::Entry> saved =
      entries::ReadEntries(exchange, entries::EntryFile::kExchangeFile, shortLines);
  ASSERT_EQ(saved.size(), 1u);
  ImportExchangeFiles();
  const std::vector<entries::Entry> imported = PicksFileEntries();
  ASSERT_EQ(imported.size(), 1u);
  // The import has to put quotes around a name that itself ends in one. The team wins game 1 in
  // all six rounds, hence 6 lines.
  EXPECT_EQ(Count(ReadFile("HOOPLAN.DAT"), "\"Quote\"\"\r\n"), 6u);
  EXPECT_EQ(entries::Fingerprint(imported[0]), entries::Fingerprint(saved[0]));
  EXPECT_EQ(entries::HexOf(PicksFileMarks()[0].fingerprint), entries::Fingerprint(saved[0]));
  // Compares byte for byte, so the line ends and the added quotes must also be those that the
  // import writes.
  EXPECT_EQ(entries::PicksFileRecord(saved[0]), ReadFile("HOOPLAN.DAT"));
  // SHA-256 of the name line and the picks, each followed by LF.
  EXPECT_EQ(entries::Fingerprint(saved[0]),
            entries::Sha256Hex("\"Lorin\" Vastmoor [151]\n" + exchange.substr(exchange.find('\n') + 1)));
  // The well-known test value of SHA-256. The expectation above uses Sha256Hex itself and could
  // not notice a wrong hash.
  EXPECT_EQ(entries::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
