// Who comes first in the outcomes of the undecided games. The candidates are taken in blocks; each block
// holds its players' picks of the undecided games game by game, so that scoring one game for a whole
// block is one short loop over bytes. First place needs every candidate's final total, so each analysis
// makes two passes: one for the best total and how many share it in each outcome, one for who they are.
#include "pool_analysis/outcomes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "console/parallel.h"

namespace analysis::detail {

namespace {

constexpr std::size_t kBlock = 1024;
constexpr std::size_t kVectorPlayers = 32;
constexpr std::size_t kSimulationBatch = 256;
// Half the 95 % interval of a mean, in standard errors.
constexpr double kNormalQuantile95 = 1.959963984540054;
// With no success in n runs, the chance lies below this many in n, at 95 % (the rule of three).
constexpr double kNoneInRuns95 = 3;
constexpr std::int32_t kNoTotal = std::numeric_limits<std::int32_t>::min();
// A simulated game with ratings is drawn from a number of this many bits, exact in a double.
constexpr int kWordBits = 64;
constexpr int kDrawBits = 53;

// A block of candidates with their picks of the undecided games, game after game.
struct CandidateBlock {
  std::size_t first = 0;
  std::size_t size = 0;
  std::vector<std::uint8_t> picks;
  std::vector<std::int32_t> decided;
};

void GatherBlock(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                 std::size_t block, CandidateBlock& out) {
  out.first = block * kBlock;
  out.size = std::min(kBlock, candidates.players.size() - out.first);
  out.picks.resize(static_cast<std::size_t>(tournament.openGames) * kBlock);
  out.decided.resize(out.size);
  for (std::size_t j = 0; j < out.size; ++j)
    out.decided[j] = candidates.Decided(out.first + j);
  for (int open = 0; open < tournament.openGames; ++open) {
    const std::vector<std::uint8_t>& picks = pool.picks[tournament.firstOpenGame + open];
    std::uint8_t* row = out.picks.data() + open * kBlock;
    for (std::size_t j = 0; j < out.size; ++j)
      row[j] = picks[candidates.players[out.first + j]];
  }
}

std::size_t BlockCount(const Candidates& candidates) {
  return (candidates.players.size() + kBlock - 1) / kBlock;
}

// The final totals of a block in the outcome whose winners of the undecided games have these pick values.
// The right picks of a round are counted in bytes first, a round having fewer games than a byte counts,
// so that the loop over the block's players compares and adds bytes only.
void FinalsIn(const Tournament& tournament, const CandidateBlock& block, const std::uint8_t* values,
              std::int32_t* finals) {
  alignas(64) std::array<std::uint8_t, kBlock> right;
  const std::int32_t* base = block.decided.data();
  // Whole vectors of players: the picks past the block's players are there and never used.
  const std::size_t width =
      std::min(kBlock, (block.size + kVectorPlayers - 1) / kVectorPlayers * kVectorPlayers);
  for (int open = 0; open < tournament.openGames;) {
    const int round = tournament.round[tournament.firstOpenGame + open];
    const int end = std::min(tournament.openGames, pool::GameIndex(round, pool::GamesInRound(round)) + 1 -
                                                       tournament.firstOpenGame);
    std::fill_n(right.begin(), width, 0);
    for (; open < end; ++open) {
      const std::uint8_t value = values[open];
      const std::uint8_t* row = block.picks.data() + open * kBlock;
      for (std::size_t j = 0; j < width; ++j)
        right[j] += row[j] == value;
    }
    const std::int32_t weight = tournament.weight[pool::GameIndex(round, 1)];
    for (std::size_t j = 0; j < block.size; ++j)
      finals[j] = base[j] + weight * right[j];
    // The first round's sums start from the decided points, the others from the sums so far.
    base = finals;
  }
}

struct Best {
  std::int32_t total = kNoTotal;
  std::uint32_t count = 0;
};

Best BestOf(const std::int32_t* finals, std::size_t size) {
  Best best;
  for (std::size_t j = 0; j < size; ++j)
    best.total = std::max(best.total, finals[j]);
  for (std::size_t j = 0; j < size; ++j)
    best.count += finals[j] == best.total;
  return best;
}

void Merge(Best& into, const Best& from) {
  if (from.total > into.total)
    into = from;
  else if (from.total == into.total)
    into.count += from.count;
}

// Per worker, the best of each outcome; merged into the first.
std::vector<Best> MergeWorkers(std::vector<std::vector<Best>>& perWorker) {
  std::vector<Best> merged = std::move(perWorker[0]);
  for (std::size_t worker = 1; worker < perWorker.size(); ++worker) {
    for (std::size_t outcome = 0; outcome < merged.size(); ++outcome)
      Merge(merged[outcome], perWorker[worker][outcome]);
  }
  return merged;
}

// A depth-first walk of every outcome of the undecided games for one block, with the block's totals
// after each level kept, so that each step scores one game.
class OutcomeWalk {
 public:
  OutcomeWalk(const Tournament& tournament, const CandidateBlock& block)
      : tournament_(tournament),
        block_(block),
        totals_(static_cast<std::size_t>(tournament.openGames + 1) * kBlock),
        winners_(tournament.winner) {
    std::copy(block.decided.begin(), block.decided.end(), totals_.begin());
  }

