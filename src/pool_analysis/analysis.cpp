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

}  // namespace detail

namespace {

using detail::Tournament;

// Players are scored in blocks of this many per work item.
constexpr std::size_t kScoringBlock = 4096;

struct Scores {
  std::vector<PlayerResult> results;  // in picks-file order
  std::int32_t surestFinal = std::numeric_limits<std::int32_t>::min();
};

// Points by round exactly as the standings report adds them, correct picks, the maximum possible, and the
// lowest final total each player is sure of.
Scores ScorePlayers(const pool::Pool& pool, const Tournament& tournament) {
  const std::size_t players = pool::NumberOfPlayers(pool);
  Scores scores;
  scores.results.resize(players);
  const std::size_t blocks = (players + kScoringBlock - 1) / kScoringBlock;
  const std::size_t workers = console::WorkerCount();
  std::vector<std::int32_t> surest(workers, std::numeric_limits<std::int32_t>::min());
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
        if (game < tournament.firstOpenGame || tournament.given[game]) {
          if (pick == tournament.pickOf[tournament.winner[game]]) {
            result.points[round - 1] += weight;
            ++result.correct;
            if (tournament.given[game])
              given += weight;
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
      surest[worker] = std::max(surest[worker], decided + loss);
    }
  });
  for (const std::int32_t value : surest)
    scores.surestFinal = std::max(scores.surestFinal, value);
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

// Sorts the results into standings order and gives each its rank.
void OrderStandings(const pool::Pool& pool, const Options& options, std::vector<PlayerResult>& results) {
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
        i > 0 && results[i].total == results[i - 1].total && key(results[i]) == key(results[i - 1]);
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
  const Tournament tournament = detail::DescribeTournament(pool, chosen);
  std::vector<detail::GivenGame> given;
  for (const ChosenWinner& game : chosen)
    given.push_back({pool::GameIndex(game.round, game.game), game.team});
  const int undecided = tournament.openGames - static_cast<int>(given.size());
  Scores scores = ScorePlayers(pool, tournament);
  std::vector<PlayerResult>& results = scores.results;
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
    const bool countable = options.countOutcomes && undecided <= detail::kMostCountedGames &&
                           candidates.players.size() <= detail::kMostCountedCandidates;
    if (given.empty() && tournament.openGames <= detail::kMostEnumeratedGames) {
      detail::EnumerateOutcomes(tournament, pool, candidates, results, ifWins);
      analysis.method = Method::kExact;
    } else if (countable && (given.empty() || tournament.lastRound >= 1)) {
      analysis.outcomes = detail::CountOutcomes(tournament, pool, candidates, given, results, ifWins);
      analysis.method = Method::kExact;
    } else if (!given.empty()) {
      // The search knows no chosen games: the statuses come from the simulations alone, and what the next
      // games do is left out, as some of them are chosen.
      if (options.simulations > 0) {
        Options simulated = options;
        simulated.simulations =
            SimulationsThatFit(candidates, tournament, options.simulations, analysis.notice);
        detail::SimulateOutcomes(tournament, pool, candidates, simulated, results, ifWins);
        analysis.method = Method::kSimulation;
        analysis.simulations = simulated.simulations;
      }
      ifWins = {};
    } else {
      if (options.simulations > 0) {
        Options simulated = options;
        simulated.simulations =
            SimulationsThatFit(candidates, tournament, options.simulations, analysis.notice);
        detail::SimulateOutcomes(tournament, pool, candidates, simulated, results, ifWins);
        analysis.method = Method::kSimulation;
        analysis.simulations = simulated.simulations;
      }
      std::string searchNotice;
      detail::SearchOutcomes(tournament, pool, candidates, results, searchNotice);
      if (!searchNotice.empty())
        analysis.notice += (analysis.notice.empty() ? "" : " ") + searchNotice;
    }
    for (const int game : ifWins.games) {
      const int round = tournament.round[game];
      analysis.nextGames.push_back(
          {round, game - pool::GameIndex(round, 1) + 1, detail::Meeting(tournament.winner, game, round)});
    }
    analysis.ifWinsPlayers = std::move(ifWins.players);
    analysis.ifWins = std::move(ifWins.pieces);
    analysis.paths = std::move(ifWins.paths);
  }
  OrderStandings(pool, options, results);
  if (tournament.openGames == 0)
    DecideFinal(results);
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
