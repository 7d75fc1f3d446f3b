// The check of a pool folder: the errors as the programs' readers meet them, then what they read without a
// word but that is most likely a mistake.
#include "pool_entries/check.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "console/pool_files.h"
#include "console/shown_text.h"
#include "pool_entries/entries.h"
#include "pool_entries/seal.h"
#include "pool_format/file_names.h"
#include "pool_format/names.h"
#include "pool_format/record.h"

namespace entries {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

Problem Warning(std::string file, std::size_t line, std::string what, std::size_t player,
                bool pickOfNoTeam = false) {
  return {Problem::Severity::kWarning, std::move(file), line, std::move(what), player, pickOfNoTeam};
}

std::string Quoted(std::string_view text) {
  return console::QuotedText(text);
}

std::string PlayerText(std::size_t player, const Entry& entry) {
  return "player " + std::to_string(player) + " " + Quoted(pool::QuotesStripped(entry.nameLine));
}

std::string GameText(int index) {
  const int round = pool::RoundOfGame(index);
  return "round " + std::to_string(round) + " game " + std::to_string(index - pool::GameIndex(round, 1) + 1);
}

// The field's lines: the teams as the readers take them, and a warning for each line that reads
// otherwise than it looks.
void CheckField(std::string_view bytes, std::vector<Problem>& problems, std::vector<std::string>& teams) {
  const TextLines text = SplitLines(bytes);
  std::map<std::string, std::size_t> firstLine;
  for (std::size_t i = 0; i < text.lines.size() && i < static_cast<std::size_t>(pool::kTeams); ++i) {
    const std::string_view line = text.lines[i];
    const std::size_t number = i + 1;
    const std::string team(pool::QuotesStripped(pool::CutTeamName(line)));
    teams.push_back(team);
    const auto warn = [&](const std::string& what) {
      problems.push_back(Warning(pool::kFieldFileName, number, what, 0));
    };
    if (line.starts_with(kByteOrderMark))
      warn("a byte-order mark starts the line, and is part of the team's name " + Quoted(team));
    if (line.size() > pool::kTeamNameLength)
      warn("the team's name is cut at " + std::to_string(pool::kTeamNameLength) + " characters, to " +
           Quoted(team));
    if (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
      warn("the line ends in blanks, which are part of the team's name " + Quoted(team));
    if (team.empty()) {
      warn("the line names no team");
      continue;
    }
    const auto [earlier, first] = firstLine.emplace(team, number);
    if (!first)
      warn("the team " + Quoted(team) + " is there twice, first on line " + std::to_string(earlier->second));
  }
}

// A record's picks against the field and the player's own earlier picks.
void CheckPicks(std::size_t player, const Entry& entry, const std::array<std::string, pool::kTeams>& teams,
                std::vector<Problem>& problems) {
  // Whether each pick names a team of the field: a pick that repeats one of the two it follows names one
  // when that one does, and only the others are looked for in the field.
  std::array<bool, pool::kGames> named{};
  for (int round = 1; round <= pool::kRounds; ++round) {
    const auto namedIn = [&](int slot) {
      return round == 1 || named[static_cast<std::size_t>(pool::GameIndex(round - 1, slot))];
    };
    for (int game = 1; game <= pool::GamesInRound(round); ++game) {
      const int index = pool::GameIndex(round, game);
      const std::string& pick = entry.picks[static_cast<std::size_t>(index)];
      const std::size_t line = entry.firstLine + 1 + static_cast<std::size_t>(index);
      const auto [first, second] = pool::FeederSlots(game);
      const std::string& one = OwnTeam(entry, teams, round, first);
      const std::string& other = OwnTeam(entry, teams, round, second);
      std::string what;
      const bool noTeam = pick == one     ? !namedIn(first)
                          : pick == other ? !namedIn(second)
                                          : std::find(teams.begin(), teams.end(), pick) == teams.end();
      named[static_cast<std::size_t>(index)] = !noTeam;
      if (noTeam)
        what = Quoted(pick) + " names no team of the field, so it can never score";
      else if (pick != one && pick != other)
        what =
            Quoted(pick) + " does not follow the player's own picks, " + Quoted(one) + " or " + Quoted(other);
      else
        continue;
      problems.push_back(Warning(pool::kPicksFileName, line,
                                 PlayerText(player, entry) + ", " + GameText(index) + ": " + what, player,
                                 noTeam));
    }
  }
}

// What a record is known by when records are compared: a hash of its name line or of its picks, and its
// number. Hashes keep the memory of a big picks file small; two equal ones are taken for equal texts.
struct Keyed {
  std::size_t hash = 0;
  std::size_t player = 0;
};

// A record that repeats an earlier one's name line or picks.
struct Repeat {
  std::size_t player = 0;
  std::size_t earlier = 0;
  std::string what;
};

// The records that repeat an earlier one's key, each with the first that has it.
void FindRepeats(std::vector<Keyed> keys, const std::string& what, std::vector<Repeat>& repeats) {
  std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) { return a.hash < b.hash; });
  std::size_t first = 0;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (keys[i].hash != keys[first].hash)
      first = i;
    else
      repeats.push_back({keys[i].player, keys[first].player, what});
  }
}

