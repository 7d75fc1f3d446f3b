// What the page writer's files share: facts about the pool as the pages state them, and the drawings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page_writer/pages.h"
#include "page_writer/text.h"
#include "pool_analysis/analysis.h"
#include "pool_loader/pool.h"

namespace pages {

// "Before the tournament", "After round 3 of 6", "Round 4 in progress: 3 of 8 games played" or "Final".
std::string StageText(const pool::Pool& pool);
// The team names as the screen shows them, in field order.
std::array<std::string, pool::kTeams> ShownTeams(const pool::Pool& pool);
// The players of the standings that rank first.
std::size_t LeaderCount(const analysis::Analysis& analysis);

// What a player who can still win needs: the results that every outcome in which the player comes first
// shares, in game order; empty when the outcomes were not all walked through or none is shared.
struct NeededResult {
  int round = 0;
  int game = 0;  // from 1 in its round
  std::uint8_t team = 0;
};
std::vector<NeededResult> Needs(const pool::Pool& pool, const analysis::Analysis& analysis,
                                std::uint32_t number);
// The path to first place of the player with this number (from 1), when there is one.
const analysis::Path* PathOf(const analysis::Analysis& analysis, std::uint32_t number);
// The player found ahead in every outcome of the player with this number (from 1): 0 when none.
analysis::Ahead AheadOf(const analysis::Analysis& analysis, std::uint32_t number);

// A status in one character of the page's data: w (can still win), e, c (champion) or o (open).
char StatusCharacter(analysis::Status status);

// A pick or a team in one character of the page's data: A-Z, a-z, 0-9, - and _ for the 64 teams in
// field order, "." for an empty pick and "*" for one that names no team of the field.
char PickCharacter(std::uint8_t pick);
// A game of the next round not played yet, in the page's data of the games played.
inline constexpr char kNotPlayedCharacter = '?';

// A player's 63 picks packed for the page's data when each names one of the two teams that meet in its
// game in the player's own bracket, as the console program's pick entry makes them: one bit a game (the
// second team or not), round by round, six bits a character of the alphabet above. None otherwise.
inline constexpr int kPackedPicksLength = (pool::kGames + 5) / 6;
std::optional<std::string> PackedPicks(const pool::Pool& pool, std::size_t player);

// The 64-team bracket in two halves with the final in the middle, the field's teams that are out
// struck through. With winners, every decided game's winner stands in its slot; without, the slots are
// left for the page's script to fill with a player's picks. Each slot of a game carries data-round and
// data-game.
void DrawBracket(PageText& page, const pool::Pool& pool, const std::array<std::string, pool::kTeams>& teams,
                 std::string_view id, std::string_view label, bool withWinners);

// The sections of a player's view that say what the player needs (the rooting guide, the path to first
// place), empty for the page's script to fill, and the data block it fills them from.
void PlayerNeeds(PageText& page, const pool::Pool& pool, const std::array<std::string, pool::kTeams>& teams);
void PlayerNeedsData(PageText& page, const pool::Pool& pool, const analysis::Analysis& analysis,
                     const std::array<std::string, pool::kTeams>& teams);

struct PageOptions;
// The note that the page shows a scenario, for pages written with --what-if; nothing otherwise.
void ScenarioNote(PageText& page, const PageOptions& options);
// The data block of the page's what-if explorer.
void WhatIfData(PageText& page, const pool::Pool& pool, const PageOptions& options);

struct Bar {
  std::string label;   // shown text, UTF-8
  double value = 0;    // 0 to 1, the bar's length
  std::string figure;  // what the bar's end says
};
// Horizontal bars in the order given: a table of the labels, the bars and their figures, the bars drawn
// to the highest value, which an axis above them names.
void DrawBarChart(PageText& page, std::string_view label, const std::vector<Bar>& bars);

struct Line {
  std::string label;                 // shown text, UTF-8
  std::vector<std::int64_t> values;  // after round 0, 1, ...
};
// Points after each round of up to ten players, with a legend beside the drawing: the first `shown`
// lines at once, the others behind a box to tick.
void DrawLineChart(PageText& page, std::string_view label, const std::vector<Line>& lines, std::size_t shown);

// A player's fingerprint in lower-case hex, by the player's number; empty when there is none.
std::string FingerprintHex(const PageOptions& options, std::int64_t number);
// The summary's lines of the seal: its date, entries and fingerprint, and every record changed, added or
// gone since, or that all are unchanged; nothing when the entries are not sealed.
void SealSummary(PageText& page, const pool::Pool& pool, const PageOptions& options);
// pool.json's "seal": {"date", "entries", "fingerprint", "changed", "added", "removed"}, or null.
void SealJson(PageText& json, const PageOptions& options);

}  // namespace pages
