// Facts about the pool as every page and data file states them.
#include <string_view>

#include "page_writer/html_text.h"
#include "page_writer/page_parts.h"

namespace pages {

namespace {

constexpr std::string_view kPickCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
static_assert(kPickCharacters.size() == pool::kTeams);

}  // namespace

std::string StageText(int lastRound) {
  if (lastRound == 0)
    return "Before the tournament";
  if (lastRound == pool::kRounds)
    return "Final";
  return "After round " + std::to_string(lastRound) + " of " + std::to_string(pool::kRounds);
}

int GamesDecided(int lastRound) {
  int games = 0;
  for (int round = 1; round <= lastRound; ++round)
    games += pool::GamesIn(round);
  return games;
}

std::array<std::string, pool::kTeams> ShownTeams(const pool::Pool& pool) {
  std::array<std::string, pool::kTeams> teams;
  for (int team = 0; team < pool::kTeams; ++team)
    teams[team] = ScreenText(pool.teams[team]);
  return teams;
}

std::size_t LeaderCount(const analysis::Analysis& analysis) {
  std::size_t leaders = 0;
  while (leaders < analysis.standings.size() && analysis.standings[leaders].rank == 1)
    ++leaders;
  return leaders;
}

char PickCharacter(std::uint8_t pick) {
  if (pick < pool::kTeams)
    return kPickCharacters[pick];
  return pick == pool::kEmptyPick ? '.' : '*';
}

}  // namespace pages
