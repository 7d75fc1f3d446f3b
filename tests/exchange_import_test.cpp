/*
 * Runs ImportExchangeFiles over small files written to the current folder and then checks the rows
 * of the in-memory screen, the bytes of HOOPLAN.DAT and which .BKT files are left. Keys the import
 * will ask for are queued before the call, since nobody is there to type them. An accepted file is
 * appended to the picks file and then deleted, while a rejected or unopenable one stays and adds
 * nothing. Cases that need fewer privileges, a size limit or a sudden end run in a child process,
 * which reports through its exit code and the files it leaves.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "bracket/bracket.h"
#include "console/console.h"
#include "picks/picks.h"
#include "pool_format/record.h"
#include "pool_format/tournament.h"
#include "pools.h"
#include "session/session.h"
#include "support.h"

using namespace testing_support;

namespace {

using Lines = std::vector<std::string>;

class ExchangeImportTest : public PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    // The field has to exist before the rounds are loaded, so that every test starts from a
    // bracket of the teams "Team 01" to "Team 64".
    WriteTestField();
    LoadAllRounds();
  }
};

// "Team 01" to "Team 64".
std::string Team(int number) {
  // Team numbers start at 1 and the vector at 0, so only 1 to 64 are valid arguments; nothing
  // checks the range.
  return TestField()[number - 1];
}

// The line of the record that holds the pick of game k of round r.
std::size_t PickLine(int round, int game) {
  std::size_t line = 1;
  for (int r = 1; r < round; ++r)
    line += pool::GamesInRound(r);
  return line + game - 1;
}

// Rows 1 to 7 after a file has been rejected at a game.
Lines RejectedScreen(const std::string& fileName, int round, int game, const std::string& name,
                     const std::string& first, const std::string& second, const std::string& winner) {
  // Screen rows are compared without the blanks at their end. An empty winner leaves one blank
  // after "being", and a pick such as "Team 09 " ends in one, so a single blank is dropped here.
  // Two or more at the end would not match.
  std::string winnerLine = "  with the winner being " + winner;
  if (winnerLine.back() == ' ')
    winnerLine.pop_back();
  return {"  Processing BKT file " + fileName,
          "",
          "  In round " + std::to_string(round) + " game " + std::to_string(game) + ",",
          "  " + name + " has " + first + " playing " + second,
          winnerLine,
          "  This makes no sense to me - rejecting " + name,
          "  Skipping BKT file " + fileName + " - it is screwed up"};
}

// Rows 1 to 7 after a record made by FirstTeamRecord is accepted. Rows 3 to 5 hold the last game
// checked: with the first team winning throughout, the final is Team 01, from games 1 to 16 of
// round 1, against Team 33, from games 17 to 32.
Lines AcceptedScreen(const std::string& fileName, const std::string& name) {
  return {"  Processing BKT file " + fileName,
          "",
          "  In round 6 game 1,",
          "  " + name + " has Team 01 playing Team 33",
          "  with the winner being Team 01",
          "  Player " + name + " added to picks file.",
          ""};
}

TEST_F(ExchangeImportTest, WithoutFilesOnlyTheScanIsShown) {
  WriteFile("NOTES.TXT", "x");
  WriteFile("HOOPLAN.DAT", "");
  ImportExchangeFiles();
  Lines expected = {"  Scanning for BKT files in the current directory..."};
  // Filling up with empty strings makes the comparison cover the whole screen, so a stray message
  // on a lower row fails the test too.
  expected.resize(console::kScreenRows);
  EXPECT_EQ(ScreenLines(), expected);
  EXPECT_EQ(console::CursorRow(), 3);
  EXPECT_EQ(ReadFile("HOOPLAN.DAT"), "");
}

TEST_F(ExchangeImportTest, FileMadeWithMenuCIsAddedUnchangedAndDeleted) {
  const Lines earlier = FirstTeamRecord("Earlier Player [120]");
  WriteLines("HOOPLAN.DAT", earlier);
  // The second team wins every game: 32 twos for round 1, 16 for round 2 and so on, each round
  // closed by its own "y". The final then pairs Team 32 with Team 64, unlike the records of
  // FirstTeamRecord, which end with Team 01.
  console::QueueKeys("Lorin Vastmoor [151]\nx");
  for (int round = 1; round <= pool::kRounds; ++round)
    console::QueueKeys(std::string(pool::GamesInRound(round), '2') + "y\n");
  console::QueueKeys("y\n");
  CreateExchangeFile();
  const std::string made = ReadFile("LORINVAS.BKT");
  // Every team name has seven characters, so two records differ in size only by their name lines.
  // This one is 19 bytes longer than the record of "x", as the name has 20 characters.
  ASSERT_EQ(made.size(),
            CrLfLines(FirstTeamRecord("x")).size() + std::string("Lorin Vastmoor [151]").size() - 1);

  // The name was left here by the creation step. Clearing it proves that the name shown and stored
  // below comes from the file.
  PlayerName.clear();
  ImportExchangeFiles();
  EXPECT_EQ(ReadFile("HOOPLAN.DAT"), CrLfLines(earlier) + made);
  EXPECT_FALSE(FileExists("LORINVAS.BKT"));
  EXPECT_EQ(ScreenLines(1, 7),
            (Lines{"  Processing BKT file LORINVAS.BKT", "", "  In round 6 game 1,",
                   "  Lorin Vastmoor [151] has Team 32 playing Team 64", "  with the winner being Team 64",
                   "  Player Lorin Vastmoor [151] added to picks file.", ""}));
  EXPECT_TRUE(RunFlag);
}

TEST_F(ExchangeImportTest, LinesAfterTheRecordAreNeverReadAndCaseOfTheExtensionDoesNotMatter) {
  WriteFile("HOOPLAN.DAT", "");
  // The record is complete after its 64 lines. The two lines added behind it must neither cause a
  // rejection nor reach the picks file.
  Lines lines = FirstTeamRecord("Team Blue [88]");
  lines.push_back("not a team");
  lines.push_back("");
  WriteLines("teamblue.bkt", lines);
  ImportExchangeFiles();
  EXPECT_EQ(ReadFile("HOOPLAN.DAT"), CrLfLines(FirstTeamRecord("Team Blue [88]")));
  EXPECT_FALSE(FileExists("teamblue.bkt"));
  EXPECT_EQ(ScreenLines(1, 7), AcceptedScreen("teamblue.bkt", "Team Blue [88]"));
}

TEST_F(ExchangeImportTest, EveryPickMustBeExactlyOneOfTheTeamsOfItsGame) {
  const std::string name = "Pat Doe [99]";
  // Each case spoils one pick of an otherwise valid record. The pairing of a later round follows
  // from the file's own earlier picks: with Team 01 and Team 03 picked in games 1 and 2 of round
  // 1, Team 02 is no longer a choice in round 2 game 1. The match is exact to the byte, so case,
  // blanks, quotes and a NUL all count.
  const struct {
    const char* what;
    int round;
    int game;
    std::string pick;  // what the file holds for that game
    std::string first;
    std::string second;
  } cases[] = {
      {"other capitals", 1, 1, "team 01", Team(1), Team(2)},
      {"a trailing space", 3, 2, Team(9) + " ", Team(9), Team(13)},
      {"double quotes", 1, 32, "\"" + Team(63) + "\"", Team(63), Team(64)},
      {"a NUL byte after the name", 4, 4, Team(49) + std::string(1, '\0'), Team(49), Team(57)},
      {"a team of the real game that the file did not pick", 2, 1, Team(2), Team(1), Team(3)},
      {"a team of another game", 6, 1, Team(2), Team(1), Team(33)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh screen for each case keeps rows of the case before from passing as output of this
    // one.
    console::UseMemoryScreen();
    WriteFile("HOOPLAN.DAT", "");
    Lines lines = FirstTeamRecord(name);
    lines[PickLine(c.round, c.game)] = c.pick;
    WriteLines("PATDOE.BKT", lines);
    ImportExchangeFiles();
    EXPECT_EQ(ScreenLines(1, 8), [&] {
      std::string shown;
      // A NUL byte appears on the screen as the two characters "^@", so the expected row is built
      // from the pick with that replacement.
      for (char ch : c.pick)
        shown += ch == '\0' ? std::string("^@") : std::string(1, ch);
      Lines expected = RejectedScreen("PATDOE.BKT", c.round, c.game, name, c.first, c.second, shown);
      expected.push_back("");
      return expected;
    }());
    // A rejection leaves the exchange file byte for byte as it was, adds nothing to the picks file
    // and does not end the session.
    EXPECT_EQ(ReadFile("PATDOE.BKT"), CrLfLines(lines));
    EXPECT_EQ(ReadFile("HOOPLAN.DAT"), "");
    EXPECT_TRUE(RunFlag);
  }
}

TEST_F(ExchangeImportTest, ShortAndEmptyFilesAreRejectedAtTheFirstMissingGame) {
  WriteFile("HOOPLAN.DAT", "");
  Lines lines = FirstTeamRecord("Short One");
  // Forty lines are the name and 39 picks: all 32 of round 1 and 7 of round 2. The first missing
  // pick is therefore round 2 game 8, between the winners of games 15 and 16, Team 29 and Team 31.
  lines.resize(40);
  WriteLines("SHORT.BKT", lines);
  ImportExchangeFiles();
  EXPECT_EQ(ScreenLines(1, 7), RejectedScreen("SHORT.BKT", 2, 8, "Short One", Team(29), Team(31), ""));
  EXPECT_TRUE(FileExists("SHORT.BKT"));
  // Removed so that the next scan meets EMPTY.BKT alone.
  std::filesystem::remove("SHORT.BKT");

  // What menu C leaves when its final question is answered no.
  WriteFile("EMPTY.BKT", "");
  ImportExchangeFiles();
  // Written out in full because RejectedScreen trims only the winner row; with an empty name its
  // "rejecting" row would still end in a blank.
  EXPECT_EQ(ScreenLines(1, 7), (Lines{"  Processing BKT file EMPTY.BKT", "", "  In round 1 game 1,",
                                      "   has Team 01 playing Team 02", "  with the winner being",
                                      "  This makes no sense to me - rejecting",
                                      "  Skipping BKT file EMPTY.BKT - it is screwed up"}));
  EXPECT_TRUE(FileExists("EMPTY.BKT"));
  EXPECT_EQ(ReadFile("HOOPLAN.DAT"), "");
}

TEST_F(ExchangeImportTest, EmptyLineMatchesOnlyATeamWithAnEmptyName) {
  // Gives one team of round 1 game 1 an empty name, so an empty pick line becomes an exact match
  // there. The lines below carry that team through game 1 of every later round up to the final.
  BracketTable[0][2].clear();
  WriteFile("HOOPLAN.DAT", "");
  WriteLines("A.BKT", FirstTeamRecord("Anna"));
  Lines lines = FirstTeamRecord("Anna");
  lines[PickLine(1, 1)] = "";
  for (int round = 2; round <= pool::kRounds; ++round)
    lines[PickLine(round, 1)] = "";
  WriteLines("A.BKT", lines);
  ImportExchangeFiles();
  EXPECT_EQ(ReadFile("HOOPLAN.DAT"), CrLfLines(lines));
}

TEST_F(ExchangeImportTest, MissingPicksFileIsOfferedOnceAndThenAppendedTo) {
  WriteLines("ONE.BKT", FirstTeamRecord("One"));
  WriteLines("TWO.BKT", FirstTeamRecord("Two"));
  // One answer for two files: the first record creates the picks file, and the second finds it
  // there and is appended without a question.
  console::QueueKeys("y\n");
  ImportExchangeFiles();
  EXPECT_FALSE(console::KeysLeft());
  const std::string picks = ReadFile("HOOPLAN.DAT");
  // The order in which a folder lists its entries is not fixed, so either order of the two records
  // is right.
  EXPECT_TRUE(picks == CrLfLines(FirstTeamRecord("One")) + CrLfLines(FirstTeamRecord("Two")) ||
              picks == CrLfLines(FirstTeamRecord("Two")) + CrLfLines(FirstTeamRecord("One")));
  EXPECT_FALSE(FileExists("ONE.BKT"));
  EXPECT_FALSE(FileExists("TWO.BKT"));
  EXPECT_TRUE(RunFlag);
}

TEST_F(ExchangeImportTest, DecliningToCreateThePicksFileKeepsEveryFileAndEndsTheSession) {
  WriteLines("ONE.BKT", FirstTeamRecord("One"));
  WriteLines("TWO.BKT", FirstTeamRecord("Two"));
  // The refusal does not stop the scan, so the question comes up once for each file. The first
  // gets "n" and the second a bare Enter, which also counts as no; that is why the question row
  // expected below shows nothing typed.
  console::QueueKeys("n\n\n");
  ImportExchangeFiles();
  EXPECT_FALSE(console::KeysLeft());
  Lines expected = AcceptedScreen("TWO.BKT", "Two");
  // Keeps the rows up to the winner. The "added to picks file" row must not appear, and the
  // messages about the picks file take its place.
  expected.resize(5);
  // The screen shows the file handled last, which may be either of the two, so the expected rows
  // follow the name found in row 1.
  if (console::ScreenLine(1) != expected[0])
    expected = [] {
      Lines one = AcceptedScreen("ONE.BKT", "One");
      one.resize(5);
      return one;
    }();
  for (const char* line : {"  The picks file - HOOPLAN.DAT - could not be opened.",
                           "  Should I try creating a new one?", "Could not create a new picks file", ""})
    expected.emplace_back(line);
  EXPECT_EQ(ScreenLines(1, 9), expected);
  EXPECT_FALSE(RunFlag);
  EXPECT_TRUE(FileExists("ONE.BKT"));
  EXPECT_TRUE(FileExists("TWO.BKT"));
  EXPECT_FALSE(FileExists("HOOPLAN.DAT"));
}

// As a user without the privileges of root, so that the folder's permissions bite; exits 0 when rows 1
// to 9 are the expected ones.
[[noreturn]] void ImportAsUnprivilegedUser(const Lines& expected) {
  // Privileges given up stay given up for the process, so this runs only in the child that
  // EXPECT_EXIT starts.
  DropPrivileges();
  ImportExchangeFiles();
  // A failed expectation in a child would not reach the parent, so the checks are folded into the
  // exit code. _exit ends the child at once, without running exit handlers or destructors that
  // belong to the parent's test.
  _exit(!console::KeysLeft() && !RunFlag && ScreenLines(1, 9) == expected ? 0 : 3);
}

TEST_F(ExchangeImportTest, FailedCreationOfThePicksFileSaysOnlyThatItCouldNotBeCreated) {
  WriteLines("ONE.BKT", FirstTeamRecord("One"));
  // A folder in which no file can be made.
  chmod(".", 0555);
  // Queued before the child starts, which works on its own copy of the queue, the screen and
  // RunFlag. After the child ends the parent can judge only its exit code and the files.
  console::QueueKeys("y\n");
  Lines expected = AcceptedScreen("ONE.BKT", "One");
  expected.resize(5);
  for (const char* line : {"  The picks file - HOOPLAN.DAT - could not be opened.",
                           "  Should I try creating a new one? y", "Could not create a new picks file", ""})
    expected.emplace_back(line);
  EXPECT_EXIT(ImportAsUnprivilegedUser(expected), ::testing::ExitedWithCode(0), "");
  // The folder is made writable again before the test ends, as nothing could be created or removed
  // in it otherwise.
  chmod(".", 0700);
  EXPECT_TRUE(FileExists("ONE.BKT"));
  EXPECT_FALSE(FileExists("HOOPLAN.DAT"));
}

TEST_F(ExchangeImportTest, ExistingPicksFileThatCannotBeOpenedIsReportedAndNeverCreatedAnew) {
  // A folder of that name exists but cannot be opened as a file. On Linux this gives error 21,
  // EISDIR. Since the name is taken, the import reports the error and asks no question, so no keys
  // are queued.
  std::filesystem::create_directory("HOOPLAN.DAT");
  WriteLines("ONE.BKT", FirstTeamRecord("One"));
  ImportExchangeFiles();
  Lines expected = AcceptedScreen("ONE.BKT", "One");
  expected.resize(5);
  for (const char* line : {"", "  Unable to open file HOOPLAN.DAT due to error 21", ""})
    expected.emplace_back(line);
  EXPECT_EQ(ScreenLines(1, 8), expected);
  EXPECT_FALSE(RunFlag);
  EXPECT_TRUE(FileExists("ONE.BKT"));
  EXPECT_TRUE(std::filesystem::is_directory("HOOPLAN.DAT"));
}

// Kept outside the tests because the hook receives only the event and the name. Events pile up
// here until they are cleared, so a test empties the list before each import it records.
std::vector<std::pair<console::FileEvent, std::string>> fileEvents;

void RecordFileEvent(console::FileEvent event, const std::string& name) {
  fileEvents.emplace_back(event, name);
}

void EndAtFirstDelete(console::FileEvent event, const std::string&) {
  // Ends the process just before the first delete, when the record has been appended and the
  // exchange file is still there. That is the state a crash between the two steps would leave.
  if (event == console::FileEvent::kDeleting)
    _exit(9);
}

TEST_F(ExchangeImportTest, ImportCutOffBeforeTheDeleteAddsThePlayerOnlyOnce) {
  const std::string earlier = CrLfLines(FirstTeamRecord("Earlier"));
  WriteFile("HOOPLAN.DAT", earlier);
  WriteLines("ONE.BKT", FirstTeamRecord("One"));
  EXPECT_EXIT(
      {
        console::SetFileEventHook(EndAtFirstDelete);
        ImportExchangeFiles();
      },
      ::testing::ExitedWithCode(9), "");
  // The child got as far as the append: record and exchange file both exist. The second import
  // must recognise this state, or the player would be entered twice.
  ASSERT_EQ(ReadFile("HOOPLAN.DAT"), earlier + CrLfLines(FirstTeamRecord("One")));
  ASSERT_TRUE(FileExists("ONE.BKT"));
  // The next scan finds the record at the end of the picks file: the file goes, the record stays once.
  ImportExchangeFiles();
  EXPECT_EQ(ScreenLines(1, 7), AcceptedScreen("ONE.BKT", "One"));
  EXPECT_EQ(ReadFile("HOOPLAN.DAT"), earlier + CrLfLines(FirstTeamRecord("One")));
  EXPECT_FALSE(FileExists("ONE.BKT"));
  // Only the last record counts, and only as it stood before the scan: the same player handed in again
  // after another one is added again, and so are two copies of one file in one scan.
  WriteLines("AGAIN.BKT", FirstTeamRecord("Earlier"));
  // ONE.BKT equals the record that was last before this scan, so it is deleted without being
  // added. This holds even if AGAIN.BKT is handled first and "Earlier" has become the last record
  // by then.
  WriteLines("ONE.BKT", FirstTeamRecord("One"));
  WriteLines("COPY.BKT", FirstTeamRecord("Earlier"));
  ImportExchangeFiles();
  const std::string picks = ReadFile("HOOPLAN.DAT");
  // In bytes, a record is its name line and 63 pick lines of 9: 576 for "Earlier" and 572 for
  // "One". The picks file grows from 1148 to 2300, two records of "Earlier" and none of "One".
  EXPECT_EQ(picks.size(), (earlier + CrLfLines(FirstTeamRecord("One"))).size() + 2 * earlier.size());
  EXPECT_FALSE(FileExists("AGAIN.BKT"));
  EXPECT_FALSE(FileExists("COPY.BKT"));
  EXPECT_FALSE(FileExists("ONE.BKT"));
}

TEST_F(ExchangeImportTest, OnlyOneFileIsTakenForTheRecordOfAnImportCutOff) {
  // A cut-off import leaves one exchange file behind; a copy of it handed in as well is a second
  // hand-in of the player, added as any file imported twice is.
  const std::string one = CrLfLines(FirstTeamRecord("One"));
  WriteFile("HOOPLAN.DAT", CrLfLines(FirstTeamRecord("Earlier")) + one);
  WriteLines("ONE.BKT", FirstTeamRecord("One"));
  WriteLines("COPY.BKT", FirstTeamRecord("One"));
  ImportExchangeFiles();
  // Whichever file comes first is taken for the record already stored and only deleted. The other
  // is appended, so "One" stands there twice, not once and not three times.
  EXPECT_EQ(ReadFile("HOOPLAN.DAT"), CrLfLines(FirstTeamRecord("Earlier")) + one + one);
  EXPECT_FALSE(FileExists("ONE.BKT"));
  EXPECT_FALSE(FileExists("COPY.BKT"));
}

TEST_F(ExchangeImportTest, ANewPicksFileReachesTheDiskBeforeAnyExchangeFileIsDeleted) {
  WriteLines("ONE.BKT", FirstTeamRecord("One"));
  WriteLines("TWO.BKT", FirstTeamRecord("Two"));
  console::QueueKeys("y\n");
  fileEvents.clear();
  console::SetFileEventHook(RecordFileEvent);
  ImportExchangeFiles();
  ASSERT_EQ(fileEvents.size(), 3u);
  // A new file's folder entry may be lost in a power failure until the folder itself is synced.
  // Were an exchange file deleted before that, its picks could vanish from both places. One sync
  // covers both files.
  EXPECT_EQ(fileEvents[0], std::make_pair(console::FileEvent::kSyncingFolder, std::string(".")));
  EXPECT_EQ(fileEvents[1].first, console::FileEvent::kDeleting);
  EXPECT_EQ(fileEvents[2].first, console::FileEvent::kDeleting);
  // Appending to a picks file that exists changes no entry of the folder.
  fileEvents.clear();
  WriteLines("THREE.BKT", FirstTeamRecord("Three"));
  ImportExchangeFiles();
  // The hook outlives the import, so it is taken out before another test runs.
  console::SetFileEventHook(nullptr);
  EXPECT_EQ(fileEvents,
            (std::vector{std::make_pair(console::FileEvent::kDeleting, std::string("THREE.BKT"))}));
}

TEST_F(ExchangeImportTest, EntriesThatAreNoRegularFilesCannotBeOpened) {
  WriteFile("HOOPLAN.DAT", "");
  const auto checkSkipped = [](const std::string& fileName) {
    console::UseMemoryScreen();
    // The "could not open" message waits for a key. Exactly one is queued, and the check after the
    // import shows that the pause took it.
    console::QueueKeys(" ");
    ImportExchangeFiles();
    EXPECT_FALSE(console::KeysLeft());
    EXPECT_EQ(ScreenLines(1, 6), (Lines{"  Processing BKT file " + fileName,
                                        "  Skipping BKT file " + fileName + " - could not open for read", "",
                                        "  Hit any key to continue ...", "", ""}));
    EXPECT_TRUE(FileExists(fileName));
    // Each entry is removed after its check, so that the next scan meets only one.
    std::filesystem::remove(fileName);
  };
  std::filesystem::create_directory("X.BKT");
  checkSkipped("X.BKT");
  // A pipe with no writer would block a plain open for reading.
  ASSERT_EQ(mkfifo("PIPE.BKT", 0600), 0);
  checkSkipped("PIPE.BKT");
  EXPECT_EQ(ReadFile("HOOPLAN.DAT"), "");
}

TEST_F(ExchangeImportTest, UnreadableNameLineRejectsTheFile) {
  // Reading this file fails at its first block.
  std::filesystem::create_symlink("/proc/self/mem", "BAD.BKT");
  WriteFile("HOOPLAN.DAT", "");
  // A name that must survive: when the name line cannot be read, the import gives up before it
  // replaces PlayerName. The file does open, so the message is "screwed up" and there is no pause.
  PlayerName = "Before";
  ImportExchangeFiles();
  EXPECT_EQ(ScreenLines(1, 3),
            (Lines{"  Processing BKT file BAD.BKT", "  Skipping BKT file BAD.BKT - it is screwed up", ""}));
  EXPECT_EQ(PlayerName, "Before");
  EXPECT_EQ(ReadFile("HOOPLAN.DAT"), "");
}

TEST_F(ExchangeImportTest, HostileNameLineAndFileNameAreShownHarmlessly) {
  // The literal is split because a hex escape takes in every hex digit after it: "\x07" followed
  // by "Eve" would swallow the E, and "\x9b" the digits 31. The NUL is added as a character
  // because a C string would end at it.
  const std::string name = std::string(
                               "\x1b[2J\x1b]0;owned\x07"
                               "Eve\x9b"
                               "31m") +
                           '\0' + "\x7f!";
  // A control byte is shown as "^" and the character 64 places higher: 27 gives "^[" and 7 gives
  // "^G". Byte 127 becomes "^?", and byte 155 becomes "~" and the character 64 places lower, "~[".
  const std::string shown = "^[[2J^[]0;owned^GEve~[31m^@^?!";
  const std::string fileName = "\x1b[31mEVE.BKT";
  WriteFile("HOOPLAN.DAT", "");
  WriteLines(fileName, FirstTeamRecord(name));
  ImportExchangeFiles();
  EXPECT_EQ(ScreenLines(1, 7), AcceptedScreen("^[[31mEVE.BKT", shown));
  for (int row = 1; row <= console::kScreenRows; ++row) {
    for (char c : console::ScreenRow(row)) {
      // Without the cast a byte such as 0x9b could be negative where char is signed. The range 128
      // to 159 is ruled out because terminals may take those bytes as control codes.
      const auto cell = static_cast<unsigned char>(c);
      EXPECT_TRUE(cell >= ' ' && cell != console::kDelete && (cell < 128 || cell > 159)) << "row " << row;
    }
  }
  // The picks file receives the name line exactly as the file held it.
  EXPECT_EQ(ReadFile("HOOPLAN.DAT"), CrLfLines(FirstTeamRecord(name)));
}

TEST_F(ExchangeImportTest, HugeLinesAreCutNotHeld) {
  WriteFile("HOOPLAN.DAT", "");
  // A name line of three megabytes without any line end: the name keeps 255 characters and the first
  // pick is missing.
  WriteFile("HUGE.BKT", std::string(3 << 20, 'N'));
  ImportExchangeFiles();
  // The rest of the long line is dropped, not handed on as the next line. The first pick is
  // therefore missing and Answer, which holds the last pick read, is empty.
  EXPECT_EQ(PlayerName, std::string(pool::kLineLength, 'N'));
  EXPECT_EQ(Answer, "");
  EXPECT_EQ(console::ScreenLine(3), "  In round 1 game 1,");
  // The long name wraps over several rows, so the closing message has no fixed row and is found
  // from the cursor.
  EXPECT_EQ(console::ScreenLine(console::CursorRow() - 1), "  Skipping BKT file HUGE.BKT - it is screwed up");

  // A pick line of two megabytes that begins with the right team.
  Lines lines = FirstTeamRecord("Long Pick");
  lines[PickLine(1, 3)] = Team(5) + std::string(2 << 20, ' ');
  WriteLines("HUGE.BKT", lines);
  ImportExchangeFiles();
  // The cut keeps 255 characters: the 7 of "Team 05" and 248 blanks. The pick is still longer than
  // the team name, so it is rejected although it begins correctly.
  EXPECT_EQ(Answer, Team(5) + std::string(pool::kLineLength - Team(5).size(), ' '));
  EXPECT_EQ(console::ScreenLine(3), "  In round 1 game 3,");
  EXPECT_EQ(console::ScreenLine(console::CursorRow() - 1), "  Skipping BKT file HUGE.BKT - it is screwed up");
  EXPECT_EQ(ReadFile("HOOPLAN.DAT"), "");
}

TEST_F(ExchangeImportTest, DebugPausesOnceAfterEveryAcceptedPick) {
  StartUpWith({"/DEBUG"});
  LoadAllRounds();
  WriteFile("HOOPLAN.DAT", "");
  WriteLines("DEBUG.BKT", FirstTeamRecord("Dee"));
  // One key for each of the 32 + 16 + 8 + 4 + 2 + 1 picks. A pause left out would leave a key in
  // the queue.
  console::QueueKeys(std::string(63, ' '));
  ImportExchangeFiles();
  EXPECT_FALSE(console::KeysLeft());
  EXPECT_EQ(ReadFile("HOOPLAN.DAT"), CrLfLines(FirstTeamRecord("Dee")));
}

// Imports as an ordinary user (the superuser may delete anywhere) and exits 0 when the screen shows
// the record added and the warning.
[[noreturn]] void ImportWithoutDeleting() {
  DropPrivileges();
  ImportExchangeFiles();
  const Lines expected = {"  Player Kay added to picks file.", "WARNING: Unable to delete KEPT.BKT.",
                          "         Since it has been added to the database,",
                          "         you should remove it from this directory.", ""};
  _exit(ScreenLines(6, 10) == expected ? 0 : 3);
}

TEST_F(ExchangeImportTest, FailedDeleteWarnsAndKeepsTheRecord) {
  WriteFile("HOOPLAN.DAT", "");
  WriteLines("KEPT.BKT", FirstTeamRecord("Kay"));
  // A folder that cannot be written to: its entries cannot be deleted, its files can still be appended to.
  chmod("HOOPLAN.DAT", 0666);
  chmod(".", 0555);
  EXPECT_EXIT(ImportWithoutDeleting(), ::testing::ExitedWithCode(0), "");
  chmod(".", 0700);
  EXPECT_EQ(ReadFile("HOOPLAN.DAT"), CrLfLines(FirstTeamRecord("Kay")));
  EXPECT_TRUE(FileExists("KEPT.BKT"));
}

// Imports while the picks file may grow by a few bytes only, so the system cuts the record short.
void ImportWithFileSizeLimit(rlim_t limit) {
  // By default SIGXFSZ kills the process that exceeds the limit. With the signal ignored, the
  // write fails with EFBIG, error 27 on Linux, and the import can handle it.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit size{limit, limit};
  setrlimit(RLIMIT_FSIZE, &size);
  // The import has to end the process itself with the error code. If it returned, EXPECT_EXIT
  // would fail, since the child would not have exited.
  ImportExchangeFiles();
}

TEST_F(ExchangeImportTest, FailedWriteOfTheRecordLeavesNoPartOfItAndKeepsTheFile) {
  const std::string earlier = CrLfLines(FirstTeamRecord("Earlier"));
  WriteFile("HOOPLAN.DAT", earlier);
  WriteLines("LOST.BKT", FirstTeamRecord("Lost"));
  // The limit leaves room for ten bytes, "Lost", its line end and "Team". Those must be gone again
  // afterwards, as a partial record would shift the lines of whatever is appended next.
  EXPECT_EXIT(ImportWithFileSizeLimit(earlier.size() + 10), ::testing::ExitedWithCode(EFBIG),
              "run-time error 27");
  EXPECT_EQ(ReadFile("HOOPLAN.DAT"), earlier);
  EXPECT_EQ(ReadFile("LOST.BKT"), CrLfLines(FirstTeamRecord("Lost")));
}

}  // namespace
