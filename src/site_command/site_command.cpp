// hooplan-site: reads the pool folder it runs in, exactly as hooplan reads it, and writes the pool's web
// page and its data files into an output folder. It only reads the pool folder.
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
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/whole_files.h"
#include "page_writer/pages.h"
#include "pool_analysis/analysis.h"
#include "pool_analysis/scenario.h"
#include "pool_loader/pool.h"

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
  std::optional<std::string> whatIf;
  analysis::Options analysis;
};

// The files the command writes, in this order, as one set.
std::vector<console::WholeFile> SiteFiles(const pool::Pool& pool, const analysis::Analysis& analysis,
                                          const pages::PageOptions& options) {
  return {
      {"index.html", [&](std::ostream& out) { pages::WriteIndexPage(out, pool, analysis, options); }},
      {"pool.json", [&](std::ostream& out) { pages::WritePoolJson(out, pool, analysis, options); }},
      {"standings.csv", [&](std::ostream& out) { pages::WriteStandingsCsv(out, pool, analysis); }},
      {"entry.html", [&](std::ostream& out) { out << pages::EntryPage(pool, options); }},
  };
}

// The page's date: SOURCE_DATE_EPOCH when set, so that a build can be repeated byte for byte, otherwise
// the clock. False when SOURCE_DATE_EPOCH is not a whole number of seconds.
bool PageDate(std::string& date) {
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

// The command on the command line: its exit status. pool holds what has been loaded of the pool so far.
int Run(int argc, char** argv, pool::Pool& pool) {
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
  app.add_option("--seed", settings.analysis.seed, "Seed of the simulations")
      ->type_name("N")
      ->capture_default_str()
      ->check(WholeNumberFrom<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max()));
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

  pages::PageOptions options{settings.title, {}, settings.finalTotal};
  if (!PageDate(options.date)) {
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
  std::vector<analysis::ChosenWinner> chosen;
  if (settings.whatIf) {
    const analysis::Scenario scenario = analysis::ReadScenario(pool, *settings.whatIf);
    if (!scenario.fault.empty()) {
      std::cerr << "hooplan-site: --what-if: " << scenario.fault << "\n";
      return kBadOptions;
    }
    options.whatIf = analysis::ScenarioText(scenario.games);
    options.whatIfGames = static_cast<int>(scenario.games.size());
    chosen = analysis::EnterWholeRounds(pool, scenario.games);
  }
  const analysis::Analysis analysis = analysis::AnalysePool(pool, settings.analysis, chosen);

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

}  // namespace

int main(int argc, char** argv) {
  pool::Pool pool;
  try {
    return Run(argc, argv, pool);
  } catch (const std::bad_alloc&) {
    ReportNoMemory(pool);
  } catch (const std::length_error&) {
    ReportNoMemory(pool);
  }
  return kPoolFault;
}
