// The standings of a pool with what is still possible for each player, worked out from the pool's values.
//
// Every player's points of the decided games are fixed; what remains open are the undecided games. A
// player's final total in a complete outcome is those points plus the weight of every undecided game whose
// pick wins it in that outcome. Players who cannot reach the lowest final total that some player is sure
// of are out at once; the others are the candidates, and only they can ever hold first place.
#include "pool_analysis/analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "console/parallel.h"
#include "pool_analysis/outcomes.h"
#include "pool_analysis/tournament.h"

namespace analysis {

namespace detail {

namespace {

// Whether a game on the team's path up to the given round, its own game there included, has a chosen
// winner other than the team.
bool LostGivenGame(const Tournament& tournament, int team, int lastRound) {
  for (int round = 1; round <= lastRound; ++round) {
    const int game = pool::GameIndex(round, (team >> round) + 1);
    if (tournament.given[game] && tournament.winner[game] != team)
      return true;
  }
  return false;
}

}  // namespace

Tournament DescribeTournament(const pool::Pool& pool) {
  return DescribeTournament(pool, {});
}

Tournament DescribeTournament(const pool::Pool& pool, const std::vector<ChosenWinner>& chosen) {
  Tournament tournament;
  tournament.lastRound = pool.lastRound;
  tournament.firstOpenGame =
      pool.lastRound == 0 ? 0 : pool::GameIndex(pool.lastRound, pool::GamesInRound(pool.lastRound)) + 1;
  tournament.openGames = pool::kGames - tournament.firstOpenGame;
  for (int team = 0; team < pool::kTeams; ++team) {
    tournament.pickOf[team] = pool::kEmptyPick;
    tournament.distinctTeams = tournament.distinctTeams && !pool.teams[team].empty();
    if (pool.teams[team].empty())
      continue;
    tournament.pickOf[team] = static_cast<std::uint8_t>(team);
    for (int earlier = 0; earlier < team; ++earlier) {
      if (pool.teams[earlier] == pool.teams[team]) {
        tournament.pickOf[team] = static_cast<std::uint8_t>(earlier);
        tournament.distinctTeams = false;
        break;
      }
    }
  }
  for (int round = 1; round <= pool::kRounds; ++round) {
    for (int game = 1; game <= pool::GamesInRound(round); ++game) {
      const int index = pool::GameIndex(round, game);
      tournament.round[index] = static_cast<std::uint8_t>(round);
      tournament.weight[index] = pool.weights[round - 1];
      if (round <= pool.lastRound)
        tournament.winner[index] = pool.winners[round - 1][game - 1];
    }
  }
  tournament.enteredPickOf = tournament.pickOf;
  for (std::size_t k = 0; k < pool.played.size(); ++k) {
    const std::uint8_t winner = pool.played[k];
    if (winner == pool::kNotPlayed)
      continue;
    const int game = pool::GameIndex(pool.lastRound + 1, static_cast<int>(k) + 1);
    const auto teams = detail::Meeting(tournament.winner, game, pool.lastRound + 1);
    tournament.pickOf[teams[0] == winner ? teams[1] : teams[0]] = tournament.pickOf[winner];
    tournament.winner[game] = winner;
    tournament.played[game] = true;
    ++tournament.playedGames;
  }
  for (const ChosenWinner& given : chosen) {
    const int index = pool::GameIndex(given.round, given.game);
    tournament.given[index] = true;
    tournament.winner[index] = given.team;
  }
  // A team is still in when it won its game of the last decided round.
  std::array<bool, pool::kTeams> stillIn{};
  for (int team = 0; team < pool::kTeams; ++team) {
    stillIn[team] = pool.lastRound == 0 || pool.winners[pool.lastRound - 1][team >> pool.lastRound] ==
                                               static_cast<std::uint8_t>(team);
  }
  tournament.live.assign(tournament.openGames, {});
  for (int open = 0; open < tournament.openGames; ++open) {
    const int game = tournament.firstOpenGame + open;
    const int round = tournament.round[game];
    const int indexInRound = game - pool::GameIndex(round, 1);
    for (int team = 0; team < pool::kTeams; ++team) {
      if (stillIn[team] && (team >> round) == indexInRound && !LostGivenGame(tournament, team, round))
        tournament.live[open][tournament.pickOf[team]] = true;
    }
  }
  return tournament;
}

double FirstTeamWins(const Tournament& tournament, const std::array<std::uint8_t, 2>& teams) {
  constexpr double kCoin = 0.5;
  // Ratings this far apart make the stronger team ten times as likely to win.
  constexpr double kTenfold = 400;
  if (!tournament.rated)
    return kCoin;
  return 1 / (1 + std::pow(10.0, (tournament.rating[teams[1]] - tournament.rating[teams[0]]) / kTenfold));
}

double FirstTeamWins(const Tournament& tournament, int game, const std::array<std::uint8_t, 2>& teams) {
  if (tournament.played[game])
    return teams[0] == tournament.winner[game] ? 1 : 0;
  return FirstTeamWins(tournament, teams);
}

}  // namespace detail

namespace {

using detail::Tournament;

// Players are scored in blocks of this many per work item.
constexpr std::size_t kScoringBlock = 4096;

struct Scores {
  std::vector<PlayerResult> results;  // in picks-file order
  std::int32_t surestFinal = std::numeric_limits<std::int32_t>::min();
  // The lowest final total that the players of the last place asked for are sure of: below it a player
  // has at least that many players surely above.
  std::int32_t surestPlaced = std::numeric_limits<std::int32_t>::min();
};

// The highest sure totals, as many as the places, highest first.
void KeepSurest(std::vector<std::int32_t>& surest, std::int32_t total, int places) {
  const auto at = std::upper_bound(surest.begin(), surest.end(), total, std::greater<>());
  if (at - surest.begin() >= places)
    return;
  surest.insert(at, total);
  if (surest.size() > static_cast<std::size_t>(places))
    surest.pop_back();
}

// Points by round exactly as the standings report adds them, correct picks, the maximum possible, and the
// lowest final total each player is sure of.
Scores ScorePlayers(const pool::Pool& pool, const Tournament& tournament, int places) {
  const std::size_t players = pool::NumberOfPlayers(pool);
  Scores scores;
  scores.results.resize(players);
  const std::size_t blocks = (players + kScoringBlock - 1) / kScoringBlock;
  const std::size_t workers = console::WorkerCount();
  std::vector<std::vector<std::int32_t>> surest(workers);
  console::ParallelFor(workers, blocks, [&](std::size_t block, std::size_t worker) {
    const std::size_t end = std::min(players, (block + 1) * kScoringBlock);
    for (std::size_t player = block * kScoringBlock; player < end; ++player) {
      PlayerResult& result = scores.results[player];
      result.number = static_cast<std::uint32_t>(player + 1);
      std::int32_t gain = 0;
      std::int32_t loss = 0;
      std::int32_t given = 0;
      for (int game = 0; game < pool::kGames; ++game) {
        const std::uint8_t pick = pool.picks[game][player];
        const int round = tournament.round[game];
        const std::int32_t weight = tournament.weight[game];
        if (game < tournament.firstOpenGame) {
          if (pick == tournament.enteredPickOf[tournament.winner[game]]) {
            result.points[round - 1] += weight;
            ++result.correct;
          }
          continue;
        }
        // A played game is sure: its points count in the lowest final total as in the highest. A game the
        // scenario chooses counts as decided.
        if (tournament.played[game] || tournament.given[game]) {
          if (pick == tournament.pickOf[tournament.winner[game]]) {
            result.points[round - 1] += weight;
            ++result.correct;
            if (tournament.played[game]) {
              gain += weight;
              loss += weight;
            } else {
              given += weight;
            }
          }
          continue;
        }
        // The empty slot of a round without results equals an empty pick.
        if (pick == pool::kEmptyPick)
          result.points[round - 1] += weight;
        if (tournament.live[game - tournament.firstOpenGame][pick])
          (weight > 0 ? gain : loss) += weight;
      }
      std::int32_t decided = given;
      for (int round = 1; round <= pool::kRounds; ++round) {
        result.total += result.points[round - 1];
        if (round <= tournament.lastRound)
          decided += result.points[round - 1];
      }
      result.maxPossible = decided + gain;
      KeepSurest(surest[worker], decided + loss, places);
    }
  });
  std::vector<std::int32_t> all;
  for (const std::vector<std::int32_t>& mine : surest) {
    for (const std::int32_t value : mine)
      KeepSurest(all, value, places);
  }
  if (!all.empty())
    scores.surestFinal = all.front();
  if (all.size() == static_cast<std::size_t>(places))
    scores.surestPlaced = all.back();
  return scores;
}

// The tiebreak key of a player: whether a guess is missing, then its distance from the final total.
struct GuessDistance {
  bool missing = true;
  std::uint64_t distance = 0;
  auto operator<=>(const GuessDistance&) const = default;
};

GuessDistance DistanceOf(const std::optional<std::int64_t>& guess, std::int64_t finalTotal) {
  if (!guess)
    return {};
  const auto a = static_cast<std::uint64_t>(*guess);
  const auto b = static_cast<std::uint64_t>(finalTotal);
  return {false, *guess >= finalTotal ? a - b : b - a};
}

// Sorts the results into standings order and gives each its rank; before the first game is decided every
// player ranks first, whatever the totals of empty picks and the guesses say.
void OrderStandings(const pool::Pool& pool, const Options& options, bool anyDecided,
                    std::vector<PlayerResult>& results) {
  std::vector<GuessDistance> distance;
  if (options.finalTotal) {
    distance.resize(results.size());
    for (std::size_t player = 0; player < results.size(); ++player)
      distance[player] = DistanceOf(ParsePlayerName(pool::NameLine(pool, player)).guess, *options.finalTotal);
  }
  const auto key = [&](const PlayerResult& result) {
    return distance.empty() ? GuessDistance{} : distance[result.number - 1];
  };
  // The player's number comes last, so that equal players keep the picks file's order.
  std::sort(results.begin(), results.end(), [&](const PlayerResult& a, const PlayerResult& b) {
    if (a.total != b.total)
      return a.total > b.total;
    if (const auto order = key(a) <=> key(b); order != 0)
      return order < 0;
    return a.number < b.number;
  });
  for (std::size_t i = 0; i < results.size(); ++i) {
    const bool tied =
        i > 0 &&
        (!anyDecided || (results[i].total == results[i - 1].total && key(results[i]) == key(results[i - 1])));
    results[i].rank = tied ? results[i - 1].rank : static_cast<std::uint32_t>(i + 1);
  }
}

std::vector<std::array<std::uint32_t, pool::kRounds>> CountPopularity(const pool::Pool& pool) {
  std::vector<std::array<std::uint32_t, pool::kRounds>> popularity(pool::kTeams);
  std::array<std::array<std::uint32_t, 256>, pool::kGames> counts{};
  console::ParallelFor(console::WorkerCount(), pool::kGames, [&](std::size_t game, std::size_t) {
    for (const std::uint8_t pick : pool.picks[game])
      ++counts[game][pick];
  });
  for (int round = 1; round <= pool::kRounds; ++round) {
    for (int game = 1; game <= pool::GamesInRound(round); ++game) {
      for (int team = 0; team < pool::kTeams; ++team)
        popularity[team][round - 1] += counts[pool::GameIndex(round, game)][team];
    }
  }
  return popularity;
}

// Every simulation scores each candidate's picks of the undecided games; this many such scores fit the
// time of a run, and a request for more simulations gets fewer, with a notice that says so.
constexpr std::uint64_t kSimulatedPicks = std::uint64_t{1} << 37;

std::uint64_t SimulationsThatFit(const detail::Candidates& candidates, const Tournament& tournament,
                                 std::uint64_t asked, std::string& notice) {
  const std::uint64_t perSimulation =
      candidates.players.size() * static_cast<std::uint64_t>(tournament.openGames);
  if (perSimulation == 0 || asked <= kSimulatedPicks / perSimulation)
    return asked;
  const std::uint64_t fit = std::max<std::uint64_t>(1, kSimulatedPicks / perSimulation);
  notice = "The chance to win comes from " + std::to_string(fit) + " simulations instead of " +
           std::to_string(asked) + ": more would take too long for this many players.";
  return fit;
}

// Once every game is decided the places are the ranks: the players of one rank share the places they hold.
void PlacesOfRanks(const std::vector<PlayerResult>& standings, Analysis& analysis) {
  const auto places = static_cast<std::size_t>(analysis.places);
  std::vector<std::pair<std::uint32_t, std::vector<IfWin>>> rows;
  for (std::size_t i = 0; i < standings.size() && standings[i].rank <= places;) {
    std::size_t end = i;
    while (end < standings.size() && standings[end].rank == standings[i].rank)
      ++end;
    std::vector<IfWin> row(places);
    for (std::size_t place = i; place < std::min(end, places); ++place)
      row[place].chance = 1.0 / static_cast<double>(end - i);
    for (; i < end; ++i)
      rows.emplace_back(standings[i].number - 1, row);
  }
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [player, row] : rows) {
    analysis.placesPlayers.push_back(player);
    analysis.placeChances.insert(analysis.placeChances.end(), row.begin(), row.end());
  }
}

// The most candidates that the count takes: those that fit the time on each process that counts.
std::uint64_t CountLimit(const Options& options) {
  const std::size_t processes = options.share != nullptr ? options.share->Processes() : 1;
  return options.countLimit.value_or(detail::kMostCountedCandidates * processes);
}

// What the analyses found in a pool with played games, as if those games were decided: a played game's
// loser in a winning outcome is its winner, each outcome was walked once for either team of every played
// game (but by the count, which takes them as given), and a played game is no next game.
void TakePlayedAsDecided(const Tournament& tournament, std::vector<PlayerResult>& results,
                         detail::IfWinsRows& ifWins) {
  if (tournament.playedGames == 0)
    return;
  std::array<std::uint8_t, pool::kTeams> standsFor{};
  for (int team = 0; team < pool::kTeams; ++team)
    standsFor[team] = static_cast<std::uint8_t>(team);
  for (int game = tournament.firstOpenGame; game < pool::kGames; ++game) {
    if (!tournament.played[game])
      continue;
    const auto teams = detail::Meeting(tournament.winner, game, tournament.round[game]);
    standsFor[teams[0] == tournament.winner[game] ? teams[1] : teams[0]] = tournament.winner[game];
  }
  for (PlayerResult& result : results) {
    if (result.winsIf)
      result.winsIf = WinningOutcome{standsFor[result.winsIf->champion], standsFor[result.winsIf->runnerUp]};
  }
  // A played game is decided: no path needs it, and its loser goes on in none.
  for (Path& path : ifWins.paths) {
    for (int game = tournament.firstOpenGame; game < pool::kGames; ++game) {
      path.winners[game] = standsFor[path.winners[game]];
      if (tournament.played[game])
        path.shared &= ~(std::uint64_t{1} << game);
    }
  }
  // Nor is a played game a next game; a game of the round after whose two teams have won played games is.
  const auto notNext = [&tournament](int game) { return tournament.played[game]; };
  const std::size_t games = ifWins.games.size();
  std::vector<std::size_t> kept;
  for (std::size_t k = 0; k < games; ++k) {
    if (!notNext(ifWins.games[k]))
      kept.push_back(k);
  }
  std::erase_if(ifWins.games, notNext);
  if (games == 0)
    return;
  for (std::vector<IfWin>& piece : ifWins.pieces) {
    std::vector<IfWin> rows;
    for (std::size_t row = 0; row < piece.size() / (games * 2); ++row) {
      for (const std::size_t k : kept) {
        rows.push_back(piece[(row * games + k) * 2]);
        rows.push_back(piece[(row * games + k) * 2 + 1]);
      }
    }
    piece = std::move(rows);
  }
}

// The rivals whose staying ahead the page gives as the reason an eliminated player is out.
constexpr std::size_t kRivalsTried = 16;

// For every eliminated player whose maximum possible is above the leader's total, a rival among the
// leaders by points of the games decided who ends above the player in every outcome: the rival's lead
// stays above 0 even when every undecided game that the player's pick can still win goes to that pick
// and the rival's differs. Without negative weights undecided only.
std::vector<std::array<std::uint32_t, 2>> FindRivalsAhead(const pool::Pool& pool,
                                                          const Tournament& tournament,
                                                          const std::vector<PlayerResult>& results) {
  std::vector<std::array<std::uint32_t, 2>> found;
  if (results.empty() || tournament.openGames == 0 ||
      std::any_of(tournament.weight.begin() + tournament.firstOpenGame, tournament.weight.end(),
                  [](std::int16_t weight) { return weight < 0; }))
    return found;
  // The points that no outcome changes: those of the games decided and played.
  const auto fixed = [&](std::size_t player) {
    const PlayerResult& result = results[player];
    std::int32_t points = 0;
    for (int round = 1; round <= tournament.lastRound; ++round)
      points += result.points[round - 1];
    for (int game = tournament.firstOpenGame; game < pool::kGames; ++game) {
      if (tournament.played[game] && pool.picks[game][player] == tournament.pickOf[tournament.winner[game]])
        points += tournament.weight[game];
    }
    return points;
  };
  std::int32_t leaderTotal = std::numeric_limits<std::int32_t>::min();
  for (const PlayerResult& result : results)
    leaderTotal = std::max(leaderTotal, result.total);
  const auto due = [&](std::size_t player) {
    return results[player].status == Status::kEliminated && results[player].maxPossible > leaderTotal;
  };
  bool anyDue = false;
  for (std::size_t player = 0; player < results.size() && !anyDue; ++player)
    anyDue = due(player);
  if (!anyDue)
    return found;
  // The leaders by those points, best first, kept in a short list as the players go by.
  std::vector<std::pair<std::int32_t, std::uint32_t>> leaders;
  for (std::uint32_t player = 0; player < results.size(); ++player) {
    const std::pair<std::int32_t, std::uint32_t> entry{fixed(player), player};
    const auto at = std::lower_bound(leaders.begin(), leaders.end(), entry, [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    if (static_cast<std::size_t>(at - leaders.begin()) < kRivalsTried) {
      leaders.insert(at, entry);
      if (leaders.size() > kRivalsTried)
        leaders.pop_back();
    }
  }
  for (std::uint32_t player = 0; player < results.size(); ++player) {
    if (!due(player))
      continue;
    const std::int32_t own = fixed(player);
    for (const auto& [points, rival] : leaders) {
      std::int32_t lead = points - own;
      for (int game = tournament.firstOpenGame; game < pool::kGames && lead > 0; ++game) {
        const std::uint8_t pick = pool.picks[game][player];
        if (!tournament.played[game] && pick != pool.picks[game][rival] &&
            tournament.live[game - tournament.firstOpenGame][pick])
          lead -= tournament.weight[game];
      }
      if (lead > 0) {
        found.push_back({player, rival});
        break;
      }
    }
  }
  return found;
}

// Once every game is decided the players ranked first are the champions and share the chance.
void DecideFinal(std::vector<PlayerResult>& standings) {
  std::size_t champions = 0;
  while (champions < standings.size() && standings[champions].rank == 1)
    ++champions;
  for (std::size_t i = 0; i < standings.size(); ++i) {
    standings[i].status = i < champions ? Status::kChampion : Status::kEliminated;
    standings[i].chance = i < champions ? 1.0 / static_cast<double>(champions) : 0.0;
  }
}

}  // namespace

Analysis AnalysePool(const pool::Pool& pool, const Options& options) {
  return AnalysePool(pool, options, {});
}

Analysis AnalysePool(const pool::Pool& pool, const Options& options,
                     const std::vector<ChosenWinner>& chosen) {
  Analysis analysis;
  analysis.popularity = CountPopularity(pool);
  Tournament tournament = detail::DescribeTournament(pool, chosen);
  if (options.ratings) {
    tournament.rated = true;
    tournament.rating = *options.ratings;
  }
  std::vector<detail::GivenGame> given;
  for (const ChosenWinner& game : chosen)
    given.push_back({pool::GameIndex(game.round, game.game), game.team});
  // The count takes the played games as given too: it then counts each outcome once.
  std::vector<detail::GivenGame> counted = given;
  for (int game = tournament.firstOpenGame; game < pool::kGames; ++game) {
    if (tournament.played[game])
      counted.push_back({game, tournament.winner[game]});
  }
  const int undecided = tournament.openGames - static_cast<int>(counted.size());
  Scores scores = ScorePlayers(pool, tournament, options.places);
  std::vector<PlayerResult>& results = scores.results;
  analysis.places = options.places;
  detail::PlaceRows placeRows;
  if (tournament.openGames == 0) {
    analysis.method = Method::kExact;
  } else if (!results.empty()) {
    detail::Candidates candidates{{}, &results, tournament.lastRound};
    detail::IfWinsRows ifWins;
    for (PlayerResult& result : results) {
      if (result.maxPossible < scores.surestFinal) {
        result.status = Status::kEliminated;
        result.chance = 0.0;
        continue;
      }
      candidates.players.push_back(result.number - 1);
    }
    // Who may reach one of the places: fewer players than the places are surely above them.
    const auto mayPlace = [&] {
      detail::Candidates placed{{}, &results, tournament.lastRound};
      for (const PlayerResult& result : results) {
        if (result.maxPossible >= scores.surestPlaced)
          placed.players.push_back(result.number - 1);
      }
      return placed;
    };
    Options simulated = options;
    bool simulatePlaces = false;
    bool placesCounted = false;
    bool walked = false;
    const bool countable = options.countOutcomes && undecided <= detail::kMostCountedGames &&
                           candidates.players.size() <= CountLimit(options);
    if (given.empty() && tournament.openGames <= detail::kMostEnumeratedGames) {
      detail::EnumerateOutcomes(tournament, pool, candidates, results, ifWins);
      analysis.method = Method::kExact;
      walked = true;
    } else if (countable && (counted.empty() || tournament.lastRound >= 1)) {
      // The count finds the places too when it can take everyone who may reach one; else they come
      // from simulations.
      detail::Candidates placed;
      if (options.places > 1) {
        placed = mayPlace();
        placesCounted = placed.players.size() <= CountLimit(options);
      }
      if (placesCounted) {
        std::vector<std::uint32_t>().swap(candidates.players);
        analysis.outcomes = detail::CountOutcomes(tournament, pool, placed, counted, results, ifWins,
                                                  options.share, {options.places, &placeRows});
      } else {
        std::vector<std::uint32_t>().swap(placed.players);
        analysis.outcomes =
            detail::CountOutcomes(tournament, pool, candidates, counted, results, ifWins, options.share);
        simulatePlaces = options.places > 1 && options.simulations > 0;
      }
      analysis.method = Method::kExact;
    } else {
      if (options.simulations > 0) {
        simulated.simulations =
            SimulationsThatFit(candidates, tournament, options.simulations, analysis.notice);
        detail::SimulateOutcomes(tournament, pool, candidates, simulated, results, ifWins);
        analysis.method = Method::kSimulation;
        analysis.simulations = simulated.simulations;
        simulatePlaces = true;
      }
      if (!given.empty()) {
        // The search knows no chosen games: the statuses come from the simulations alone, and what the
        // next games do is left out, as some of them are chosen.
        ifWins = {};
      } else {
        std::string searchNotice;
        detail::SearchOutcomes(tournament, pool, candidates, results, searchNotice);
        if (!searchNotice.empty())
          analysis.notice += (analysis.notice.empty() ? "" : " ") + searchNotice;
      }
    }
    if (options.places > 1 && (simulatePlaces || walked)) {
      // The candidates' list goes first, so that the two are never held at once.
      std::vector<std::uint32_t>().swap(candidates.players);
      const detail::Candidates placed = mayPlace();
      if (!simulatePlaces) {
        detail::EnumeratePlaces(tournament, pool, placed, options.places, placeRows);
      } else {
        if (analysis.method == Method::kExact) {
          std::string unused;
          simulated.simulations = SimulationsThatFit(placed, tournament, options.simulations, unused);
          analysis.placeSimulations = simulated.simulations;
        }
        detail::SimulatePlaces(tournament, pool, placed, simulated, options.places, placeRows);
      }
    }
    TakePlayedAsDecided(tournament, results, ifWins);
    for (const int game : ifWins.games) {
      const int round = tournament.round[game];
      analysis.nextGames.push_back(
          {round, game - pool::GameIndex(round, 1) + 1, detail::Meeting(tournament.winner, game, round)});
    }
    analysis.ifWinsPlayers = std::move(ifWins.players);
    analysis.ifWins = std::move(ifWins.pieces);
    analysis.paths = std::move(ifWins.paths);
  }
  analysis.placesPlayers = std::move(placeRows.players);
  analysis.placeChances = std::move(placeRows.rows);
  analysis.staysAhead = FindRivalsAhead(pool, tournament, results);
  OrderStandings(pool, options, tournament.firstOpenGame > 0 || tournament.playedGames > 0, results);
  if (tournament.openGames == 0) {
    DecideFinal(results);
    PlacesOfRanks(results, analysis);
  }
  analysis.aheadOf = detail::FindPlayersAhead(tournament, pool, results);
  analysis.standings = std::move(results);
  return analysis;
}

std::uint64_t MemoryNeeded(std::uint64_t players) {
  constexpr std::uint64_t kNameLine = 30;
  constexpr std::uint64_t kPoolPerPlayer =
      pool::kGames + sizeof(decltype(pool::Pool::nameEnds)::value_type) + kNameLine;
  return players * (kPoolPerPlayer + sizeof(PlayerResult));
}

}  // namespace analysis
