// hooplan-pool: the manager's command on the pool folder it runs in: the check of its files, the entries
// listed, imported, removed and replaced, and the seal of the entries at the deadline.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "console/pool_files.h"
#include "console/shown_text.h"
#include "console/text_reader.h"
#include "pool_analysis/analysis.h"
#include "pool_entries/check.h"
#include "pool_entries/entries.h"
#include "pool_entries/seal.h"
#include "pool_format/exchange_picks.h"
#include "pool_format/file_names.h"
#include "pool_format/names.h"
#include "pool_loader/pool.h"

namespace {

// Starts the messages on standard error; results go to standard output, so a script can read them
// apart from the faults.
constexpr char kProgram[] = "hooplan-pool: ";
// The exit statuses: done (check clean, verify unchanged); warnings, differences, a question answered no
// or a wrong command line; a pool that cannot be read, or a seal that does not hold; a file that cannot be
// written, or a pool that another program is writing.
constexpr int kDone = 0;
constexpr int kNotClean = 1;
constexpr int kPoolFault = 2;
constexpr int kWriteFault = 3;

// Gives the status back so that a caller can report a fault and leave in one return statement.
int Failed(const std::string& what, int status) {
  std::cerr << kProgram << what << "\n";
  return status;
}

// The one text for an incomplete last record, whether the records or only their marks were being
// read. lines is how many lines that record has, and the 0 stands for no particular line.
console::Fault ShortRecord(std::size_t lines) {
  return console::Fault{pool::kPicksFileName, 0,
                        std::string(pool::kPicksFileName) + ": the last record is short, " +
                            std::to_string(lines) + " lines of " + std::to_string(pool::kRecordLines) +
                            ": run hooplan-pool check"};
}

// The picks file's records as they now stand, with their bytes; a missing file holds none.
std::optional<console::Fault> ReadPicks(std::string& bytes, std::vector<entries::Entry>& records) {
  if (std::optional<console::Fault> fault = console::ReadFileBytes(pool::kPicksFileName, bytes)) {
    if (fault->code != ENOENT)
      return fault;
    // Import writes these bytes back with the new records after them, so nothing that a failed
    // read left here may pass for the file's content.
    bytes.clear();
  }
  std::size_t shortLines = 0;
  records = entries::ReadEntries(bytes, entries::EntryFile::kPicksFile, shortLines);
  // Records stand one after another with nothing between them but their count of lines. A record
  // appended to a short one would be read as its missing lines, and each record after it would
  // start at the wrong line, so no writer goes on from here.
  if (shortLines > 0)
    return ShortRecord(shortLines);
  return std::nullopt;
}

// The field as the readers take it; a fault when the pool cannot be read.
std::optional<console::Fault> ReadField(std::array<std::string, pool::kTeams>& teams) {
  // Any fault that LoadPool gives stops the caller, whichever file it names, though only the team
  // names are taken from the pool.
  pool::Pool loaded;
  if (std::optional<console::Fault> fault = pool::LoadPool(loaded))
    return fault;
  teams = loaded.teams;
  return std::nullopt;
}

// The record of an exchange file, read and checked by menu F's reading; a fault saying why it is not taken.
std::optional<std::string> ReadExchange(const std::string& name,
                                        const std::array<std::string, pool::kTeams>& teams,
                                        entries::Entry& entry) {
  std::string bytes;
  if (std::optional<console::Fault> fault = console::ReadFileBytes(name, bytes))
    return fault->what;
  const entries::TextLines text = entries::SplitLines(bytes);
  std::size_t next = 0;
  // Tells a pick that is missing because the text ran out from one that is there but wrong. In a
  // file of 40 lines, asking for the 41st sets it, and the message then says that the file ends
  // after 40 lines.
  bool ended = false;
  // Each line as menu F reads it, cut to the line length; an empty one past the end of the text.
  const auto nextLine = [&]() -> std::string_view {
    if (next < text.lines.size())
      return text.lines[next++].substr(0, pool::kLineLength);
    ended = true;
    return {};
  };
  // The name line stands before the picks, and both are taken through nextLine, so this must come
  // before ReadExchangePicks.
  entry.nameLine = nextLine();
  std::string misfit;
  // Called with the picks as they are read. Only one that does not fit leaves a text, and a later
  // misfit would replace an earlier one.
  const auto seen = [&](const pool::ExchangePick& read) {
    if (read.fits)
      return;
    const std::string game = "round " + std::to_string(read.round) + " game " + std::to_string(read.game);
    misfit =
        ended ? "it ends after " + std::to_string(text.lines.size()) + " lines, before its pick for " + game
              : "its pick for " + game + ": " + console::QuotedText(read.pick) +
                    " is neither team of that game";
  };
  // On a fault the entry already has its name line and may have some picks, so callers use it only
  // when nullopt comes back.
  if (!pool::ReadExchangePicks(teams, nextLine, seen, entry.picks))
    return misfit;
  return std::nullopt;
}

std::string PlayerText(const entries::Entry& entry) {
  return console::QuotedText(pool::QuotesStripped(entry.nameLine));
}

// The question on standard error, answered on standard input: true for a line that starts with y or Y.
bool Confirmed(const std::string& question, bool yes) {
  if (yes)
    return true;
  // Asked on standard error so that standard output holds nothing but results, even when it is
  // sent to a file.
  std::cerr << question << " [y/N] " << std::flush;
  std::string answer;
  // The end of the input, an empty line and any other first character count as no, so a run
  // without --yes and without input changes nothing.
  return std::getline(std::cin, answer) && !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

// The time is in UTC, so the date in a seal does not depend on the time zone of the computer that
// made it.
std::string Today() {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // The format gives 20 characters for a year of four digits, so the text and its closing null fit
  // well within 64.
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
  return text;
}

int Check(bool json) {
  pool::Pool loaded;
  const std::optional<console::Fault> fault = pool::LoadPool(loaded);
  // A fault of the load does not end the check: it becomes the first problem, and the files that
  // can still be read are checked after it.
  const std::vector<entries::Problem> problems = entries::CheckPoolFolder(fault);
  if (json) {
    std::cout << entries::ProblemsJson(problems);
  } else {
    for (const entries::Problem& problem : problems)
      std::cout << entries::ProblemLine(problem) << "\n";
  }
  if (problems.empty())
    return kDone;
  // Looking at the first problem is enough because CheckPoolFolder puts the load's fault, its only
  // error, before the warnings. An error added further down its list would end with kNotClean
  // here.
  return problems.front().severity == entries::Problem::Severity::kError ? kPoolFault : kNotClean;
}

// The marks of the picks file's records; a fault when it cannot be read or ends in a short record.
std::optional<console::Fault> ReadMarks(std::vector<entries::Mark>& marks) {
  std::size_t shortLines = 0;
  if (std::optional<console::Fault> fault = entries::PicksFileMarks(marks, shortLines))
    return fault;
  if (shortLines > 0)
    return ShortRecord(shortLines);
  return std::nullopt;
}

int List() {
  std::vector<entries::Mark> marks;
  if (std::optional<console::Fault> fault = ReadMarks(marks))
    return Failed(fault->what, kPoolFault);
  // The number shown is the record's place in the picks file counted from 1, the same N that
  // remove and replace take.
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const std::optional<std::int64_t> guess = analysis::ParsePlayerName(marks[i].nameLine).guess;
    // One line for each entry with tabs between its four columns. A name line without a guess gets
    // "-", so the fingerprint stays in the fourth column.
    std::cout << i + 1 << "\t" << console::ScreenText(marks[i].nameLine) << "\t"
              << (guess ? std::to_string(*guess) : "-") << "\t" << entries::HexOf(marks[i].fingerprint)
              << "\n";
  }
  return kDone;
}

// The picks file's readable text, ready for records to be added after it: end-of-text marks at its end
// taken off, and a line end after a last line that has none.
std::string TextToAppendTo(std::string bytes) {
  // A mark left in place would stand in the middle of the file, between the old records and the
  // new ones.
  while (!bytes.empty() && bytes.back() == console::kEndOfText)
    bytes.pop_back();
  // Without a line end the last pick and the next record's name line would run together into one
  // line, and the records after it would be read one line off. An empty text stays empty, so the
  // first record of a new file starts on its first line.
  if (!bytes.empty() && bytes.back() != '\n')
    bytes += console::kLineEnd;
  return bytes;
}

// Gathers the accepted records in memory, writes the picks file once, and only then removes the
// exchange files. A file that is refused is noted in kept and does not stop the others.
int Import(const std::vector<std::string>& files) {
  std::array<std::string, pool::kTeams> teams;
  if (std::optional<console::Fault> fault = ReadField(teams))
    return Failed(fault->what, kPoolFault);
  std::string bytes;
  std::vector<entries::Entry> records;
  if (std::optional<console::Fault> fault = ReadPicks(bytes, records))
    return Failed(fault->what, kPoolFault);
  // Position i holds the fingerprint of player i + 1: the old records first, then each added one
  // in the order in which its text goes into added.
  std::vector<std::string> fingerprints;
  for (const entries::Entry& record : records)
    fingerprints.push_back(entries::Fingerprint(record));
  std::string added = TextToAppendTo(bytes);
  std::vector<std::string> addedNames, addedFiles, kept;
  for (const std::string& file : files) {
    entries::Entry entry;
    if (std::optional<std::string> reason = ReadExchange(file, teams, entry)) {
      kept.push_back(file + " (" + *reason + ")");
      continue;
    }
    const std::string fingerprint = entries::Fingerprint(entry);
    // The search covers the records added in this run too. With 12 records in the picks file, the
    // first two files taken become players 13 and 14, and a third file with the first one's record
    // is kept as the same as player 13.
    const auto same = std::find(fingerprints.begin(), fingerprints.end(), fingerprint);
    if (same != fingerprints.end()) {
      kept.push_back(file + " (the same record as player " + std::to_string(same - fingerprints.begin() + 1) +
                     ")");
      continue;
    }
    fingerprints.push_back(fingerprint);
    added += entries::PicksFileRecord(entry);
    addedNames.push_back(PlayerText(entry) + " from " + file);
    addedFiles.push_back(file);
  }
  // When no file was taken, the picks file is not written at all.
  if (!addedFiles.empty()) {
    if (std::optional<console::Fault> fault = console::ReplaceFileBytes(pool::kPicksFileName, added, {}))
      return Failed(fault->what, kWriteFault);
  }
  // Only records on the disk whole let the players' files go.
  for (const std::string& file : addedFiles) {
    // A file that cannot be removed only gets a message: its record is in the picks file already,
    // so it still counts as added and the status does not change.
    if (std::optional<console::Fault> fault = console::RemovePoolFile(file))
      std::cerr << kProgram << fault->what << ": it has been added; remove it from the folder\n";
  }
  std::cout << addedNames.size() << " added";
  for (std::size_t i = 0; i < addedNames.size(); ++i)
    std::cout << (i == 0 ? ": " : ", ") << addedNames[i];
  if (!kept.empty()) {
    std::cout << "; " << kept.size() << " kept, not added";
    for (std::size_t i = 0; i < kept.size(); ++i)
      std::cout << (i == 0 ? ": " : ", ") << kept[i];
  }
  std::cout << "\n";
  // One file kept is enough for kNotClean, even when others were added.
  return kept.empty() ? kDone : kNotClean;
}

// Record number (from 1) of the picks file put in place of by the replacement (empty: removed), after the
// question; the old file kept as HOOPLAN.BAK.
int Rewrite(std::size_t number, const std::optional<std::string>& exchange, bool yes) {
  std::string bytes;
  std::vector<entries::Entry> records;
  if (std::optional<console::Fault> fault = ReadPicks(bytes, records))
    return Failed(fault->what, kPoolFault);
  // number is unsigned and counts from 1, so 0 must be refused before number - 1 is used as an
  // index.
  if (number < 1 || number > records.size())
    return Failed("there is no entry " + std::to_string(number) + ": the picks file holds " +
                      std::to_string(records.size()),
                  kNotClean);
  // A reference into records, which must stay as it is until the last use of old below.
  const entries::Entry& old = records[number - 1];
  std::string replacement;
  std::string question = "Remove entry " + std::to_string(number) + " " + PlayerText(old) + "?";
  // Only a replacement needs the team names, so an entry can be removed from a pool that LoadPool
  // refuses, as long as the picks file's records are whole. The new record is read and checked
  // before the question, so the question can name its player.
  if (exchange) {
    std::array<std::string, pool::kTeams> teams;
    if (std::optional<console::Fault> fault = ReadField(teams))
      return Failed(fault->what, kPoolFault);
    entries::Entry entry;
    if (std::optional<std::string> reason = ReadExchange(*exchange, teams, entry))
      return Failed(*exchange + " is not taken: " + *reason, kNotClean);
    replacement = entries::PicksFileRecord(entry);
    question = "Replace entry " + std::to_string(number) + " " + PlayerText(old) + " with " +
               PlayerText(entry) + " from " + *exchange + "?";
  }
  if (!Confirmed(question, yes))
    return Failed("nothing changed", kNotClean);
  // begin and end are byte offsets into bytes, with end just past the record. For a record from
  // 300 to 600, bytes 0 to 299 and those from 600 on are kept exactly as they were. The offsets
  // still hold after the question because the lock keeps other writers out while it waits.
  const std::string rewritten = bytes.substr(0, old.begin) + replacement + bytes.substr(old.end);
  if (std::optional<console::Fault> fault =
          console::ReplaceFileBytes(pool::kPicksFileName, rewritten, pool::kPicksBackupFileName))
    return Failed(fault->what, kWriteFault);
  std::cout << (exchange ? "Replaced" : "Removed") << " entry " << number << " " << PlayerText(old)
            << "; the picks file as it was is " << pool::kPicksBackupFileName << "\n";
  return kDone;
}

int SealEntries(bool reseal) {
  std::string existing;
  // ReadFileBytes gives nullopt when it succeeds. The content is not looked at, so a damaged seal
  // that can be read also needs --reseal.
  if (!reseal && !console::ReadFileBytes(pool::kSealFileName, existing))
    return Failed(std::string(pool::kSealFileName) +
                      " exists: the entries are sealed already (--reseal seals "
                      "them again, and changes the fingerprint every player holds)",
                  kNotClean);
  std::vector<entries::Mark> marks;
  if (std::optional<console::Fault> fault = ReadMarks(marks))
    return Failed(fault->what, kPoolFault);
  const entries::Seal seal = entries::SealOf(marks, Today());
  // Under --reseal this takes the place of the earlier seal, and no backup name is given for it.
  if (std::optional<console::Fault> fault =
          console::ReplaceFileBytes(pool::kSealFileName, entries::SealText(seal), {}))
    return Failed(fault->what, kWriteFault);
  std::cout << "Entries sealed on " << seal.date << ": " << seal.entries.size() << " entries, fingerprint "
            << seal.fingerprint << "\n";
  return kDone;
}

int Verify() {
  std::string sealBytes;
  if (std::optional<console::Fault> fault = console::ReadFileBytes(pool::kSealFileName, sealBytes))
    return Failed(fault->what, kPoolFault);
  entries::Seal seal;
  // A damaged seal ends with kPoolFault, while entries that differ from a sound one end with
  // kNotClean, so a script can tell the two apart.
  if (std::optional<console::Fault> fault = entries::ReadSeal(sealBytes, seal))
    return Failed(fault->what, kPoolFault);
  std::vector<entries::Mark> marks;
  if (std::optional<console::Fault> fault = ReadMarks(marks))
    return Failed(fault->what, kPoolFault);
  const entries::SealChanges changes = entries::CompareWithSeal(seal, marks);
  std::cout << "Entries sealed on " << seal.date << ": " << seal.entries.size() << " entries, fingerprint "
            << seal.fingerprint << "\n";
  if (changes.Unchanged()) {
    std::cout << "all " << seal.entries.size() << " unchanged\n";
    return kDone;
  }
  // number counts from 1 in the picks file as it is now. A removed entry has no mark there, so its
  // number and name come from the seal instead.
  const auto shown = [&](std::size_t number) {
    return console::QuotedText(pool::QuotesStripped(marks[number - 1].nameLine));
  };
  for (std::size_t number : changes.changed)
    std::cout << "changed: entry " << number << " " << shown(number) << "\n";
  for (std::size_t number : changes.added)
    std::cout << "added: entry " << number << " " << shown(number) << "\n";
  for (const entries::SealedEntry& gone : changes.removed)
    std::cout << "removed: sealed entry " << gone.number << " "
              << console::QuotedText(pool::QuotesStripped(gone.nameLine)) << "\n";
  return kNotClean;
}

// The writers hold the pool's lock for the whole run; nullopt when it is held, otherwise the status.
std::optional<int> LockThePool() {
  if (std::optional<console::Fault> fault = console::HoldPoolLock())
    return Failed(fault->what, kWriteFault);
  return std::nullopt;
}

int Run(int argc, char** argv) {
  CLI::App app("The pool manager's command, on the pool folder it runs in.", "hooplan-pool");
  // None is allowed here so that --version parses on its own; a command line with neither is
  // refused after the parse.
  app.require_subcommand(0, 1);
  // Takes the place of CLI11's own -h,--help. It must be set before the subcommands are added,
  // since they take their help flag from the app at that moment.
  app.set_help_flag("--help", "Show these options and end");
  bool showVersion = false;
  app.add_flag("--version", showVersion, "Show the version and end");
  bool json = false;
  CLI::App* check = app.add_subcommand("check", "List every problem of the pool's files, most serious first");
  check->add_flag("--json", json, "As a JSON list, for scripts");
  CLI::App* list = app.add_subcommand("list", "List the entries: number, name line, guess and fingerprint");
  std::vector<std::string> files;
  CLI::App* import = app.add_subcommand("import", "Add exchange files to the picks file, as menu F does");
  import->add_option("FILE", files, "Exchange files (.BKT)")->required();
  // remove and replace share number and yes, which cannot clash because at most one subcommand is
  // accepted.
  std::size_t number = 0;
  bool yes = false;
  CLI::App* remove = app.add_subcommand("remove", "Remove entry N from the picks file");
  remove->add_option("N", number, "The entry's number")->required();
  remove->add_flag("--yes", yes, "Do not ask");
  std::string exchange;
  CLI::App* replace = app.add_subcommand("replace", "Put the record of an exchange file in place of entry N");
  replace->add_option("N", number, "The entry's number")->required();
  replace->add_option("FILE", exchange, "The exchange file (.BKT)")->required();
  replace->add_flag("--yes", yes, "Do not ask");
  bool reseal = false;
  CLI::App* seal = app.add_subcommand("seal", "Seal the entries: their fingerprints into SEAL.DAT");
  seal->add_flag("--reseal", reseal, "Seal again when a seal exists");
  CLI::App* verify = app.add_subcommand("verify", "Compare the entries with SEAL.DAT");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    // CallForHelp derives from ParseError, so its handler has to stand first. exit prints the help
    // and returns 0.
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    // Printed here rather than by app.exit, which would return CLI11's own error codes in place of
    // this program's statuses.
    std::cerr << kProgram << error.what() << "\n\n" << app.help();
    return kNotClean;
  }
  // Comes before the subcommands, so --version with one of them shows the version and does nothing
  // else.
  if (showVersion) {
    std::cout << "hooplan-pool " << HOOPLAN_VERSION << "\n";
    return kDone;
  }
  if (app.get_subcommands().empty()) {
    std::cerr << kProgram << "a subcommand is required\n\n" << app.help();
    return kNotClean;
  }
  // A CLI::App converts to true when it was given on the command line.
  if (*check)
    return Check(json);
  if (*list)
    return List();
  if (*verify)
    return Verify();
  // The subcommands above only read and run without the lock. Those below read the picks file and
  // then write it or a seal made from it, so the lock has to come before their first read: a
  // record that another program added in between would otherwise be lost or left out.
  if (const std::optional<int> refused = LockThePool())
    return *refused;
  if (*import)
    return Import(files);
  if (*remove)
    return Rewrite(number, std::nullopt, yes);
  if (*replace)
    return Rewrite(number, exchange, yes);
  if (*seal)
    return SealEntries(reseal);
  // The seven subcommands have all returned by now. One that is added above without a branch of
  // its own would end here.
  return kNotClean;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << kProgram << "not enough memory\n";
  }
  // Reached only when memory ran out, since Run's status is returned inside the try.
  return kPoolFault;
}