// The line of a player's name line: the records stand one after another.
std::size_t FirstLine(std::size_t player) {
  return (player - 1) * pool::kRecordLines + 1;
}

// The records that the seal does not hold, when there is one.
void CheckSeal(const std::string& bytes, const std::vector<Mark>& marks, std::vector<Problem>& problems) {
  Seal seal;
  if (std::optional<console::Fault> damaged = ReadSeal(bytes, seal)) {
    problems.push_back(
        Warning(pool::kSealFileName, damaged->line, damaged->what.substr(damaged->what.find(": ") + 2), 0));
    return;
  }
  const SealChanges changes = CompareWithSeal(seal, marks);
  const auto warn = [&](std::size_t number, const std::string& how) {
    const Mark& mark = marks[number - 1];
    problems.push_back(Warning(pool::kPicksFileName, mark.firstLine,
                               "player " + std::to_string(number) + " " +
                                   Quoted(pool::QuotesStripped(mark.nameLine)) + " was " + how +
                                   " after the seal of " + seal.date,
                               number));
  };
  for (std::size_t number : changes.changed)
    warn(number, "changed");
  for (std::size_t number : changes.added)
    warn(number, "added");
  for (const SealedEntry& gone : changes.removed)
    problems.push_back(Warning(pool::kPicksFileName, 0,
                               "sealed player " + std::to_string(gone.number) + " " +
                                   Quoted(pool::QuotesStripped(gone.nameLine)) +
                                   " was removed after the seal of " + seal.date,
                               0));
}

