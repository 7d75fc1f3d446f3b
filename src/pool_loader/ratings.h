// The strength of the field's teams for hooplan-site's chances, read from a ratings file: a CSV file with
// the header team,rating or team,seed and one row for each of the 64 teams of the field.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "console/fault.h"
#include "pool_loader/pool.h"

namespace pool {

struct Ratings {
  // Whether the file gives seeds (1 to 16), which stand for ratings, rather than ratings.
  bool seeds = false;
  // The Elo-style rating of each team in field order: the one given, or the one its seed stands for.
  std::array<double, kTeams> rating{};
  // The rating or seed of each team as the file gives it, blanks trimmed.
  std::array<std::string, kTeams> given;
};

// The rating a seed stands for: kBestSeedRating for seed 1, kSeedStep less for each seed line below.
inline constexpr int kBestSeed = 1;
inline constexpr int kWorstSeed = 16;
inline constexpr double kBestSeedRating = 1800;
inline constexpr double kSeedStep = 36;
double SeedRating(int seed);

// Reads the ratings file against the pool's field. A fault names the file, the line (for a team without a
// row, the team instead) and what was expected there, or what could not be done with the file.
std::optional<console::Fault> LoadRatings(const std::string& file, const Pool& pool, Ratings& ratings);

}  // namespace pool
