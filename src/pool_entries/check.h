// What is wrong with a pool folder, as the manager's check lists it and hooplan-site warns of it: every
// problem with its file and line, most serious first.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "console/fault.h"

namespace entries {

struct Problem {
  // An error makes either program stop; every other problem is a warning.
  enum class Severity { kError, kWarning };
  Severity severity = Severity::kWarning;
  std::string file;
  std::size_t line = 0;  // from 1; 0 when the problem is not at a line
  std::string what;      // pool text quoted as the screen shows it
  // The player (from 1, in picks-file order) whose record it concerns, 0 for none.
  std::size_t player = 0;
  // A pick that names no team of the field, which a player's view counts.
  bool pickOfNoTeam = false;
};

// The problems of the pool folder that is the current directory, errors first: the fault that the pool's
// loading (pool::LoadPool) met, when it met one, then the warnings.
std::vector<Problem> CheckPoolFolder(const std::optional<console::Fault>& loadFault);

// "FILE, line N: error: what" (or "warning"), without the line when there is none.
std::string ProblemLine(const Problem& problem);
// The problems as a JSON list of {"severity", "file", "line", "player", "what"}.
std::string ProblemsJson(const std::vector<Problem>& problems);

}  // namespace entries
