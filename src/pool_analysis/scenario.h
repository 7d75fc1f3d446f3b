// A scenario: winners chosen for games still undecided, as the page's what-if explorer and the command's
// --what-if take them. Written as games separated by commas, each ROUND-GAME-TEAM (the game from 1 in its
// round, the team's number in the field from 1): "4-1-9,4-2-17".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pool_loader/pool.h"

namespace analysis {

struct ChosenWinner {
  int round = 0;
  int game = 0;           // from 1 in its round
  std::uint8_t team = 0;  // team number from 0, field order
};

// The games of a scenario in game order; a text that says what is wrong when it is not one: a game
// decided already or chosen twice, a team that does not play in that game (the two that meet there must
// be known from the results and the scenario's earlier games), or text that is not the form above.
struct Scenario {
  std::vector<ChosenWinner> games;
  std::string fault;
};
Scenario ReadScenario(const pool::Pool& pool, std::string_view text);

// The scenario written as ReadScenario reads it, the games in game order.
std::string ScenarioText(const std::vector<ChosenWinner>& games);

// Enters the whole rounds that the scenario decides, after the last round entered, as results of the
// pool, and returns the games of the scenario that remain.
std::vector<ChosenWinner> EnterWholeRounds(pool::Pool& pool, const std::vector<ChosenWinner>& games);

}  // namespace analysis
