// hooplan-site: reads the pool folder it runs in, exactly as hooplan reads it, and writes the pool's web
// page and its data files into an output folder. It only reads the pool folder. In a run of several
// processes (ranks.h) every process reads the pool and counts, and one writes.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/pool_files.h"
#include "console/whole_files.h"
#include "page_writer/pages.h"
#include "pool_analysis/analysis.h"
#include "pool_analysis/outcomes.h"
#include "pool_analysis/scenario.h"
#include "pool_entries/check.h"
#include "pool_entries/entries.h"
#include "pool_entries/seal.h"
#include "pool_format/file_names.h"
#include "pool_loader/pool.h"
#include "pool_loader/ratings.h"
#include "site_command/ranks.h"

namespace {

constexpr int kBadOptions = 1;
constexpr int kPoolFault = 2;
constexpr int kWriteFault = 3;
// Where --help starts the explanation of each option.
constexpr std::size_t kOptionColumn = 36;
// The endings of the names of the files written: an --out that ends like them names a file, not a folder.
constexpr std::array<std::string_view, 3> kFileEndings = {".html", ".json", ".csv"};

struct Settings {
  std::string out = "site";
  bool noWait = false;
  std::string title = "Office pool";
  std::optional<std::int64_t> finalTotal;
  std::string ratingsFile;
  std::vector<double> payouts;
  std::optional<double> entryFee;
  // The winners of games of the next round already played: the teams named, then the files.
  std::vector<std::string> won;
  std::vector<std::string> wonFiles;
  std::optional<std::string> whatIf;
  // The winners that --what-if chooses for games of rounds that it leaves unfinished.
  std::vector<analysis::ChosenWinner> chosen;
  analysis::Options analysis;
};

// The files the command writes, in this order, as one set.
std::vector<console::WholeFile> SiteFiles(const pool::Pool& pool, const analysis::Analysis& analysis,
                                          const pages::PageOptions& options) {
  return {
      {"index.html", [&](std::ostream& out) { pages::WriteIndexPage(out, pool, analysis, options); }},
      {"pool.json", [&](std::ostream& out) { pages::WritePoolJson(out, pool, analysis, options); }},
      {"standings.csv", [&](std::ostream& out) { pages::WriteStandingsCsv(out, pool, analysis, options); }},
      {"entry.html", [&](std::ostream& out) { out << pages::EntryPage(pool, options); }},
  };
}

// The page's date, as the page shows it and as pool.json gives it: SOURCE_DATE_EPOCH when set, so that a
// build can be repeated byte for byte, otherwise the clock. False when SOURCE_DATE_EPOCH is not a whole
// number of seconds.
bool PageDate(std::string& date, std::string& isoDate) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    const std::string_view text(epoch);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
      return false;
    seconds = static_cast<std::time_t>(value);
  }
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%d %B %Y, %H:%M UTC", &utc);
  date = text[0] == '0' ? text + 1 : text;
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  isoDate = text;
  return true;
}

// The most simulated tournaments: a run of that many on a pool of a few dozen players takes about a
// minute and a half (a bigger pool gets fewer, those that fit the time).
constexpr std::uint64_t kMostSimulations = 100'000'000;

// A whole number from least to most, as the option's value must be: checked on the text, before CLI11
// takes it, which would take a number beyond the type's range as its limit.
template <typename Number>
CLI::Validator WholeNumberFrom(Number least, Number most) {
  return CLI::Validator(
      [least, most](std::string& text) -> std::string {
        Number value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || value < least || value > most)
          return "expected a whole number from " + std::to_string(least) + " to " + std::to_string(most) +
                 ", not " + text;
        return {};
      },
      "");
}

// An amount of money: digits, and optionally a point with digits after it.
bool ParseAmount(std::string_view text, double& amount) {
  const auto digits = [&](std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
      ++end;
    return end;
  };
  std::size_t end = digits(0);
  if (end == 0)
    return false;
  if (end < text.size() && text[end] == '.') {
    const std::size_t point = end;
    end = digits(point + 1);
    if (end == point + 1)
      return false;
  }
  const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
  return end == text.size() && error == std::errc() && last == text.data() + text.size();
}

