// The all picks report: one page per player, the picks laid out round by round like a bracket.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "bracket/bracket.h"
#include "console/console.h"
#include "console/record_shares.h"
#include "reports/reports.h"
#include "shell/shell.h"

namespace {

constexpr int kPicksPerLine = 4;
// The empty lines that end a page.
constexpr int kPageEndLines = 3;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBannerLeft = "*************************  ";
constexpr std::string_view kBannerRight = " *************************";
// A page is no longer than its name and this: the banner, every pick at its full width, every line end.
constexpr std::size_t kPageBeyondName =
    kBannerLeft.size() + kBannerRight.size() + (kFieldSize - 1) * kTeamNameLength +
    (kFieldSize / kPicksPerLine + kRounds + kPageEndLines + 1) * kLineEnd.size();

// Pages laid out one after another, in a buffer that grows by doubling and is kept for the next pages.
struct PageText {
  std::unique_ptr<char[]> text;
  std::size_t size = 0;
  std::size_t capacity = 0;
};

// Room for pages of this many characters in all.
void ReservePages(PageText& pages, std::size_t capacity) {
  if (capacity <= pages.capacity)
    return;
  auto text = std::make_unique_for_overwrite<char[]>(capacity);
  std::copy_n(pages.text.get(), pages.size, text.get());
  pages.text = std::move(text);
  pages.capacity = capacity;
}

// Where the next page goes, with room for a page of the given length behind it.
char* RoomForPage(PageText& pages, std::size_t length) {
  if (pages.capacity - pages.size < length)
    ReservePages(pages, std::max(2 * pages.capacity, pages.size + length));
  return pages.text.get() + pages.size;
}

char* Put(char* at, std::string_view text) {
  return std::copy(text.begin(), text.end(), at);
}

// A player's page at the end of the pages. The picks come from pickAt(round, game), asked in the order of
// the picks file, so that they can be read from it one after another as the page is laid out.
template <typename PickAt>
void AddPicksPage(PageText& pages, std::string_view name, PickAt pickAt) {
  char* at = RoomForPage(pages, name.size() + kPageBeyondName);
  at = Put(Put(Put(Put(at, kBannerLeft), name), kBannerRight), kLineEnd);
  for (int round = 1; round <= kRounds; ++round) {
    // A round that fills at least one line stands after an empty line; rounds 5 and 6 follow round 4.
    const int games = GamesInRound(round);
    if (games >= kPicksPerLine)
      at = Put(at, kLineEnd);
    for (int game = 1; game <= games; ++game) {
      // A pick holds a team name at most, as the picks file is read.
      at = PadPick(at, pickAt(round, game).substr(0, kTeamNameLength));
      if (game == games || game % kPicksPerLine == 0)
        at = Put(at, kLineEnd);
    }
  }
  for (int line = 0; line < kPageEndLines; ++line)
    at = Put(at, kLineEnd);
  pages.size = static_cast<std::size_t>(at - pages.text.get());
}

// The pages of one share of the picks file, on their way from the thread that lays them out to the
// report; a slot is reused for every share whose number leaves the same remainder.
struct PageSlot {
  PageText pages;
  int readError = 0;
  bool ready = false;
};

// Each page is laid out as its record is read, straight from the lines of the picks file: a pick
// line read is a pick written.
void AddSharePages(const console::RecordShare& share, PageSlot& slot) {
  console::TextReader picks;
  if (!console::OpenShare(picks, kPicksFileName, share, slot.readError))
    return;
  // The pages of the usual record are about a quarter longer than it, each pick at its full width.
  const std::uint64_t text = std::min(share.end - share.begin, console::Shares.shareCharacters);
  ReservePages(slot.pages, static_cast<std::size_t>(text + text / 4) + kLineLength + kPageBeyondName);
  const auto nextPick = [&picks](int, int) { return console::ReadTextLine(picks, kTeamNameLength); };
  while (!console::AtEndOfText(picks))
    AddPicksPage(slot.pages, console::ReadTextLine(picks, kLineLength), nextPick);
  slot.readError = picks.readError;
  console::CloseTextFile(picks);
}

// Every page laid out on several threads, one share of records at a time each, and written to the
// report by this thread in file order. There are as many slots as threads, so a thread waits before it
// lays out a share until the pages that were in its slot have been written.
void PrintInParallel(const console::TextReader& file, std::size_t threads) {
  const std::vector<console::RecordShare> shares = console::SplitIntoShares(file, kRecordLines, threads);
  std::vector<PageSlot> slots(std::min(threads, shares.size()));
  std::mutex lock;
  std::condition_variable changed;
  std::size_t written = 0;
  bool stopping = false;
  std::atomic<std::size_t> next = 0;
  const auto layOut = [&] {
    for (std::size_t i = next++; i < shares.size(); i = next++) {
      PageSlot& slot = slots[i % slots.size()];
      {
        std::unique_lock hold(lock);
        changed.wait(hold, [&] { return stopping || written + slots.size() > i; });
        if (stopping)
          return;
      }
      AddSharePages(shares[i], slot);
      {
        const std::lock_guard hold(lock);
        slot.ready = true;
      }
      changed.notify_all();
    }
  };
  // Stops the threads before they are joined, also when a failed write ends the report.
  const auto stop = [&] {
    {
      const std::lock_guard hold(lock);
      stopping = true;
    }
    changed.notify_all();
  };
  std::vector<std::jthread> helpers;
  for (std::size_t i = 0; i < slots.size(); ++i)
    helpers.emplace_back(layOut);
  struct StopAtExit {
    decltype(stop)& Stop;
    ~StopAtExit() { Stop(); }
  } stopAtExit{stop};
  for (std::size_t i = 0; i < shares.size(); ++i) {
    PageSlot& slot = slots[i % slots.size()];
    {
      std::unique_lock hold(lock);
      changed.wait(hold, [&] { return slot.ready; });
    }
    if (slot.readError != 0)
      console::RunTimeError(slot.readError);
    console::WriteLines(ReportFile, {slot.pages.text.get(), slot.pages.size});
    slot.pages.size = 0;
    {
      const std::lock_guard hold(lock);
      slot.ready = false;
      written = i + 1;
    }
    changed.notify_all();
  }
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
    if (!console::OpenTextFile(picks, kPicksFileName, error)) {
      WriteUnableToOpen(kPicksFileName, error);
      console::LineEnd();
    } else {
      // The debug messages come one player at a time, as the pages are written.
      const std::size_t threads = DebugFlag ? 1 : console::ThreadsForFile(picks);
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
  record.Name = console::ReadTextLine(picks, kLineLength);
  for (int round = 1; round <= kRounds; ++round) {
    for (int game = 1; game <= GamesInRound(round); ++game)
      record.Picks[round][game] = console::ReadTextLine(picks, kTeamNameLength);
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
  static PageText page;
  page.size = 0;
  AddPicksPage(page, record.Name,
               [&record](int round, int game) { return std::string_view(record.Picks[round][game]); });
  console::WriteLines(ReportFile, {page.text.get(), page.size});
}

char* PadPick(char* at, std::string_view text) {
  at = Put(at, text);
  return text.size() < kTeamNameLength ? std::fill_n(at, kTeamNameLength - text.size(), ' ') : at;
}
