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

// The picks of games first to last of a round on lines of up to four.
void AddPickLines(std::string& page, const PicksRecord& record, int round, int first, int last) {
  for (int game = first; game <= last; ++game) {
    PadPick(page, record.Picks[round][game]);
    if (game == last || (game - first + 1) % kPicksPerLine == 0)
      page += kLineEnd;
  }
}

// The pages of one share of the picks file, on their way from the thread that lays them out to the
// report; a slot is reused for every share whose number leaves the same remainder.
struct PageSlot {
  std::string pages;
  int readError = 0;
  bool ready = false;
};

void AddSharePages(const console::RecordShare& share, PageSlot& slot) {
  console::TextReader picks;
  if (!console::OpenShare(picks, kPicksFileName, share, slot.readError))
    return;
  PicksRecord record;
  while (!console::AtEndOfText(picks)) {
    ReadPicksRecord(picks, record);
    AddPicksPage(slot.pages, record);
  }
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
    console::WriteLines(ReportFile, slot.pages);
    slot.pages.clear();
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
  std::string page;
  AddPicksPage(page, record);
  console::WriteLines(ReportFile, page);
}

void AddPicksPage(std::string& pages, const PicksRecord& record) {
  pages += "*************************  ";
  pages += record.Name;
  pages += " *************************";
  pages += kLineEnd;
  for (int round = 1; round <= kRounds; ++round) {
    // A round that fills at least one line stands after an empty line; rounds 5 and 6 follow round 4.
    if (GamesInRound(round) >= kPicksPerLine)
      pages += kLineEnd;
    AddPickLines(pages, record, round, 1, GamesInRound(round));
  }
  for (int line = 0; line < kPageEndLines; ++line)
    pages += kLineEnd;
}

void PadPick(std::string& page, std::string_view text) {
  page += text;
  if (text.size() < kTeamNameLength)
    page.append(kTeamNameLength - text.size(), ' ');
}