// The amounts of --payouts, comma-separated, one for each place paid and at most one for each place
// that can be asked for.
CLI::Validator AmountList(std::vector<double>& amounts) {
  return CLI::Validator(
      [&amounts](std::string& text) -> std::string {
        amounts.clear();
        std::string_view rest(text);
        while (true) {
          const std::size_t comma = rest.find(',');
          double amount = 0;
          if (!ParseAmount(rest.substr(0, comma), amount))
            return "expected amounts such as 500,250,100 or 62.50, not " + text;
          amounts.push_back(amount);
          if (comma == std::string_view::npos)
            break;
          rest.remove_prefix(comma + 1);
        }
        if (amounts.size() > static_cast<std::size_t>(analysis::kMostPlaces))
          return "expected at most " + std::to_string(analysis::kMostPlaces) + " amounts, not " + text;
        return {};
      },
      "");
}

CLI::Validator Amount() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        double amount = 0;
        if (!ParseAmount(text, amount))
          return "expected an amount such as 20 or 12.50, not " + text;
        return {};
      },
      "");
}

// Memory that cannot be had: how much the pool needs, when its players have been counted.
void ReportNoMemory(const pool::Pool& pool) {
  constexpr std::uint64_t kMegabyte = 1'000'000;
  std::cerr << "hooplan-site: not enough memory";
  if (pool.playersCounted > 0) {
    const std::uint64_t megabytes = analysis::MemoryNeeded(pool.playersCounted) / kMegabyte + 1;
    std::cerr << ": the pool of " << pool.playersCounted << " players needs about " << megabytes
              << " MB with its results";
  } else {
    std::cerr << " to read the pool";
  }
  std::cerr << "\n";
}

