// The reading of an exchange file's picks, as menu F takes them in and hooplan-pool's import does.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "pool_format/record.h"

namespace pool {

// A pick as it is read: its round and game (from 1), the two teams that meet in that game by the player's
// own earlier picks (the field's teams in round 1), the pick, and whether it names one of them.
struct ExchangePick {
  int round = 0;
  int game = 0;
  std::string_view first;
  std::string_view second;
  std::string_view pick;
  bool fits = false;
};

// Reads the 63 picks that follow an exchange file's name line, round by round and game by game, into picks
// (by game index), each as nextLine gives it. seen is told of every pick as it is read; the reading stops
// after the first that names neither team of its game. True when all 63 fit.
bool ReadExchangePicks(const std::array<std::string, kTeams>& field,
                       const std::function<std::string_view()>& nextLine,
                       const std::function<void(const ExchangePick&)>& seen,
                       std::array<std::string, kGames>& picks);

}  // namespace pool
