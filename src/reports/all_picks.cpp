// The all picks report: one page per player, the picks laid out round by round like a bracket.
#include <algorithm>

#include "bracket/bracket.h"
#include "console/console.h"
#include "console/record_shares.h"
#include "pool_format/file_names.h"
#include "pool_format/record.h"
#include "reports/reports.h"
#include "session/session.h"

namespace {

constexpr int kPicksPerLine = 4;
// The empty lines that end a page.
constexpr int kPageEndLines = 3;
using console::kLineEnd;
constexpr std::string_view kBannerLeft = "*************************  ";
constexpr std::string_view kBannerRight = " *************************";
// A page is no longer than its name and this: the banner, every pick at its full width, every line end.
constexpr std::size_t kPageBeyondName =
    kBannerLeft.size() + kBannerRight.size() + (pool::kTeams - 1) * pool::kTeamNameLength +
    (pool::kTeams / kPicksPerLine + pool::kRounds + kPageEndLines + 1) * kLineEnd.size();

// Where the next page goes, with room for a page of the given length behind it; the pages are cut back
// to what was written once the page is done.
char* RoomForPage(std::string& pages, std::size_t length) {
  const std::size_t size = pages.size();
  pages.resize(size + length);
  return pages.data() + size;
}

char* Put(char* at, std::string_view text) {
  return std::copy(text.begin(), text.end(), at);
}

// A player's page at the end of the pages. The picks come from pickAt(round, game), asked in the order of
// the picks file, so that they can be read from it one after another as the page is laid out.
template <typename PickAt>
void AddPicksPage(std::string& pages, std::string_view name, PickAt pickAt) {
  char* at = RoomForPage(pages, name.size() + kPageBeyondName);
  at = Put(Put(Put(Put(at, kBannerLeft), name), kBannerRight), kLineEnd);
  for (int round = 1; round <= pool::kRounds; ++round) {
    // A round that fills at least one line stands after an empty line; rounds 5 and 6 follow round 4.
    const int games = pool::GamesInRound(round);
    if (games >= kPicksPerLine)
      at = Put(at, kLineEnd);
    for (int game = 1; game <= games; ++game) {
      // A pick holds a team name at most, as the picks file is read.
      at = PadPick(at, pickAt(round, game).substr(0, pool::kTeamNameLength));
      if (game == games || game % kPicksPerLine == 0)
        at = Put(at, kLineEnd);
    }
  }
  for (int line = 0; line < kPageEndLines; ++line)
    at = Put(at, kLineEnd);
  pages.resize(static_cast<std::size_t>(at - pages.data()));
}

// A share's pages are held until they are written, so the shares of this report are a quarter of the
// usual size: the pages held at once stay small, and the first ones are written sooner.
constexpr std::uint64_t kPiecesPerShare = 4;
std::uint64_t PieceCharacters() {
  return std::max<std::uint64_t>(1, console::Shares.shareCharacters / kPiecesPerShare);
}

// The pages of one share of the picks file; the error code of a failed read, or 0.
int AddSharePages(const console::RecordShare& share, std::string& pages) {
  console::TextReader picks;
  int error = 0;
  if (!console::OpenShare(picks, pool::kPicksFileName, share, error))
    return error;
  // The pages of the usual record are a quarter longer than it or so, each pick at its full width.
  const std::uint64_t text = std::min(share.end - share.begin, PieceCharacters());
  pages.reserve(static_cast<std::size_t>(text + text / 2) + pool::kLineLength + kPageBeyondName);
  // Each page is laid out as its record is read, straight from the lines of the picks file: a pick line
  // read is a pick written.
  const auto nextPick = [&picks](int, int) { return console::ReadTextLine(picks, pool::kTeamNameLength); };
  while (!console::AtEndOfText(picks))
    AddPicksPage(pages, console::ReadTextLine(picks, pool::kLineLength), nextPick);
  error = picks.readError;
  console::CloseTextFile(picks);
  return error;
}

// Every page laid out on several threads, a share of records at a time each, and written to the report
// in file order.
void PrintInParallel(const console::TextReader& file, std::size_t threads) {
  std::vector<console::RecordShare> shares;
  console::EndAtFault(console::SplitIntoShares(file, pool::kRecordLines, threads, shares, PieceCharacters()));
  const int error = console::RunInOrder(
      threads, shares.size(),
      [&](std::size_t i, std::string& pages) { return AddSharePages(shares[i], pages); },
      [](std::string_view pages) { console::WriteLines(ReportFile, pages); });
  if (error != 0)
    console::RunTimeError(error);
}

}  // namespace

void ReportAllPicks() {
  console::ClearScreen();
  if (RunFlag)
    OpenReport();
  if (RunFlag) {
    std::int32_t playerNumber = 0;
    console::TextReader picks;
    int error = 0;
    if (!console::OpenTextFile(picks, pool::kPicksFileName, error)) {
      WriteUnableToOpen(pool::kPicksFileName, error);
      console::LineEnd();
    } else {
      // The debug messages come one player at a time, as the pages are written.
      std::size_t threads = 1;
      if (!DebugFlag)
        console::EndAtFault(console::ThreadsForFile(picks, threads));
      if (threads > 1) {
        PrintInParallel(picks, threads);
      } else {
        PicksRecord record;
        while (!console::AtEndOfText(picks)) {
          ReadPicksRecord(picks, record);
          PrintPicksRecord(record, playerNumber);
          ++playerNumber;
        }
      }
      console::CloseTextFile(picks);
    }
  }
  CloseReport();
}

void ReadPicksRecord(console::TextReader& picks, PicksRecord& record) {
  record.Name = console::ReadTextLine(picks, pool::kLineLength);
  for (int round = 1; round <= pool::kRounds; ++round) {
    for (int game = 1; game <= pool::GamesInRound(round); ++game)
      record.Picks[round][game] = console::ReadTextLine(picks, pool::kTeamNameLength);
  }
}

void PrintPicksRecord(const PicksRecord& record, std::int32_t playerNumber) {
  if (DebugFlag) {
    console::WriteText("  Writing picks for player #");
    console::WriteNumber(playerNumber);
    console::WriteText(" ");
    console::WriteLine(record.Name);
  }
  // One page at a time, in a buffer kept for the next.
  static std::string page;
  page.clear();
  AddPicksPage(page, record.Name,
               [&record](int round, int game) { return std::string_view(record.Picks[round][game]); });
  console::WriteLines(ReportFile, page);
}

char* PadPick(char* at, std::string_view text) {
  at = Put(at, text);
  return text.size() < pool::kTeamNameLength ? std::fill_n(at, pool::kTeamNameLength - text.size(), ' ') : at;
}