// True when --out names a file rather than the folder to write into: its last part ends like the name of
// a file written, in any case, or a file stands there.
bool NamesAFile(const std::string& out) {
  std::string last = out.substr(0, out.find_last_not_of('/') + 1);
  last.erase(0, last.find_last_of('/') + 1);
  std::transform(last.begin(), last.end(), last.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::any_of(kFileEndings.begin(), kFileEndings.end(),
                     [&](std::string_view ending) { return last.ends_with(ending); }) ||
         console::IsOtherThanFolder(out);
}

// What the manager's check finds, on standard error. After the pages, with the pool and its analyses
// gone, so that the check's memory never adds to theirs.
void PrintCheck() {
  for (const entries::Problem& problem : entries::CheckPoolFolder(std::nullopt))
    std::cerr << "hooplan-site: " << entries::ProblemLine(problem) << "\n";
}

// Each player's note of picks that name no team of the field, for the player's view; the players'
// fingerprints and the seal, when there is one, as the pages show them. A record whose picks all name teams
// of the field, or none, reads back from the pool as loaded; the others' fingerprints come from the picks
// file read again, and none are shown when its records are not those loaded.
void FingerprintEntries(const pool::Pool& pool, pages::PageOptions& options) {
  std::map<std::size_t, entries::Digest> read;
  for (std::size_t player = 0; player < pool::NumberOfPlayers(pool); ++player) {
    const auto picks = std::count_if(pool.picks.begin(), pool.picks.end(),
                                     [&](const auto& game) { return game[player] == pool::kOtherPick; });
    if (picks > 0) {
      options.notes[player + 1] =
          std::to_string(picks) + (picks == 1 ? " pick names" : " picks name") + " no team of the field";
      read[player + 1];
    }
  }
  if (!read.empty()) {
    std::size_t records = 0;
    std::size_t shortLines = 0;
    const std::optional<console::Fault> unread = entries::ForEachPicksRecord(
        [&](std::size_t number, const entries::Entry& entry) {
          ++records;
          if (const auto wanted = read.find(number); wanted != read.end())
            wanted->second = entries::FingerprintDigest(entry);
        },
        shortLines);
    if (unread || records != pool::NumberOfPlayers(pool))
      return;
  }
  const auto digestOf = [&pool, read = std::move(read)](std::size_t player) {
    if (const auto found = read.find(player + 1); found != read.end())
      return found->second;
    entries::Entry entry;
    entry.nameLine = pool::NameLine(pool, player);
    for (int game = 0; game < pool::kGames; ++game) {
      const std::uint8_t pick = pool.picks[game][player];
      if (pick < pool::kTeams)
        entry.picks[game] = pool.teams[pick];
    }
    return entries::FingerprintDigest(entry);
  };
  options.fingerprintOf = [digestOf](std::size_t player) { return entries::HexOf(digestOf(player)); };
  std::string bytes;
  entries::Seal seal;
  if (console::ReadFileBytes(pool::kSealFileName, bytes) || entries::ReadSeal(bytes, seal))
    return;
  std::vector<entries::Mark> marks(pool::NumberOfPlayers(pool));
  for (std::size_t player = 0; player < marks.size(); ++player) {
    marks[player].fingerprint = digestOf(player);
    marks[player].nameLine = pool::NameLine(pool, player);
  }
  const entries::SealChanges changes = entries::CompareWithSeal(seal, marks);
  pages::SealShown shown{seal.date,       seal.entries.size(), seal.fingerprint,
                         changes.changed, changes.added,       {}};
  for (const entries::SealedEntry& gone : changes.removed)
    shown.removed.emplace_back(gone.number, gone.nameLine);
  options.seal = std::move(shown);
}

// The analyses of the loaded pool and the pages, by the process that writes them: the exit status.
int WritePages(const Settings& settings, const pool::Pool& pool, const site::Ranks& ranks,
               pages::PageOptions& options) {
  const analysis::Analysis analysis = analysis::AnalysePool(pool, settings.analysis, settings.chosen);
  if (!ranks.Writes())
    return 0;
  FingerprintEntries(pool, options);

  // A write beyond the limit of a file's size fails like any other write, with the message and the earlier
  // files whole, instead of killing the program in the middle of a file.
  std::signal(SIGXFSZ, SIG_IGN);
  if (const std::optional<console::Fault> fault = console::MakeFolder(settings.out)) {
    std::cerr << "hooplan-site: " << fault->what << "\n";
    return kWriteFault;
  }
  const console::LockWait wait = settings.noWait ? console::LockWait::kNoWait : console::LockWait::kWait;
  if (const std::optional<console::Fault> fault =
          console::WriteFileSet(settings.out, SiteFiles(pool, analysis, options), wait)) {
    std::cerr << "hooplan-site: " << fault->what << "\n";
    return kWriteFault;
  }
  return 0;
}

// The winners of --won and --won-file taken as the games of the next round they name played.
std::optional<console::Fault> TakePlayedGames(const Settings& settings, pool::Pool& pool) {
  std::vector<pool::PlayedWinner> winners;
  for (const std::string& team : settings.won)
    winners.push_back({team, "--won", 0});
  for (const std::string& file : settings.wonFiles) {
    if (std::optional<console::Fault> fault = pool::ReadPlayedWinners(file, winners))
      return fault;
  }
  return pool::SetPlayedGames(pool, winners);
}

// The command on the command line: its exit status. pool holds what has been loaded of the pool so far.
int Run(int argc, char** argv, pool::Pool& pool, site::Ranks& ranks) {
  Settings settings;
  CLI::App app(
      "Writes the web page of the pool in the current folder, index.html, with pool.json, standings.csv\n"
      "and the entry form entry.html.",
      "hooplan-site");
  app.get_formatter()->column_width(kOptionColumn);
  app.add_option("--out", settings.out, "Folder to write the pages into, made when missing")
      ->type_name("DIR")
      ->capture_default_str();
  app.add_flag("--no-wait", settings.noWait, "Fail at once when another run is writing into the folder");
  app.add_option("--title", settings.title, "Title of the page")->type_name("TEXT")->capture_default_str();
  app.add_option("--final-total", settings.finalTotal,
                 "Points of the final, to order equal totals by the guesses")
      ->type_name("N")
      ->check(WholeNumberFrom<std::int64_t>(0, std::numeric_limits<std::int64_t>::max()));
  app.add_option(
         "--simulations", settings.analysis.simulations,
         "Simulated tournaments when chances are not exact, at most " + std::to_string(kMostSimulations))
      ->type_name("N")
      ->capture_default_str()
      ->check(WholeNumberFrom<std::uint64_t>(1, kMostSimulations));
  app.add_option("--count-limit", settings.analysis.countLimit,
                 "Most candidates for the exact count, " +
                     std::to_string(analysis::detail::kMostCountedCandidates) + " a process unless set")
      ->type_name("N")
      ->check(WholeNumberFrom<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max()));
  app.add_option("--seed", settings.analysis.seed, "Seed of the simulations")
      ->type_name("N")
      ->capture_default_str()
      ->check(WholeNumberFrom<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max()));
  app.add_option("--ratings", settings.ratingsFile,
                 "CSV file of the teams' ratings or seeds (team,rating or team,seed): every chance weighs "
                 "each game by them instead of a coin toss")
      ->type_name("FILE");
  app.add_option("--places", settings.analysis.places,
                 "Places whose chances are shown, at most " + std::to_string(analysis::kMostPlaces))
      ->type_name("N")
      ->capture_default_str()
      ->check(WholeNumberFrom<int>(1, analysis::kMostPlaces));
  std::string payouts;
  app.add_option("--payouts", payouts,
                 "Amounts paid for the first places, in order, to show expected winnings")
      ->type_name("A,B,...")
      ->check(AmountList(settings.payouts));
  app.add_option("--entry-fee", settings.entryFee, "What a player pays to enter, to show the expected net")
      ->type_name("X")
      ->check(Amount());
  app.add_option("--won", settings.won, "A team that won its game of the next round (repeatable)")
      ->type_name("TEAM")
      ->allow_extra_args(false);
  app.add_option("--won-file", settings.wonFiles, "A file of such winners, one a line")
      ->type_name("FILE")
      ->allow_extra_args(false);
  app.add_option("--what-if", settings.whatIf,
                 "Write the pages as if these games were decided: ROUND-GAME-TEAM,... (see the README)")
      ->type_name("SCENARIO");
  bool showVersion = false;
  app.add_flag("--version", showVersion, "Show the version and end");
  app.set_help_flag("--help", "Show these options and end");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    std::cerr << "hooplan-site: " << error.what() << "\n\n" << app.help();
    return kBadOptions;
  }
  if (showVersion) {
    std::cout << "hooplan-site " << HOOPLAN_VERSION << "\n";
    return 0;
  }
  settings.analysis.finalTotal = settings.finalTotal;
  settings.analysis.places = std::max(settings.analysis.places, static_cast<int>(settings.payouts.size()));
  settings.analysis.share = ranks.Share();

  pages::PageOptions options{settings.title, {}, settings.finalTotal};
  options.payouts = settings.payouts;
  options.entryFee = settings.entryFee;
  if (!PageDate(options.date, options.isoDate)) {
    std::cerr << "hooplan-site: SOURCE_DATE_EPOCH is not a whole number of seconds\n";
    return kBadOptions;
  }

  if (NamesAFile(settings.out)) {
    std::cerr << "hooplan-site: --out " << settings.out
              << " names a file: --out names the folder to write the pages into\n";
    return kBadOptions;
  }
  if (const std::optional<console::Fault> error = pool::LoadPool(pool)) {
    std::cerr << "hooplan-site: " << error->what << "\n";
    return kPoolFault;
  }
  if (const std::optional<console::Fault> error = TakePlayedGames(settings, pool)) {
    std::cerr << "hooplan-site: " << error->what << "\n";
    return kPoolFault;
  }
  if (settings.whatIf) {
    const analysis::Scenario scenario = analysis::ReadScenario(pool, *settings.whatIf);
    if (!scenario.fault.empty()) {
      std::cerr << "hooplan-site: --what-if: " << scenario.fault << "\n";
      return kBadOptions;
    }
    options.whatIf = analysis::ScenarioText(scenario.games);
    options.whatIfGames = static_cast<int>(scenario.games.size());
    settings.chosen = analysis::EnterWholeRounds(pool, scenario.games);
  }
  if (!settings.ratingsFile.empty()) {
    pool::Ratings ratings;
    if (const std::optional<console::Fault> error = pool::LoadRatings(settings.ratingsFile, pool, ratings)) {
      std::cerr << "hooplan-site: " << error->what << "\n";
      return kPoolFault;
    }
    settings.analysis.ratings = ratings.rating;
    options.ratings = std::move(ratings);
  }
  const int status = WritePages(settings, pool, ranks, options);
  if (!ranks.Writes())
    return status;
  pool = pool::Pool{};
  PrintCheck();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  site::Ranks ranks;
  if (const std::optional<int> status = ranks.Join(argc, argv))
    return *status;
  pool::Pool pool;
  try {
    return Run(argc, argv, pool, ranks);
  } catch (const std::bad_alloc&) {
    ReportNoMemory(pool);
  } catch (const std::length_error&) {
    ReportNoMemory(pool);
  }
  return kPoolFault;
}