// The picks file record by record: each one's picks, then the records that repeat another, then the seal.
void CheckPicksFile(const std::array<std::string, pool::kTeams>& teams, std::vector<Problem>& problems) {
  std::vector<Keyed> names, picks;
  std::string sealBytes;
  const std::optional<console::Fault> unsealed = console::ReadFileBytes(pool::kSealFileName, sealBytes);
  if (unsealed && unsealed->code != ENOENT)
    problems.push_back(Warning(pool::kSealFileName, 0, unsealed->what, 0));
  const bool sealed = !unsealed;
  std::vector<Mark> marks;
  std::size_t shortLines = 0;
  std::string all;
  const std::optional<console::Fault> fault = ForEachPicksRecord(
      [&](std::size_t player, const Entry& entry) {
        CheckPicks(player, entry, teams, problems);
        all.clear();
        for (const std::string& pick : entry.picks) {
          all += pick;
          all += '\n';
        }
        names.push_back({std::hash<std::string_view>{}(entry.nameLine), player});
        picks.push_back({std::hash<std::string_view>{}(all), player});
        if (sealed)
          marks.push_back(MarkOf(entry));
      },
      shortLines);
  if (fault)
    return;
  std::vector<Repeat> repeats;
  FindRepeats(std::move(names), "name line", repeats);
  FindRepeats(std::move(picks), std::to_string(pool::kGames) + " picks", repeats);
  // The names of the few records that repeat another, from a second reading.
  std::map<std::size_t, std::string> shown;
  for (const Repeat& repeat : repeats)
    shown[repeat.player];
  if (!repeats.empty())
    ForEachPicksRecord(
        [&](std::size_t player, const Entry& entry) {
          const auto wanted = shown.find(player);
          if (wanted != shown.end())
            wanted->second = Quoted(pool::QuotesStripped(entry.nameLine));
        },
        shortLines);
  std::stable_sort(repeats.begin(), repeats.end(),
                   [](const Repeat& a, const Repeat& b) { return a.player < b.player; });
  for (const Repeat& repeat : repeats)
    problems.push_back(Warning(pool::kPicksFileName, FirstLine(repeat.player),
                               "player " + std::to_string(repeat.player) + " " + shown[repeat.player] +
                                   " has the same " + repeat.what + " as player " +
                                   std::to_string(repeat.earlier) + " (line " +
                                   std::to_string(FirstLine(repeat.earlier)) + ")",
                               repeat.player));
  if (sealed)
    CheckSeal(sealBytes, marks, problems);
}

// The fault of a program's reader as an error: its what without the place, which the problem names.
Problem ErrorOf(const console::Fault& fault) {
  std::string what = fault.what;
  const std::string place =
      fault.line > 0 ? fault.file + ", line " + std::to_string(fault.line) + ": " : fault.file + ": ";
  if (what.starts_with(place))
    what.erase(0, place.size());
  return {Problem::Severity::kError, fault.file, fault.line, what, 0, false};
}

void AppendJsonText(std::string& out, std::string_view text) {
  out += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < ' ') {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

}  // namespace

std::vector<Problem> CheckPoolFolder(const std::optional<console::Fault>& loadFault) {
  std::vector<Problem> problems;
  if (loadFault)
    problems.push_back(ErrorOf(*loadFault));
  std::vector<std::string> fieldTeams;
  std::string field;
  if (!console::ReadFileBytes(pool::kFieldFileName, field))
    CheckField(field, problems, fieldTeams);
  std::array<std::string, pool::kTeams> teams;
  if (fieldTeams.size() == teams.size()) {
    std::copy(fieldTeams.begin(), fieldTeams.end(), teams.begin());
    CheckPicksFile(teams, problems);
  }
  for (const std::string& name : console::ListPoolFiles(pool::kExchangeExtension))
    problems.push_back(
        Warning(name, 0, "an exchange file waiting in the folder: import it, or move it away", 0));
  return problems;
}

std::string ProblemLine(const Problem& problem) {
  std::string line = problem.file;
  if (problem.line > 0)
    line += ", line " + std::to_string(problem.line);
  line += problem.severity == Problem::Severity::kError ? ": error: " : ": warning: ";
  return line + problem.what;
}

std::string ProblemsJson(const std::vector<Problem>& problems) {
  std::string out = "[";
  for (const Problem& problem : problems) {
    if (out.size() > 1)
      out += ",";
    out += "\n  {\"severity\": ";
    AppendJsonText(out, problem.severity == Problem::Severity::kError ? "error" : "warning");
    out += ", \"file\": ";
    AppendJsonText(out, problem.file);
    out += ", \"line\": " + std::to_string(problem.line) + ", \"player\": " + std::to_string(problem.player) +
           ", \"what\": ";
    AppendJsonText(out, problem.what);
    out += "}";
  }
  return out + (problems.empty() ? "]\n" : "\n]\n");
}

}  // namespace entries