  // atLeaf(outcome, finals, chance) for every outcome, numbered by the sides that win (bit i for
  // undecided game i), with its chance: the product of the chances of its games' winners.
  template <typename Leaf>
  void Walk(Leaf&& atLeaf) {
    Step(0, 0, 1.0, atLeaf);
  }
  const Winners& CurrentWinners() const { return winners_; }

 private:
  template <typename Leaf>
  void Step(int level, std::uint32_t outcome, double chance, Leaf& atLeaf) {
    const std::int32_t* current = totals_.data() + level * kBlock;
    if (level == tournament_.openGames) {
      atLeaf(outcome, current, chance);
      return;
    }
    const int game = tournament_.firstOpenGame + level;
    const auto teams = Meeting(winners_, game, tournament_.round[game]);
    const double first = FirstTeamWins(tournament_, game, teams);
    const std::uint8_t* picks = block_.picks.data() + level * kBlock;
    std::int32_t* next = totals_.data() + (level + 1) * kBlock;
    const std::int32_t weight = tournament_.weight[game];
    for (std::uint32_t side = 0; side < 2; ++side) {
      winners_[game] = teams[side];
      const std::uint8_t value = tournament_.pickOf[teams[side]];
      for (std::size_t j = 0; j < block_.size; ++j)
        next[j] = current[j] + (picks[j] == value ? weight : 0);
      Step(level + 1, outcome | side << level, chance * (side == 0 ? first : 1 - first), atLeaf);
    }
  }

