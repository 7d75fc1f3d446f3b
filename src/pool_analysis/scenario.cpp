// Reading a scenario and entering the rounds it decides whole.
#include "pool_analysis/scenario.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace analysis {

namespace {

constexpr char kGameSeparator = ',';
constexpr char kPartSeparator = '-';
// Lies outside the team numbers 0 to 63, so it cannot be taken for a team.
constexpr std::uint8_t kUnknown = 0xff;

// The number must fill the whole text: blanks, a plus sign, trailing characters and values too
// large for an int all fail.
bool ReadNumber(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::string NotAGame(std::string_view item) {
  std::string fault(1, '"');
  fault += item;
  fault += "\" is not ROUND-GAME-TEAM (round 1 to 6, its game, team 1 to 64)";
  return fault;
}

}  // namespace

Scenario ReadScenario(const pool::Pool& pool, std::string_view text) {
  Scenario scenario;
  std::array<std::uint8_t, pool::kGames> winners;
  winners.fill(kUnknown);
  // The games of the next round already played are decided as those of its results file will be.
  for (int round = 1; round <= std::min(pool.lastRound + 1, pool::kRounds); ++round) {
    for (int game = 1; game <= pool::GamesInRound(round); ++game)
      winners[pool::GameIndex(round, game)] = pool::WinnerOf(pool, round, game).value_or(kUnknown);
  }
  std::array<bool, pool::kGames> chosen{};
  std::size_t start = 0;
  // An empty text is a scenario without games. After a trailing comma start equals the size, so
  // one more, empty item is read and reported as a fault.
  while (!text.empty() && start <= text.size()) {
    const std::size_t end = std::min(text.find(kGameSeparator, start), text.size());
    const std::string_view item = text.substr(start, end - start);
    start = end + 1;
    const std::size_t first = item.find(kPartSeparator);
    // Without a first separator the second search must be skipped: npos + 1 wraps to 0 and would
    // search the item from its beginning.
    const std::size_t second = first == std::string_view::npos ? first : item.find(kPartSeparator, first + 1);
    int round = 0;
    int game = 0;
    int team = 0;
    // The range tests come before GameIndex is used, so the index stays inside winners and chosen.
    // The round is tested before GamesInRound receives it.
    if (second == std::string_view::npos || !ReadNumber(item.substr(0, first), round) ||
        !ReadNumber(item.substr(first + 1, second - first - 1), game) ||
        !ReadNumber(item.substr(second + 1), team) || round < 1 || round > pool::kRounds || game < 1 ||
        game > pool::GamesInRound(round) || team < 1 || team > pool::kTeams) {
      scenario.fault = NotAGame(item);
      return scenario;
    }
    const int index = pool::GameIndex(round, game);
    // Choices are not entered in winners until all are read, so a repeated game shows only in
    // chosen. Naming the same team again, or the real winner of a decided game, is still a fault.
    if (winners[index] != kUnknown || chosen[index]) {
      scenario.fault = "game " + std::to_string(game) + " of round " + std::to_string(round) +
                       (chosen[index] ? " is chosen twice" : " is decided already");
      return scenario;
    }
    chosen[index] = true;
    scenario.games.push_back({round, game, static_cast<std::uint8_t>(team - 1)});
  }
  // The text may list its games in any order: "5-1-9,4-1-9" is checked as round 4 first, whose
  // winner then counts as a team of the round 5 game. No two games compare equal, as repeats were
  // turned away above.
  std::sort(scenario.games.begin(), scenario.games.end(), [](const ChosenWinner& a, const ChosenWinner& b) {
    return pool::GameIndex(a.round, a.game) < pool::GameIndex(b.round, b.game);
  });
  // In game order the games that feed a game come before it.
  for (const ChosenWinner& chosenWinner : scenario.games) {
    const auto teams =
        pool::TeamsOfGame(chosenWinner.round, chosenWinner.game, [&](int index) { return winners[index]; });
    // Both teams must be known, even when the chosen one is already sure to play there.
    const bool known = teams[0] != kUnknown && teams[1] != kUnknown;
    if (!known || (chosenWinner.team != teams[0] && chosenWinner.team != teams[1])) {
      scenario.fault = "team " + std::to_string(chosenWinner.team + 1) + " does not play game " +
                       std::to_string(chosenWinner.game) + " of round " + std::to_string(chosenWinner.round) +
                       (known ? "" : ": its teams are not known yet");
      // The fault is written before this because chosenWinner refers into the list being cleared.
      scenario.games.clear();
      return scenario;
    }
    // Later games in the list find their teams through this entry.
    winners[pool::GameIndex(chosenWinner.round, chosenWinner.game)] = chosenWinner.team;
  }
  return scenario;
}

std::string ScenarioText(const std::vector<ChosenWinner>& games) {
  std::string text;
  for (const ChosenWinner& chosen : games) {
    if (!text.empty())
      text += kGameSeparator;
    // Teams are counted from 0 inside and from 1 in the text, so round 4, game 1, team 8 becomes
    // "4-1-9".
    text += std::to_string(chosen.round) + kPartSeparator + std::to_string(chosen.game) + kPartSeparator +
            std::to_string(chosen.team + 1);
  }
  return text;
}

// The list must be in game order with no game twice, since a winner's place in its round comes
// from its place in the list. With round 3 entered last, the four games of round 4 and one of
// round 5 enter round 4 and return the one of round 5.
std::vector<ChosenWinner> EnterWholeRounds(pool::Pool& pool, const std::vector<ChosenWinner>& games) {
  std::size_t used = 0;
  while (pool.lastRound < pool::kRounds) {
    const int round = pool.lastRound + 1;
    const auto inRound = static_cast<std::size_t>(pool::GamesInRound(round));
    // The games are in game order, so a whole round stands together, next in line.
    std::size_t count = 0;
    while (used + count < games.size() && games[used + count].round == round)
      ++count;
    // Only games of the scenario count towards a whole round. The first round that falls short
    // ends the loop, so no later round is entered over a gap.
    if (count < inRound)
      break;
    std::vector<std::uint8_t> winners;
    for (std::size_t k = 0; k < count; ++k)
      winners.push_back(games[used + k].team);
    // Cutting the list to the rounds before this one makes the new winners land at index round -
    // 1, whatever stood there.
    pool.winners.resize(static_cast<std::size_t>(round - 1));
    pool.winners.push_back(std::move(winners));
    pool.lastRound = round;
    used += count;
  }
  return {games.begin() + static_cast<std::ptrdiff_t>(used), games.end()};
}

}  // namespace analysis
