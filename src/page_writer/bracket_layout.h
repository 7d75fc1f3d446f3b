// The two-sided drawing of the bracket that every page uses: the games of the field's first 32 teams on
// the left, those of the other 32 on the right, both halves leading inward to the final in the middle.
#pragma once

#include "pool_loader/pool.h"

namespace pages {

enum class BracketHalf { kLeft, kRight, kMiddle };

// The games of one round that stand in one half, numbered from 1.
struct GameRange {
  int first = 0;
  int last = 0;
};

// Each half has every round but the last; the last round's one game is the middle.
inline GameRange GamesInHalf(int round, BracketHalf half) {
  const int games = pool::GamesInRound(round);
  if (round == pool::kRounds)
    return half == BracketHalf::kMiddle ? GameRange{1, 1} : GameRange{};
  if (half == BracketHalf::kMiddle)
    return {};
  return half == BracketHalf::kLeft ? GameRange{1, games / 2} : GameRange{games / 2 + 1, games};
}

}  // namespace pages