  const Tournament& tournament_;
  const CandidateBlock& block_;
  std::vector<std::int32_t> totals_;
  Winners winners_;
};

std::uint64_t Mix(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A batch of simulated outcomes: the pick value of each undecided game's winner, and the finalists.
struct SimulationBatch {
  std::size_t size = 0;
  std::vector<std::uint8_t> values;
  std::vector<WinningOutcome> finals;
  std::vector<std::uint64_t> sides;  // bit i: the side that wins undecided game i
};

// What the next games do to the chances of a block's candidates who came first in a simulation: for
// each, the sum of their shares and that of the shares' squares with either team of each next game
// winning, which become the chance and its margin in place. Few of a block come first, so only they
// have rows.
struct BlockIfWins {
  std::vector<std::uint32_t> members;  // in increasing order, with their rows
  std::vector<IfWin> sums;             // (row * games + k) * 2 + side: the sum, then the squares'

  IfWin* RowOf(std::uint32_t member, std::size_t games) {
    const auto at = std::lower_bound(members.begin(), members.end(), member);
    const auto row = static_cast<std::size_t>(at - members.begin());
    if (at == members.end() || *at != member) {
      members.insert(at, member);
      sums.insert(sums.begin() + static_cast<std::ptrdiff_t>(row * games * 2), games * 2, IfWin{});
    }
    return sums.data() + row * games * 2;
  }
};

// Simulation number s is drawn from the seed and s alone, so every run gives the same outcomes.
void DrawBatch(const Tournament& tournament, std::uint64_t seed, std::uint64_t first, std::size_t size,
               SimulationBatch& batch) {
  const auto open = static_cast<std::size_t>(tournament.openGames);
  batch.size = size;
  batch.values.resize(size * open);
  batch.finals.resize(size);
  batch.sides.resize(size);
  const std::uint64_t stream = Mix(seed);
  for (std::size_t s = 0; s < size; ++s) {
    // A coin for each game: the bits of one number. With ratings, a number of its own for each game,
    // below the first team's chance in 2^64 when the first team wins.
    std::uint64_t sides = Mix(stream + first + s);
    const std::uint64_t draws = (first + s) * pool::kGames;
    Winners winners = tournament.winner;
    for (std::size_t i = 0; i < open; ++i) {
      const int game = tournament.firstOpenGame + static_cast<int>(i);
      const auto teams = Meeting(winners, game, tournament.round[game]);
      if (tournament.rated) {
        const double below = std::ldexp(FirstTeamWins(tournament, game, teams), kDrawBits);
        const auto draw = static_cast<double>(Mix(stream ^ Mix(draws + i)) >> (kWordBits - kDrawBits));
        sides = (sides & ~(std::uint64_t{1} << i)) | std::uint64_t{draw >= below} << i;
      }
      winners[game] = tournament.given[game] ? tournament.winner[game] : teams[(sides >> i) & 1];
      batch.values[s * open + i] = tournament.pickOf[winners[game]];
    }
    batch.sides[s] = sides;
    batch.finals[s] = WinningOutcomeOf(winners);
  }
}

// The mean of shares in runs and half its 95 % interval, from their sum and the sum of their squares.
IfWin Estimate(double sum, double squares, std::uint64_t count) {
  const auto runs = static_cast<double>(std::max<std::uint64_t>(count, 1));
  const double mean = sum / runs;
  const double variance = runs > 1 ? std::max(0.0, (squares - runs * mean * mean) / (runs - 1)) : 0.0;
  // A candidate who never came first may still have a chance: below 3 in the number of runs, at 95 %.
  return {mean, mean > 0 ? kNormalQuantile95 * std::sqrt(variance / runs) : kNoneInRuns95 / runs};
}

// The next games, whose teams are known: the games of the round after the last decided, and those of the
// round after it whose two teams have won games already played. Each walk and simulation holds the side
// that wins undecided game i in bit i of its outcome.
std::vector<int> NextGamesOf(const Tournament& tournament) {
  std::vector<int> games;
  if (tournament.openGames == 0)
    return games;
  const int round = tournament.round[tournament.firstOpenGame];
  for (int game = 1; game <= pool::GamesInRound(round); ++game)
    games.push_back(pool::GameIndex(round, game));
  for (int game = 1; round < pool::kRounds && game <= pool::GamesInRound(round + 1); ++game) {
    const auto [first, second] = pool::FeederSlots(game);
    if (tournament.played[pool::GameIndex(round, first)] && tournament.played[pool::GameIndex(round, second)])
      games.push_back(pool::GameIndex(round + 1, game));
  }
  return games;
}

// The bit of each next game in the number of an outcome.
std::vector<int> OutcomeBitsOf(const Tournament& tournament, const std::vector<int>& games) {
  std::vector<int> bits;
  for (const int game : games)
    bits.push_back(game - tournament.firstOpenGame);
  return bits;
}

// The rows of each block of candidates, block after block.
void JoinRows(std::vector<IfWinsRows>& blockRows, IfWinsRows& ifWins) {
  for (IfWinsRows& rows : blockRows) {
    ifWins.players.insert(ifWins.players.end(), rows.players.begin(), rows.players.end());
    ifWins.pieces.push_back(std::move(rows.pieces.front()));
    ifWins.paths.insert(ifWins.paths.end(), rows.paths.begin(), rows.paths.end());
  }
}

// The best totals of an outcome, highest first, with how many players hold each: as many as the first
// places need, a total being kept while fewer players than the places stand above it. Two podiums of
// parts of the players merge into that of them all.
struct Podium {
  std::array<std::int32_t, kMostPlaces> totals{};
  std::array<std::uint32_t, kMostPlaces> counts{};
  int size = 0;

  void Add(std::int32_t total, std::uint32_t count, int places) {
    int at = 0;
    std::uint32_t above = 0;
    while (at < size && totals[at] > total)
      above += counts[at++];
    if (above >= static_cast<std::uint32_t>(places))
      return;
    if (at < size && totals[at] == total) {
      counts[at] += count;
    } else {
      for (int i = std::min(size, places - 1); i > at; --i) {
        totals[i] = totals[i - 1];
        counts[i] = counts[i - 1];
      }
      totals[at] = total;
      counts[at] = count;
      size = std::min(size + 1, places);
    }
    // Totals with the places all taken above them go.
    above = 0;
    for (int i = 0; i < size; ++i) {
      if (above >= static_cast<std::uint32_t>(places)) {
        size = i;
        break;
      }
      above += counts[i];
    }
  }
  void Merge(const Podium& other, int places) {
    for (int i = 0; i < other.size; ++i)
      Add(other.totals[i], other.counts[i], places);
  }
  // The place a total starts at (from 0) and how many share it; none when it takes no place of the first.
  bool PlaceOf(std::int32_t total, std::uint32_t& above, std::uint32_t& sharing) const {
    above = 0;
    for (int i = 0; i < size; ++i) {
      if (totals[i] == total) {
        sharing = counts[i];
        return true;
      }
      above += counts[i];
    }
    return false;
  }
};

// The podiums of every outcome, each in as little room as its places take.
class PodiumTable {
 public:
  PodiumTable(std::size_t outcomes, int places)
      : places_(static_cast<std::size_t>(places)),
        totals_(outcomes * places_),
        counts_(outcomes * places_),
        sizes_(outcomes) {}

  Podium Load(std::size_t outcome) const {
    Podium podium;
    podium.size = sizes_[outcome];
    std::copy_n(totals_.begin() + static_cast<std::ptrdiff_t>(outcome * places_), podium.size,
                podium.totals.begin());
    std::copy_n(counts_.begin() + static_cast<std::ptrdiff_t>(outcome * places_), podium.size,
                podium.counts.begin());
    return podium;
  }
  void Merge(std::size_t outcome, const Podium& other) {
    Podium podium = Load(outcome);
    podium.Merge(other, static_cast<int>(places_));
    sizes_[outcome] = static_cast<std::uint8_t>(podium.size);
    std::copy_n(podium.totals.begin(), podium.size,
                totals_.begin() + static_cast<std::ptrdiff_t>(outcome * places_));
    std::copy_n(podium.counts.begin(), podium.size,
                counts_.begin() + static_cast<std::ptrdiff_t>(outcome * places_));
  }

 private:
  std::size_t places_;
  std::vector<std::int32_t> totals_;
  std::vector<std::uint32_t> counts_;
  std::vector<std::uint8_t> sizes_;
};

Podium PodiumOf(const std::int32_t* finals, std::size_t size, int places) {
  Podium podium;
  for (std::size_t j = 0; j < size; ++j) {
    if (podium.size == places && finals[j] < podium.totals[places - 1])
      continue;
    podium.Add(finals[j], 1, places);
  }
  return podium;
}

// Adds the shares of the places a player holds with this total in an outcome of this weight to sums
// (per place, the sum and the sum of the squares); false when the total takes no place of the first.
bool AddPlaces(const Podium& podium, std::int32_t total, double weight, int places, IfWin* sums) {
  std::uint32_t above = 0;
  std::uint32_t sharing = 0;
  if (!podium.PlaceOf(total, above, sharing))
    return false;
  const double share = weight / sharing;
  for (std::uint32_t place = above; place < std::min<std::uint32_t>(above + sharing, places); ++place) {
    sums[place].chance += share;
    sums[place].margin += share * share;
  }
  return true;
}

// The players of a block who hold a place in some simulated outcome, in increasing order, with their
// sums of each place: few of a block do, so only they have rows.
struct BlockPlaces {
  std::vector<std::uint32_t> members;
  std::vector<IfWin> sums;  // member row * places + place

  IfWin* RowOf(std::uint32_t member, int places) {
    const auto at = std::lower_bound(members.begin(), members.end(), member);
    const auto row = static_cast<std::size_t>(at - members.begin());
    if (at == members.end() || *at != member) {
      members.insert(at, member);
      sums.insert(sums.begin() + static_cast<std::ptrdiff_t>(row * places), places, IfWin{});
    }
    return sums.data() + row * places;
  }
};

// The rows of the players of a block who hold a place in some outcome, after those of the blocks before.
void JoinPlaceRows(const Candidates& candidates, std::size_t first, const std::vector<IfWin>& sums,
                   const std::vector<bool>& placed, int places, PlaceRows& rows) {
  for (std::size_t j = 0; j < placed.size(); ++j) {
    if (!placed[j])
      continue;
    rows.players.push_back(candidates.players[first + j]);
    rows.rows.insert(rows.rows.end(), sums.begin() + static_cast<std::ptrdiff_t>(j * places),
                     sums.begin() + static_cast<std::ptrdiff_t>((j + 1) * places));
  }
}

}  // namespace

void EnumeratePlaces(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                     int places, PlaceRows& rows) {
  rows = {};
  const std::size_t blocks = BlockCount(candidates);
  const std::size_t outcomes = std::size_t{1} << tournament.openGames;
  const std::size_t workers = console::WorkerCount();
  std::vector<PodiumTable> perWorker(workers, PodiumTable(outcomes, places));
  console::ParallelFor(workers, blocks, [&](std::size_t index, std::size_t worker) {
    CandidateBlock block;
    GatherBlock(tournament, pool, candidates, index, block);
    PodiumTable& podiums = perWorker[worker];
    OutcomeWalk(tournament, block).Walk([&](std::uint32_t outcome, const std::int32_t* finals, double) {
      podiums.Merge(outcome, PodiumOf(finals, block.size, places));
    });
  });
  PodiumTable podiums = std::move(perWorker[0]);
  for (std::size_t worker = 1; worker < workers; ++worker) {
    for (std::size_t outcome = 0; outcome < outcomes; ++outcome)
      podiums.Merge(outcome, perWorker[worker].Load(outcome));
  }
  std::vector<PlaceRows> blockRows(blocks);
  console::ParallelFor(workers, blocks, [&](std::size_t index, std::size_t) {
    CandidateBlock block;
    GatherBlock(tournament, pool, candidates, index, block);
    std::vector<IfWin> sums(block.size * places);
    std::vector<bool> placed(block.size);
    OutcomeWalk(tournament, block)
        .Walk([&](std::uint32_t outcome, const std::int32_t* finals, double chance) {
          const Podium podium = podiums.Load(outcome);
          const std::int32_t last = podium.totals[podium.size - 1];
          for (std::size_t j = 0; j < block.size; ++j) {
            if (finals[j] >= last && AddPlaces(podium, finals[j], chance, places, sums.data() + j * places))
              placed[j] = true;
          }
        });
    for (IfWin& sum : sums)
      sum.margin = 0;
    JoinPlaceRows(candidates, block.first, sums, placed, places, blockRows[index]);
  });
  for (PlaceRows& block : blockRows) {
    rows.players.insert(rows.players.end(), block.players.begin(), block.players.end());
    rows.rows.insert(rows.rows.end(), block.rows.begin(), block.rows.end());
  }
}

void SimulatePlaces(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                    const Options& options, int places, PlaceRows& rows) {
  rows = {};
  const std::size_t blocks = BlockCount(candidates);
  const std::size_t workers = console::WorkerCount();
  // Per block, the sums of its players' shares of each place and of their squares, and who has one.
  std::vector<BlockPlaces> blockPlaces(blocks);
  SimulationBatch batch;
  const auto open = static_cast<std::size_t>(tournament.openGames);
  for (std::uint64_t first = 0; first < options.simulations; first += kSimulationBatch) {
    const auto size =
        static_cast<std::size_t>(std::min<std::uint64_t>(kSimulationBatch, options.simulations - first));
    DrawBatch(tournament, options.seed, first, size, batch);
    std::vector<std::vector<Podium>> perWorker(workers, std::vector<Podium>(size));
    // The best total of each block in each simulation: a block whose best takes no place is not scored
    // again.
    std::vector<std::int32_t> blockBest(blocks * size);
    console::ParallelFor(workers, blocks, [&](std::size_t index, std::size_t worker) {
      CandidateBlock block;
      GatherBlock(tournament, pool, candidates, index, block);
      std::vector<std::int32_t> finals(kBlock);
      for (std::size_t s = 0; s < size; ++s) {
        FinalsIn(tournament, block, batch.values.data() + s * open, finals.data());
        const Podium podium = PodiumOf(finals.data(), block.size, places);
        blockBest[index * size + s] = podium.totals[0];
        perWorker[worker][s].Merge(podium, places);
      }
    });
    std::vector<Podium> podiums = std::move(perWorker[0]);
    for (std::size_t worker = 1; worker < workers; ++worker) {
      for (std::size_t s = 0; s < size; ++s)
        podiums[s].Merge(perWorker[worker][s], places);
    }
    console::ParallelFor(workers, blocks, [&](std::size_t index, std::size_t) {
      CandidateBlock block;
      std::vector<std::int32_t> finals(kBlock);
      for (std::size_t s = 0; s < size; ++s) {
        const Podium& podium = podiums[s];
        const std::int32_t last = podium.totals[podium.size - 1];
        if (blockBest[index * size + s] < last)
          continue;
        if (block.picks.empty())
          GatherBlock(tournament, pool, candidates, index, block);
        FinalsIn(tournament, block, batch.values.data() + s * open, finals.data());
        for (std::size_t j = 0; j < block.size; ++j) {
          std::uint32_t above = 0;
          std::uint32_t sharing = 0;
          if (finals[j] >= last && podium.PlaceOf(finals[j], above, sharing))
            AddPlaces(podium, finals[j], 1, places,
                      blockPlaces[index].RowOf(static_cast<std::uint32_t>(j), places));
        }
      }
    });
  }
  for (std::size_t index = 0; index < blocks; ++index) {
    const BlockPlaces& mine = blockPlaces[index];
    for (const std::uint32_t member : mine.members)
      rows.players.push_back(candidates.players[index * kBlock + member]);
    for (const IfWin& sum : mine.sums)
      rows.rows.push_back(Estimate(sum.chance, sum.margin, options.simulations));
  }
}

void EnumerateOutcomes(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                       std::vector<PlayerResult>& results, IfWinsRows& ifWins) {
  ifWins = {};
  ifWins.games = NextGamesOf(tournament);
  const std::size_t games = ifWins.games.size();
  const std::vector<int> bits = OutcomeBitsOf(tournament, ifWins.games);
  const std::size_t blocks = BlockCount(candidates);
  const std::size_t outcomes = std::size_t{1} << tournament.openGames;
  const std::size_t workers = console::WorkerCount();
  std::vector<std::vector<Best>> perWorker(workers, std::vector<Best>(outcomes));
  console::ParallelFor(workers, blocks, [&](std::size_t index, std::size_t worker) {
    CandidateBlock block;
    GatherBlock(tournament, pool, candidates, index, block);
    std::vector<Best>& best = perWorker[worker];
    OutcomeWalk(tournament, block).Walk([&](std::uint32_t outcome, const std::int32_t* finals, double) {
      Merge(best[outcome], BestOf(finals, block.size));
    });
  });
  const std::vector<Best> best = MergeWorkers(perWorker);
  // The chance that either team wins each next game, whose teams are known.
  std::vector<double> sideChance(games * 2);
  for (std::size_t k = 0; k < games; ++k) {
    const int game = ifWins.games[k];
    sideChance[k * 2] = FirstTeamWins(tournament, Meeting(tournament.winner, game, tournament.round[game]));
    sideChance[k * 2 + 1] = 1 - sideChance[k * 2];
  }
  std::vector<IfWinsRows> blockRows(blocks, IfWinsRows{{}, {}, {{}}, {}});
  console::ParallelFor(workers, blocks, [&](std::size_t index, std::size_t) {
    CandidateBlock block;
    GatherBlock(tournament, pool, candidates, index, block);
    std::vector<double> share(block.size);
    // (j * games + k) * 2 + side: the shares with that side winning next game k.
    std::vector<double> ifShare(block.size * games * 2);
    std::vector<Path> paths(block.size);
    OutcomeWalk walk(tournament, block);
    walk.Walk([&](std::uint32_t outcome, const std::int32_t* finals, double chance) {
      const Best& first = best[outcome];
      for (std::size_t j = 0; j < block.size; ++j) {
        if (finals[j] != first.total)
          continue;
        share[j] += chance / first.count;
        for (std::size_t k = 0; k < games; ++k)
          ifShare[(j * games + k) * 2 + ((outcome >> bits[k]) & 1)] += chance / first.count;
        PlayerResult& result = results[candidates.players[block.first + j]];
        const Winners& winners = walk.CurrentWinners();
        Path& path = paths[j];
        if (!result.winsIf) {
          result.winsIf = WinningOutcomeOf(winners);
          path.winners = winners;
          path.shared = ~std::uint64_t{0} << tournament.firstOpenGame;
        }
        for (int game = tournament.firstOpenGame; game < pool::kGames; ++game) {
          if (winners[game] != path.winners[game])
            path.shared &= ~(std::uint64_t{1} << game);
        }
      }
    });
    for (std::size_t j = 0; j < block.size; ++j) {
      const std::uint32_t player = candidates.players[block.first + j];
      PlayerResult& result = results[player];
      result.status = result.winsIf ? Status::kCanStillWin : Status::kEliminated;
      result.chance = share[j];
      if (!result.winsIf)
        continue;
      blockRows[index].players.push_back(player);
      paths[j].player = player;
      blockRows[index].paths.push_back(paths[j]);
      for (std::size_t side = 0; side < games * 2; ++side)
        blockRows[index].pieces.front().push_back({ifShare[j * games * 2 + side] / sideChance[side], 0});
    }
  });
  JoinRows(blockRows, ifWins);
}

void SimulateOutcomes(const Tournament& tournament, const pool::Pool& pool, const Candidates& candidates,
                      const Options& options, std::vector<PlayerResult>& results, IfWinsRows& ifWins) {
  ifWins = {};
  ifWins.games = NextGamesOf(tournament);
  const std::size_t games = ifWins.games.size();
  const std::vector<int> bits = OutcomeBitsOf(tournament, ifWins.games);
  // runs[k * 2 + side]: the simulations in which that side wins next game k.
  std::vector<std::uint64_t> runs(games * 2);
  for (const std::uint32_t player : candidates.players) {
    results[player].chance = 0.0;
    results[player].margin = 0;
  }
  const std::size_t blocks = BlockCount(candidates);
  const std::size_t workers = console::WorkerCount();
  std::vector<BlockIfWins> blockIfWins(blocks);
  SimulationBatch batch;
  std::vector<std::int32_t> blockBest;
  const auto open = static_cast<std::size_t>(tournament.openGames);
  for (std::uint64_t first = 0; first < options.simulations; first += kSimulationBatch) {
    const auto size =
        static_cast<std::size_t>(std::min<std::uint64_t>(kSimulationBatch, options.simulations - first));
    DrawBatch(tournament, options.seed, first, size, batch);
    for (std::size_t s = 0; s < size; ++s) {
      for (std::size_t k = 0; k < games; ++k)
        ++runs[k * 2 + ((batch.sides[s] >> bits[k]) & 1)];
    }
    blockBest.assign(blocks * size, kNoTotal);
    std::vector<std::vector<Best>> perWorker(workers, std::vector<Best>(size));
    console::ParallelFor(workers, blocks, [&](std::size_t index, std::size_t worker) {
      CandidateBlock block;
      GatherBlock(tournament, pool, candidates, index, block);
      std::vector<std::int32_t> finals(kBlock);
      for (std::size_t s = 0; s < size; ++s) {
        FinalsIn(tournament, block, batch.values.data() + s * open, finals.data());
        const Best best = BestOf(finals.data(), block.size);
        blockBest[index * size + s] = best.total;
        Merge(perWorker[worker][s], best);
      }
    });
    const std::vector<Best> best = MergeWorkers(perWorker);
    // Only the blocks that hold the best total of a simulation are scored again.
    console::ParallelFor(workers, blocks, [&](std::size_t index, std::size_t) {
      CandidateBlock block;
      std::vector<std::int32_t> finals(kBlock);
      for (std::size_t s = 0; s < size; ++s) {
        if (blockBest[index * size + s] != best[s].total)
          continue;
        if (block.picks.empty())
          GatherBlock(tournament, pool, candidates, index, block);
        FinalsIn(tournament, block, batch.values.data() + s * open, finals.data());
        const double share = 1.0 / best[s].count;
        for (std::size_t j = 0; j < block.size; ++j) {
          if (finals[j] != best[s].total)
            continue;
          PlayerResult& result = results[candidates.players[block.first + j]];
          *result.chance += share;
          result.margin += share * share;
          IfWin* sums = blockIfWins[index].RowOf(static_cast<std::uint32_t>(j), games);
          for (std::size_t k = 0; k < games; ++k) {
            IfWin& sum = sums[k * 2 + ((batch.sides[s] >> bits[k]) & 1)];
            sum.chance += share;
            sum.margin += share * share;
          }
          if (!result.winsIf) {
            result.winsIf = batch.finals[s];
            result.status = Status::kCanStillWin;
          }
        }
      }
    });
  }
  for (const std::uint32_t player : candidates.players) {
    PlayerResult& result = results[player];
    const IfWin estimate = Estimate(*result.chance, result.margin, options.simulations);
    result.chance = estimate.chance;
    result.margin = estimate.margin;
  }
  for (std::size_t index = 0; index < blocks; ++index) {
    BlockIfWins& mine = blockIfWins[index];
    for (const std::uint32_t member : mine.members)
      ifWins.players.push_back(candidates.players[index * kBlock + member]);
    for (std::size_t i = 0; i < mine.sums.size(); ++i)
      mine.sums[i] = Estimate(mine.sums[i].chance, mine.sums[i].margin, runs[i % (games * 2)]);
    ifWins.pieces.push_back(std::move(mine.sums));
  }
}

}  // namespace analysis::detail
