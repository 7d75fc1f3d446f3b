// The lines of the pool files and the player record that the picks file and the exchange files hold.
#pragma once

#include <cstddef>

#include "pool_format/tournament.h"

namespace pool {

// Lines and names are held to this length unless a field says otherwise: a name line is read cut to it.
inline constexpr std::size_t kLineLength = 255;
// A team name holds at most this many characters; a line that names a team is read cut to it.
inline constexpr std::size_t kTeamNameLength = 19;
// A player record: the name line, then one pick line for each game by round and game (round 1's 32
// games first).
inline constexpr std::size_t kRecordLines = 1 + kGames;

// SYNONYMS.DAT: at most this many verbs, one a line, each cut to kSynonymLength.
inline constexpr int kMostSynonyms = 256;
inline constexpr std::size_t kSynonymLength = 24;

}  // namespace pool
