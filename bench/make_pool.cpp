// Makes a pool folder for the benchmark: a field of 64 invented teams, all six rounds played, the weights
// 1 to 6 and a picks file of the given number of players, each with a random but consistent bracket.
//
// Usage: make_bench_pool FOLDER PLAYERS
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pool_format/file_names.h"
#include "pool_format/tournament.h"

namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 22;

const std::array<const char*, 8> kPlaces = {"Ashford",  "Brookvale", "Cedar Bay", "Dunmore",
                                            "Elmstead", "Fairhill",  "Glenrock",  "Harwick"};
const std::array<const char*, 8> kMascots = {"Owls",   "Herons", "Foxes",   "Rams",
                                             "Comets", "Pilots", "Badgers", "Otters"};
const std::array<const char*, 12> kFirstNames = {"Avery",  "Blake",  "Casey",   "Devon", "Emery",  "Finley",
                                                 "Harper", "Jordan", "Kendall", "Logan", "Morgan", "Quinn"};
const std::array<const char*, 10> kLastNames = {"Abernathy", "Brightwater", "Calloway",  "Dunmore",
                                                "Ellsworth", "Fairbanks",   "Greenleaf", "Holloway",
                                                "Ivers",     "Jansen"};

using Bracket = std::array<std::array<std::string, pool::kTeams + 1>, pool::kRounds + 1>;

// A small, fast generator; the pools only need to look varied and be the same on every run.
struct Random {
  std::uint64_t state;
  std::uint64_t Next() {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

// Buffered CR LF lines into one file.
struct Output {
  std::FILE* file;
  std::string buffer;
  void Line(const std::string& text) {
    buffer += text;
    buffer += "\r\n";
    if (buffer.size() >= kBufferSize)
      Flush();
  }
  void Flush() {
    if (std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size()) {
      std::perror("make_bench_pool");
      std::exit(1);
    }
    buffer.clear();
  }
};

Output Open(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::perror(path.c_str());
    std::exit(1);
  }
  return Output{file, {}};
}

void Close(Output& out) {
  out.Flush();
  if (std::fclose(out.file) != 0) {
    std::perror("make_bench_pool");
    std::exit(1);
  }
}

// Rows 1 to 6 played on row 0, each game won by either team at random.
void PlayBracket(Bracket& bracket, Random& random) {
  for (int round = 1; round <= pool::kRounds; ++round) {
    for (int game = 1; game <= pool::GamesInRound(round); ++game)
      bracket[round][game] = bracket[round - 1][2 * game - (random.Next() & 1)];
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER PLAYERS\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const long players = std::strtol(argv[2], nullptr, 10);
  std::filesystem::create_directories(folder);
  Random random{static_cast<std::uint64_t>(players)};

  Bracket season;
  for (int slot = 1; slot <= pool::kTeams; ++slot)
    season[0][slot] = std::string(kPlaces[(slot - 1) / 8]) + " " + kMascots[(slot - 1) % 8];
  PlayBracket(season, random);
  for (int round = 0; round <= pool::kRounds; ++round) {
    Output out = Open(folder / pool::RoundFileName(round));
    for (int slot = 1; slot <= pool::GamesInRound(round); ++slot)
      out.Line(season[round][slot]);
    Close(out);
  }
  Output weights = Open(folder / pool::kWeightsFileName);
  for (int round = 1; round <= pool::kRounds; ++round)
    weights.Line(std::to_string(round));
  Close(weights);

  // The picks file appears under its name only once it is complete.
  const std::filesystem::path partial = folder / (std::string(pool::kPicksFileName) + ".partial");
  Output picks = Open(partial);
  Bracket player = season;
  for (long number = 1; number <= players; ++number) {
    const std::uint64_t draw = random.Next();
    picks.Line(std::string(kFirstNames[draw % kFirstNames.size()]) + " " +
               kLastNames[(draw >> 8) % kLastNames.size()] + " " + std::to_string(number) + " [" +
               std::to_string(100 + (draw >> 16) % 100) + "]");
    PlayBracket(player, random);
    for (int round = 1; round <= pool::kRounds; ++round) {
      for (int game = 1; game <= pool::GamesInRound(round); ++game)
        picks.Line(player[round][game]);
    }
  }
  Close(picks);
  std::filesystem::rename(partial, folder / pool::kPicksFileName);
  return 0;
}
