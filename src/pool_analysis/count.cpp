// The count of every outcome while few enough games are undecided. The two halves of the bracket meet
// only in the final, so an outcome is an outcome of the left half, one of the right half and the final's
// winner, and a candidate's final total is the points of the decided games, of the left half, of the
// right half and of the final. The right half's outcomes are scored once per candidate, a row of lanes
// each; for an outcome of the left half each candidate's points of it and of the final, for either
// finalist, are a row of lanes too, so that the totals of a whole outcome are the sum of two rows, whose
// largest lane is first place, and the lanes at the top of the sum hold the places after it. The lanes are 16
// bits wide where the weights keep every total within them, 32 otherwise. Processes, then each process's
// threads, share the outcomes of the left half; every share of first place is counted in whole units, so that
// the sums, and the chances, are the same on any number of processes and threads. An outcome weighs its
// chance, the product of its games' winners' chances, in units of 2^-63: a fair coin in every game gives
// every outcome the same whole number.
#include <immintrin.h>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "console/parallel.h"
#include "pool_analysis/count_share.h"
#include "pool_analysis/outcomes.h"

namespace analysis::detail {

namespace {

constexpr int kFinal = pool::kGames - 1;
// The least common multiple of 1 to 46, the largest such that fits 64 bits: a share of first place among
// k players is kShareUnit / k units, exactly so up to 46 players.
constexpr std::uint64_t kShareUnit = 9419588158802421600ull;
using Units = unsigned __int128;
// The weight of an outcome of chance 1.
constexpr int kWeightBits = 63;
// The rows of the right half's outcomes are held this many bytes at a time.
constexpr std::size_t kChunkBytes = std::size_t{4} << 20;
// The outcomes of the left half handed to a thread at a time.
constexpr std::uint32_t kLeftPerItem = 16;
// A whole outcome has a number whose bit 62 - g is the side that wins game g, so that of two outcomes the
// one with the lower number comes first in a walk of the games in order, each first to its first team.
// The lowest number of the outcomes in which a candidate comes first names the winning outcome shown.
constexpr int OutcomeBit(int game) {
  return kFinal - game;
}
// The number of no outcome, above every outcome's.
constexpr std::uint32_t kNoOutcome = std::numeric_limits<std::uint32_t>::max();

// A row of lanes: the width of the processor's wide instructions.
constexpr std::size_t kRowBytes = 32;
// The rows of an outcome's totals looked at together when finding who holds a place.
constexpr std::size_t kGroupRows = 4;

// The top bit of each byte of a row, in the processor's wide instructions.
[[gnu::target("avx2")]] inline std::uint32_t TopBits(const __m256i& row) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(row));
}

// Rows are read and written wherever they lie, so that the lanes can be held in plain vectors.
template <typename Lane>
struct Lanes {
  typedef Lane Row __attribute__((vector_size(kRowBytes), aligned(sizeof(Lane))));
  static constexpr std::size_t kWidth = sizeof(Row) / sizeof(Lane);
};

// The games as the count plays them: the winners of the decided and the given games, and the others.
struct Board {
  Winners winners{};
  std::array<bool, pool::kGames> open{};
};

// One half of the bracket up to its semi-final: its open games in the order they are played, each with its
// bit in the number of the half's outcome. The games whose two teams are known take the highest bits, so
// that the outcomes with the same winners of those games stand together.
struct Half {
  std::vector<int> games;
  std::vector<int> bits;
  std::vector<bool> teamsKnown;
  int known = 0;
  int semiFinal = 0;

  std::uint32_t Outcomes() const { return std::uint32_t{1} << games.size(); }
  std::uint32_t Pattern() const { return std::uint32_t{1} << (games.size() - known); }

  // The half's part of the number of a whole outcome (see OutcomeBit).
  std::uint32_t Number(std::uint32_t outcome) const {
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < games.size(); ++i)
      number |= ((outcome >> bits[i]) & 1) << OutcomeBit(games[i]);
    return number;
  }

  // Plays the outcome into winners; its chance, the product of its games' winners' chances.
  double Play(const Tournament& tournament, std::uint32_t outcome, Winners& winners) const {
    double chance = 1;
    for (std::size_t i = 0; i < games.size(); ++i) {
      const int game = games[i];
      const auto teams = Meeting(winners, game, tournament.round[game]);
      const std::uint32_t side = (outcome >> bits[i]) & 1;
      const double first = FirstTeamWins(tournament, teams);
      chance *= side == 0 ? first : 1 - first;
      winners[game] = teams[side];
    }
    return chance;
  }
};

Half MakeHalf(const Board& board, int side) {
  Half half;
  half.semiFinal = pool::GameIndex(pool::kRounds - 1, 1) + side;
  std::vector<bool> known;
  for (int round = 1; round < pool::kRounds; ++round) {
    const int games = pool::GamesInRound(round) / 2;
    for (int game = side * games + 1; game <= (side + 1) * games; ++game) {
      const int index = pool::GameIndex(round, game);
      if (!board.open[index])
        continue;
      const auto [first, second] = pool::FeederSlots(game);
      half.games.push_back(index);
      known.push_back(round == 1 || (!board.open[pool::GameIndex(round - 1, first)] &&
                                     !board.open[pool::GameIndex(round - 1, second)]));
    }
  }
  half.teamsKnown = known;
  half.known = static_cast<int>(std::count(known.begin(), known.end(), true));
  int low = 0;
  int high = static_cast<int>(half.games.size()) - half.known;
  for (const bool teamsKnown : known)
    half.bits.push_back(teamsKnown ? high++ : low++);
  return half;
}

// What the count needs besides the lanes: the games, and each candidate's points of the decided and given
// games and picks of the open ones.
// A game of a half whose two teams are known, and its bit in the number of the half's outcome.
struct NextGame {
  int game = 0;
  bool right = false;
  int bit = 0;
};

struct Setup {
  const Tournament* tournament = nullptr;
  Board board;
  Half left;
  Half right;
  bool finalOpen = false;
  std::vector<NextGame> next;  // in the order of the games
  std::size_t candidates = 0;
  // The places counted: the first, and when more, those after it too.
  std::size_t places = 1;
  std::vector<std::int64_t> base;
  // picks[g]: the candidates' picks of open game g, padded with picks that never come true.
  std::array<std::vector<std::uint8_t>, pool::kGames> picks;
};

// What each thread writes is kept a cache line apart from what any other thread writes.
constexpr std::size_t kCacheLine = 64;

// An array that one thread writes, with a cache line of room at either end.
template <typename T>
class OwnArray {
 public:
  void Assign(std::size_t size, T value) { storage_.assign(size + 2 * kRoom, value); }
  T* Data() { return storage_.data() + kRoom; }
  const T* Data() const { return storage_.data() + kRoom; }
  T& operator[](std::size_t i) { return storage_[kRoom + i]; }
  const T& operator[](std::size_t i) const { return storage_[kRoom + i]; }

 private:
  static constexpr std::size_t kRoom = (kCacheLine + sizeof(T) - 1) / sizeof(T);
  std::vector<T> storage_;
};

// What one thread has counted: each candidate's shares of first place, the shares with either team of
// each next game winning it, the candidate's first winning outcome, and the shares of the places after
// the first.
struct alignas(kCacheLine) Tally {
  OwnArray<Units> shares;
  OwnArray<Units> ifWins;  // (candidate * next games + game) * 2 + side
  OwnArray<std::uint32_t> first;
  // The bits of the numbers of the candidate's winning outcomes that are set in all, and in some.
  OwnArray<std::uint32_t> allOf;
  OwnArray<std::uint32_t> anyOf;
  OwnArray<Units> later;  // candidate * (places - 1) + place - 1, places from 0
};

template <typename Lane>
class Count {
 public:
  using Row = typename Lanes<Lane>::Row;
  static constexpr std::size_t kWidth = Lanes<Lane>::kWidth;

  Count(const Setup& setup, std::int64_t offset)
      : setup_(setup),
        rows_((setup.candidates + kWidth - 1) / kWidth),
        groups_((rows_ + kGroupRows - 1) / kGroupRows),
        ranked_(std::min(setup.places, kWidth)),
        padded_(rows_ * kWidth),
        base_(padded_),
        bonus_(setup.finalOpen ? pool::kTeams * padded_ : 0),
        finalBit_(std::uint32_t{1} << OutcomeBit(kFinal)),
        pattern_(setup.right.Pattern()),
        shares_(padded_ + 1),
        finalChance_(setup.finalOpen ? pool::kTeams * pool::kTeams : 0) {
    for (std::size_t k = 1; k <= padded_; ++k)
      shares_[k] = kShareUnit / k;
    for (std::size_t pair = 0; pair < finalChance_.size(); ++pair)
      finalChance_[pair] = FirstTeamWins(*setup.tournament, {static_cast<std::uint8_t>(pair / pool::kTeams),
                                                             static_cast<std::uint8_t>(pair % pool::kTeams)});
    // Lane values are totals less the offset, from 1; the padding lanes stay 0 and never come first.
    for (std::size_t c = 0; c < setup.candidates; ++c)
      base_[c] = static_cast<Lane>(setup.base[c] - offset);
    if (setup.finalOpen) {
      const Tournament& tournament = *setup.tournament;
      const auto weight = static_cast<Lane>(tournament.weight[kFinal]);
      for (int team = 0; team < pool::kTeams; ++team) {
        Lane* lanes = bonus_.data() + team * padded_;
        for (std::size_t c = 0; c < padded_; ++c)
          lanes[c] = setup.picks[kFinal][c] == tournament.pickOf[team] ? weight : 0;
      }
    }
  }

  // Counts the outcomes of the left half in its items firstItem to endItem - 1 (kLeftPerItem an item).
  void Run(std::vector<Tally>& tallies, std::size_t firstItem, std::size_t endItem) {
    const std::uint32_t rightOutcomes = setup_.right.Outcomes();
    // Whole runs of outcomes with the same winners of the next games at a time.
    const std::size_t fit = std::max<std::size_t>(1, kChunkBytes / (padded_ * sizeof(Lane)) / pattern_);
    const auto chunk = static_cast<std::uint32_t>(std::min<std::size_t>(fit * pattern_, rightOutcomes));
    const std::size_t workers = tallies.size();
    std::vector<Scratch> scratch(workers);
    for (Scratch& mine : scratch) {
      mine.left.Assign(padded_, 0);
      mine.finals.Assign((pool::kTeams + 1) * padded_, 0);
      mine.totals.Assign(padded_, 0);
      mine.groups.Assign(groups_ * kWidth, 0);
      mine.top.Assign(padded_, 0);
      mine.shares.Assign(padded_, 0);
      mine.sharing.Assign(padded_, 0);
    }
    const std::uint32_t leftOutcomes = setup_.left.Outcomes();
    const bool wide = __builtin_cpu_supports("avx2");
    for (std::uint32_t first = 0; first < rightOutcomes; first += chunk) {
      ScoreRight(first, std::min(chunk, rightOutcomes - first), workers);
      console::ParallelFor(workers, endItem - firstItem, [&](std::size_t item, std::size_t worker) {
        const auto begin = static_cast<std::uint32_t>((firstItem + item) * kLeftPerItem);
        const std::uint32_t end = std::min(leftOutcomes, begin + kLeftPerItem);
        for (std::uint32_t outcome = begin; outcome < end; ++outcome) {
          if (wide)
            CountLeftWide(outcome, scratch[worker], tallies[worker]);
          else
            CountLeftPlain(outcome, scratch[worker], tallies[worker]);
        }
      });
    }
  }

 private:
  // What a thread keeps for one outcome of the left half: the candidates' points with each possible
  // final, the totals of an outcome, and the shares of first place not yet added to the tally.
  struct alignas(kCacheLine) Scratch {
    OwnArray<Lane> left;
    OwnArray<Lane> finals;  // the left champion's win, then each right champion's
    OwnArray<Lane> totals;
    OwnArray<Lane> groups;        // the best lanes of each group of rows of the totals
    OwnArray<std::uint32_t> top;  // the candidates that hold a place in an outcome, the first ones first
    // The shares of the outcomes with the same winners of the next games, and who has one.
    OwnArray<Units> shares;
    OwnArray<std::uint32_t> sharing;
    std::size_t sharers = 0;
  };

  static Row* RowsOf(Lane* lanes) { return reinterpret_cast<Row*>(lanes); }
  static const Row* RowsOf(const Lane* lanes) { return reinterpret_cast<const Row*>(lanes); }

  // The rows of the right half's outcomes first to first + count - 1, their champions, and the
  // champions' places among the rows of finals.
  void ScoreRight(std::uint32_t first, std::uint32_t count, std::size_t workers) {
    const Tournament& tournament = *setup_.tournament;
    right_.assign(static_cast<std::size_t>(count) * padded_, 0);
    champions_.resize(count);
    numbers_.resize(count);
    chances_.resize(count);
    console::ParallelFor(workers, count, [&](std::size_t index, std::size_t) {
      Winners winners = setup_.board.winners;
      chances_[index] = setup_.right.Play(tournament, first + static_cast<std::uint32_t>(index), winners);
      Lane* lanes = right_.data() + index * padded_;
      for (const int game : setup_.right.games) {
        const std::uint8_t value = tournament.pickOf[winners[game]];
        const auto weight = static_cast<Lane>(tournament.weight[game]);
        const std::uint8_t* picks = setup_.picks[game].data();
        for (std::size_t c = 0; c < padded_; ++c)
          lanes[c] += picks[c] == value ? weight : 0;
      }
      champions_[index] = winners[setup_.right.semiFinal];
      numbers_[index] = setup_.right.Number(first + static_cast<std::uint32_t>(index));
    });
    slotOf_.fill(0);
    rightChampions_.clear();
    for (const std::uint8_t champion : champions_) {
      if (std::find(rightChampions_.begin(), rightChampions_.end(), champion) == rightChampions_.end())
        rightChampions_.push_back(champion);
    }
    for (std::size_t slot = 0; slot < rightChampions_.size(); ++slot)
      slotOf_[rightChampions_[slot]] = static_cast<std::uint32_t>(slot + 1);
    first_ = first;
  }

  // The same steps in the processor's wide instructions where it has them.
  [[gnu::target("avx2")]] void CountLeftWide(std::uint32_t outcome, Scratch& scratch, Tally& tally) const {
    CountLeft<true>(outcome, scratch, tally);
  }
  void CountLeftPlain(std::uint32_t outcome, Scratch& scratch, Tally& tally) const {
    CountLeft<false>(outcome, scratch, tally);
  }

  template <bool kWide>
  [[gnu::always_inline]] void CountLeft(std::uint32_t outcome, Scratch& scratch, Tally& tally) const {
    const Tournament& tournament = *setup_.tournament;
    Winners winners = setup_.board.winners;
    const double chance = setup_.left.Play(tournament, outcome, winners);
    Lane* lanes = scratch.left.Data();
    std::copy(base_.begin(), base_.end(), lanes);
    for (const int game : setup_.left.games) {
      const std::uint8_t value = tournament.pickOf[winners[game]];
      const auto weight = static_cast<Lane>(tournament.weight[game]);
      const std::uint8_t* picks = setup_.picks[game].data();
      for (std::size_t c = 0; c < padded_; ++c)
        lanes[c] += picks[c] == value ? weight : 0;
    }
    const std::size_t finalists = setup_.finalOpen ? rightChampions_.size() + 1 : 1;
    const std::uint8_t champion = winners[setup_.left.semiFinal];
    const std::uint32_t number = setup_.left.Number(outcome);
    for (std::size_t slot = 0; slot < finalists; ++slot) {
      Row* row = RowsOf(scratch.finals.Data() + slot * padded_);
      const Row* plain = RowsOf(scratch.left.Data());
      if (!setup_.finalOpen) {
        std::copy(plain, plain + rows_, row);
        continue;
      }
      const Row* bonus = RowsOf(bonus_.data() + (slot == 0 ? champion : rightChampions_[slot - 1]) * padded_);
      for (std::size_t r = 0; r < rows_; ++r)
        row[r] = plain[r] + bonus[r];
    }
    const auto count = static_cast<std::uint32_t>(champions_.size());
    for (std::uint32_t index = 0; index < count; ++index) {
      const Row* right = RowsOf(right_.data() + static_cast<std::size_t>(index) * padded_);
      const std::uint32_t key = number | numbers_[index];
      const Row* finals = RowsOf(scratch.finals.Data());
      const double both = chance * chances_[index];
      if (!setup_.finalOpen) {
        CountOutcome<kWide>(finals, right, key, Weight(both), scratch, tally);
      } else {
        const double left = finalChance_[champion * pool::kTeams + champions_[index]];
        CountOutcome<kWide>(finals, right, key, Weight(both * left), scratch, tally);
        CountOutcome<kWide>(finals + slotOf_[champions_[index]] * rows_, right, key | finalBit_,
                            Weight(both * (1 - left)), scratch, tally);
      }
      if ((first_ + index + 1) % pattern_ == 0 || index + 1 == count)
        AddShares(outcome, first_ + index, scratch, tally);
    }
  }

  // The shares of outcomes with the same winners of the next games, the left half's outcome and the
  // right's the last of them, to the tally.
  void AddShares(std::uint32_t left, std::uint32_t right, Scratch& scratch, Tally& tally) const {
    const std::size_t games = setup_.next.size();
    for (std::size_t i = 0; i < scratch.sharers; ++i) {
      const std::uint32_t candidate = scratch.sharing[i];
      const Units share = scratch.shares[candidate];
      scratch.shares[candidate] = 0;
      tally.shares[candidate] += share;
      for (std::size_t k = 0; k < games; ++k) {
        const NextGame& next = setup_.next[k];
        const std::uint32_t side = ((next.right ? right : left) >> next.bit) & 1;
        tally.ifWins[(candidate * games + k) * 2 + side] += share;
      }
    }
    scratch.sharers = 0;
  }

  // The weight of an outcome of this chance, rounded to the nearest unit.
  static std::uint64_t Weight(double chance) {
    constexpr double kHalfUnit = 0.5;
    return static_cast<std::uint64_t>(std::ldexp(chance, kWeightBits) + kHalfUnit);
  }

  // The totals of one outcome of the given weight: who comes first, and each one's share; and with more
  // places, who holds each of the others.
  template <bool kWide>
  [[gnu::always_inline]] void CountOutcome(const Row* left, const Row* right, std::uint32_t key,
                                           std::uint64_t weight, Scratch& scratch, Tally& tally) const {
    Row most{};
    Row* totals = RowsOf(scratch.totals.Data());
    Row* groups = RowsOf(scratch.groups.Data());
    for (std::size_t g = 0; g < groups_; ++g) {
      Row group{};
      for (std::size_t r = g * kGroupRows; r < std::min(rows_, (g + 1) * kGroupRows); ++r) {
        const Row total = left[r] + right[r];
        totals[r] = total;
        group = total > group ? total : group;
      }
      groups[g] = group;
      most = group > most ? group : most;
    }
    Lane floor = 0;
    if (setup_.places > 1) {
      // The lanes from a total that as many candidates as the places have at least, so that few more
      // than the places are held: the places-th highest of the lanes' best totals.
      floor = std::max<Lane>(RankedLane(most, std::make_index_sequence<kMostPlaces - 1>()), 1);
    }
    Largest<kWidth / 2>(most);
    const Lane best = most[0];
    std::uint32_t* top = scratch.top.Data();
    std::size_t held = 0;
    if (setup_.places == 1) {
      held = Gather<kWide>(best, scratch);
    } else {
      // With more places than lanes, the floor may hold too few: lanes from further down then.
      for (Lane reach = 1;; reach = static_cast<Lane>(2 * reach)) {
        held = Gather<kWide>(floor, scratch);
        if (held >= setup_.places || floor == 1)
          break;
        floor = floor > reach ? static_cast<Lane>(floor - reach) : 1;
      }
    }
    const Lane* lanes = scratch.totals.Data();
    const std::size_t first = Partition(lanes, top, 0, held, best);
    const Units share = static_cast<Units>(shares_[first]) * weight;
    for (std::size_t i = 0; i < first; ++i) {
      if (scratch.shares[top[i]] == 0)
        scratch.sharing[scratch.sharers++] = top[i];
      scratch.shares[top[i]] += share;
      tally.first[top[i]] = std::min(tally.first[top[i]], key);
      tally.allOf[top[i]] &= key;
      tally.anyOf[top[i]] |= key;
    }
    if (setup_.places > 1)
      CountLaterPlaces(first, held, weight, scratch, tally);
  }

  // The lanes of the outcome's totals at floor or above, in scratch.top; how many. Only the groups of
  // rows whose best totals reach the floor are looked into.
  template <bool kWide>
  [[gnu::always_inline]] std::size_t Gather(Lane floor, Scratch& scratch) const {
    const Row* totals = RowsOf(scratch.totals.Data());
    const Row* groups = RowsOf(scratch.groups.Data());
    std::uint32_t* top = scratch.top.Data();
    Row low;
    for (std::size_t lane = 0; lane < kWidth; ++lane)
      low[lane] = floor;
    std::size_t held = 0;
    for (std::size_t g = 0; g < groups_; ++g) {
      if (!AnyOf<kWide>(groups[g] >= low))
        continue;
      for (std::size_t r = g * kGroupRows; r < std::min(rows_, (g + 1) * kGroupRows); ++r) {
        const Row atLeast = totals[r] >= low;
        if constexpr (kWide) {
          // A bit for each byte: a lane's first byte is sizeof(Lane) bits after the one before.
          for (std::uint32_t bits = TopBits(__builtin_bit_cast(__m256i, atLeast)); bits != 0;) {
            const int bit = std::countr_zero(bits);
            top[held++] =
                static_cast<std::uint32_t>(r * kWidth + static_cast<std::size_t>(bit) / sizeof(Lane));
            bits &= ~(kLaneBits << bit);
          }
        } else {
          if (!AnyOf<kWide>(atLeast))
            continue;
          for (std::size_t lane = 0; lane < kWidth; ++lane) {
            if (atLeast[lane] != 0)
              top[held++] = static_cast<std::uint32_t>(r * kWidth + lane);
          }
        }
      }
    }
    return held;
  }

  // Moves the held lanes from `from` on that hold this total to just after `from`, keeping the others
  // after them; where those with the total end. No branch depends on the totals.
  [[gnu::always_inline]] static std::size_t Partition(const Lane* lanes, std::uint32_t* top, std::size_t from,
                                                      std::size_t held, Lane total) {
    std::size_t end = from;
    for (std::size_t i = from; i < held; ++i) {
      const std::uint32_t kept = top[end];
      const std::uint32_t lane = top[i];
      const bool holds = lanes[lane] == total;
      top[end] = holds ? lane : kept;
      top[i] = holds ? kept : lane;
      end += holds;
    }
    return end;
  }

  // The places after the first, from the held lanes (the first ones first): the players with equal totals
  // share the positions they hold, each the same part of each of those places.
  void CountLaterPlaces(std::size_t position, std::size_t held, std::uint64_t weight, Scratch& scratch,
                        Tally& tally) const {
    const Lane* lanes = scratch.totals.Data();
    std::uint32_t* top = scratch.top.Data();
    const std::size_t places = setup_.places;
    const std::size_t later = places - 1;
    if (position > 1) {
      const Units share = static_cast<Units>(shares_[position]) * weight;
      for (std::size_t i = 0; i < position; ++i) {
        for (std::size_t place = 1; place < std::min(position, places); ++place)
          tally.later[top[i] * later + place - 1] += share;
      }
    }
    while (position < places && position < held) {
      // The next total down, and the lanes that hold it.
      Lane next = 0;
      for (std::size_t i = position; i < held; ++i)
        next = std::max(next, lanes[top[i]]);
      const std::size_t end = Partition(lanes, top, position, held, next);
      const Units share = static_cast<Units>(shares_[end - position]) * weight;
      for (std::size_t i = position; i < end; ++i) {
        for (std::size_t place = position; place < std::min(end, places); ++place)
          tally.later[top[i] * later + place - 1] += share;
      }
      position = end;
    }
  }

  // The largest lane of a row in every lane: each step takes the larger of each two lanes step apart.
  template <std::size_t kStep>
  [[gnu::always_inline]] static void Largest(Row& row) {
    if constexpr (kStep > 0) {
      Swap<kStep>(row, std::make_index_sequence<kWidth>());
      Largest<kStep / 2>(row);
    }
  }
  template <std::size_t kStep, std::size_t... kLane>
  [[gnu::always_inline]] static void Swap(Row& row, std::index_sequence<kLane...>) {
    Row other;
    Shuffle<kStep>(row, other, std::index_sequence<kLane...>());
    row = other > row ? other : row;
  }

  // The ranked_-th highest lane of a row (ranked_ from 2), by a merge of as many highest values as that:
  // one merge for each number, the one for ranked_ taken.
  template <std::size_t... kFrom2>
  [[gnu::always_inline]] Lane RankedLane(const Row& row, std::index_sequence<kFrom2...>) const {
    Lane lane = 0;
    (void)((kFrom2 + 2 == ranked_ && (lane = Ranked<kFrom2 + 2>(row), true)) || ...);
    return lane;
  }
  template <std::size_t kRanked>
  [[gnu::always_inline]] static Lane Ranked(const Row& row) {
    Row high[kRanked] = {row};
    Merge<kWidth / 2, kRanked>(high);
    return high[kRanked - 1][0];
  }

  // Each lane's kRanked highest values, from the highest down, merged with those of the lane kStep apart,
  // then of the lanes kStep / 2 apart...: at the end every lane has the highest of all lanes.
  template <std::size_t kStep, std::size_t kRanked>
  [[gnu::always_inline]] static void Merge(Row (&high)[kRanked]) {
    if constexpr (kStep > 0) {
      Row other[kRanked];
      for (std::size_t k = 0; k < kRanked; ++k)
        Shuffle<kStep>(high[k], other[k], std::make_index_sequence<kWidth>());
      Row merged[kRanked];
      for (std::size_t k = 0; k < kRanked; ++k) {
        // The k-th highest of both: the k-th of either, or the lower of the i-th of one and the
        // (k - 1 - i)-th of the other.
        Row value = high[k] > other[k] ? high[k] : other[k];
        for (std::size_t i = 0; i < k; ++i) {
          const Row& a = high[i];
          const Row& b = other[k - 1 - i];
          const Row lower = a < b ? a : b;
          value = lower > value ? lower : value;
        }
        merged[k] = value;
      }
      std::copy(merged, merged + kRanked, high);
      Merge<kStep / 2>(high);
    }
  }

  // Each lane of row to lane i ^ kStep of other.
  template <std::size_t kStep, std::size_t... kLane>
  [[gnu::always_inline]] static void Shuffle(const Row& row, Row& other, std::index_sequence<kLane...>) {
    other = __builtin_shufflevector(row, row, (kLane ^ kStep)...);
  }

  // Whether some lane of a mask is set.
  template <bool kWide>
  [[gnu::always_inline]] static bool AnyOf(const Row& mask) {
    if constexpr (kWide)
      return TopBits(__builtin_bit_cast(__m256i, mask)) != 0;
    typedef std::uint64_t Words __attribute__((vector_size(kRowBytes), aligned(sizeof(Lane))));
    const Words words = __builtin_bit_cast(Words, mask);
    return (words[0] | words[1] | words[2] | words[3]) != 0;
  }

  const Setup& setup_;
  // The bits of a lane in TopBits.
  static constexpr std::uint32_t kLaneBits = (std::uint32_t{1} << sizeof(Lane)) - 1;

  std::size_t rows_;
  std::size_t groups_;  // of kGroupRows rows
  std::size_t ranked_;  // the highest lanes that give the places' floor: one for each place, as lanes go
  std::size_t padded_;
  std::vector<Lane> base_;
  std::vector<Lane> bonus_;  // per team: the final's weight for the candidates who picked it
  std::vector<Lane> right_;
  std::vector<std::uint8_t> champions_;
  std::vector<std::uint8_t> rightChampions_;  // those of the rows held, in the order of the finals' rows
  std::array<std::uint32_t, 256> slotOf_{};
  std::vector<std::uint32_t> numbers_;  // the right half's part of each outcome's number
  std::vector<double> chances_;         // the chance of each of the right half's outcomes held
  std::uint32_t finalBit_;
  std::uint32_t pattern_;
  std::uint32_t first_ = 0;            // the first of the right half's outcomes held
  std::vector<std::uint64_t> shares_;  // the share of each of k players first together
  // The chance that team a, the left half's champion, beats team b in the final: a * kTeams + b.
  std::vector<double> finalChance_;
};

// The tallies of every thread, then of every process, added up: per candidate the shares of first place,
// the shares with either team of each next game winning it, the first winning outcome and the shares of
// the places after the first.
struct Sums {
  std::vector<Units> shares;
  std::vector<Units> ifWins;
  std::vector<Units> later;
  std::vector<std::uint32_t> first;
  std::vector<std::uint32_t> allOf;
  std::vector<std::uint32_t> anyOf;

  Sums(std::size_t candidates, std::size_t sides, std::size_t places)
      : shares(candidates, 0),
        ifWins(candidates * sides, 0),
        later(candidates * (places - 1), 0),
        first(candidates, kNoOutcome),
        allOf(candidates, ~std::uint32_t{0}),
        anyOf(candidates, 0) {}

  void Add(const Tally& tally) {
    for (std::size_t c = 0; c < shares.size(); ++c) {
      shares[c] += tally.shares[c];
      first[c] = std::min(first[c], tally.first[c]);
      allOf[c] &= tally.allOf[c];
      anyOf[c] |= tally.anyOf[c];
    }
    for (std::size_t i = 0; i < ifWins.size(); ++i)
      ifWins[i] += tally.ifWins[i];
    for (std::size_t i = 0; i < later.size(); ++i)
      later[i] += tally.later[i];
  }

  // The sums as bytes, the arrays one after another, for the processes' combine.
  std::vector<std::byte> Bytes() const {
    std::vector<std::byte> bytes(ByteCount());
    std::byte* at = bytes.data();
    for (const auto* units : {&shares, &ifWins, &later}) {
      if (units->empty())
        continue;
      std::memcpy(at, units->data(), units->size() * sizeof(Units));
      at += units->size() * sizeof(Units);
    }
    for (const auto* words : {&first, &allOf, &anyOf}) {
      std::memcpy(at, words->data(), words->size() * sizeof(std::uint32_t));
      at += words->size() * sizeof(std::uint32_t);
    }
    return bytes;
  }

  // Adds the sums of another process, given as its Bytes().
  void Add(const std::vector<std::byte>& bytes) {
    const std::byte* at = bytes.data();
    for (auto* units : {&shares, &ifWins, &later}) {
      for (Units& sum : *units) {
        Units value;
        std::memcpy(&value, at, sizeof value);
        sum += value;
        at += sizeof value;
      }
    }
    const auto combine = [&at](std::vector<std::uint32_t>& words, auto join) {
      for (std::uint32_t& word : words) {
        std::uint32_t value;
        std::memcpy(&value, at, sizeof value);
        word = join(word, value);
        at += sizeof value;
      }
    };
    combine(first, [](std::uint32_t a, std::uint32_t b) { return std::min(a, b); });
    combine(allOf, [](std::uint32_t a, std::uint32_t b) { return a & b; });
    combine(anyOf, [](std::uint32_t a, std::uint32_t b) { return a | b; });
  }

  std::size_t ByteCount() const {
    return (shares.size() + ifWins.size() + later.size()) * sizeof(Units) +
           (first.size() + allOf.size() + anyOf.size()) * sizeof(std::uint32_t);
  }
};

}  // namespace

std::uint64_t CountOutcomes(const Tournament& tournament, const pool::Pool& pool,
                            const Candidates& candidates, const std::vector<GivenGame>& given,
                            std::vector<PlayerResult>& results, IfWinsRows& ifWins, CountShare* share,
                            CountedPlaces counted) {
  Setup setup;
  setup.tournament = &tournament;
  setup.board.winners = tournament.winner;
  for (int game = tournament.firstOpenGame; game < pool::kGames; ++game)
    setup.board.open[game] = true;
  for (const GivenGame& game : given) {
    setup.board.open[game.game] = false;
    setup.board.winners[game.game] = game.winner;
  }
  setup.left = MakeHalf(setup.board, 0);
  setup.right = MakeHalf(setup.board, 1);
  setup.finalOpen = setup.board.open[kFinal];
  for (const Half* half : {&setup.left, &setup.right}) {
    for (std::size_t i = 0; i < half->games.size(); ++i) {
      if (half->teamsKnown[i])
        setup.next.push_back({half->games[i], half == &setup.right, half->bits[i]});
    }
  }
  std::sort(setup.next.begin(), setup.next.end(),
            [](const NextGame& a, const NextGame& b) { return a.game < b.game; });
  ifWins = {};
  ifWins.pieces.emplace_back();
  for (const NextGame& next : setup.next)
    ifWins.games.push_back(next.game);
  setup.candidates = candidates.players.size();
  setup.places = counted.rows != nullptr ? static_cast<std::size_t>(counted.places) : 1;
  if (counted.rows != nullptr)
    *counted.rows = {};
  const std::uint64_t outcomes = std::uint64_t{setup.left.Outcomes()} * setup.right.Outcomes()
                                 << setup.finalOpen;
  if (setup.candidates == 0)
    return outcomes;

  // Totals are the points of decided and given games plus those of the open ones, between the sums of
  // the open games' negative and positive weights.
  std::int64_t gains = 0;
  std::int64_t losses = 0;
  for (int game = tournament.firstOpenGame; game < pool::kGames; ++game) {
    if (setup.board.open[game])
      (tournament.weight[game] > 0 ? gains : losses) += tournament.weight[game];
  }
  std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
  std::int64_t highest = std::numeric_limits<std::int64_t>::min();
  const std::size_t padded = (setup.candidates + Lanes<std::uint16_t>::kWidth - 1) /
                             Lanes<std::uint16_t>::kWidth * Lanes<std::uint16_t>::kWidth;
  for (int game = tournament.firstOpenGame; game < pool::kGames; ++game) {
    if (setup.board.open[game])
      setup.picks[game].assign(padded, pool::kOtherPick);
  }
  setup.base.resize(setup.candidates);
  for (std::size_t c = 0; c < setup.candidates; ++c) {
    const std::uint32_t player = candidates.players[c];
    std::int64_t base = candidates.Decided(c);
    for (int game = tournament.firstOpenGame; game < pool::kGames; ++game) {
      const std::uint8_t pick = pool.picks[game][player];
      if (setup.board.open[game])
        setup.picks[game][c] = pick;
      else if (pick == tournament.pickOf[setup.board.winners[game]])
        base += tournament.weight[game];
    }
    setup.base[c] = base;
    lowest = std::min(lowest, base + losses);
    highest = std::max(highest, base + gains);
  }

  const std::size_t workers = console::WorkerCount();
  std::vector<Tally> tallies(workers);
  for (Tally& tally : tallies) {
    tally.shares.Assign(padded, 0);
    tally.ifWins.Assign(padded * setup.next.size() * 2, 0);
    tally.first.Assign(padded, kNoOutcome);
    tally.allOf.Assign(padded, ~std::uint32_t{0});
    tally.anyOf.Assign(padded, 0);
    tally.later.Assign(padded * (setup.places - 1), 0);
  }
  // This process's slice of the left half's outcomes, in whole items.
  const std::size_t items = (setup.left.Outcomes() + kLeftPerItem - 1) / kLeftPerItem;
  const std::size_t processes = share != nullptr ? share->Processes() : 1;
  const std::size_t place = share != nullptr ? share->Place() : 0;
  const std::size_t firstItem = items * place / processes;
  const std::size_t endItem = items * (place + 1) / processes;
  // Lane values run from 1 (the lowest total) up; 0 is the padding's.
  const std::int64_t offset = lowest - 1;
  if (highest - offset <= std::numeric_limits<std::uint16_t>::max())
    Count<std::uint16_t>(setup, offset).Run(tallies, firstItem, endItem);
  else
    Count<std::uint32_t>(setup, offset).Run(tallies, firstItem, endItem);

  const std::size_t sides = setup.next.size() * 2;
  Sums sums(setup.candidates, sides, setup.places);
  for (const Tally& tally : tallies)
    sums.Add(tally);
  if (processes > 1) {
    const std::vector<std::byte> own = sums.Bytes();
    sums = Sums(setup.candidates, sides, setup.places);
    share->Combine(own, [&](const std::vector<std::byte>& bytes) { sums.Add(bytes); });
  }

  const long double whole = std::ldexp(static_cast<long double>(kShareUnit), kWeightBits);
  // The chance that either team wins each next game, whose teams are known.
  std::vector<long double> sideChance;
  for (const NextGame& next : setup.next) {
    const double first =
        FirstTeamWins(tournament, Meeting(setup.board.winners, next.game, tournament.round[next.game]));
    sideChance.insert(sideChance.end(), {first, 1 - first});
  }
  const std::size_t later = setup.places - 1;
  for (std::size_t c = 0; c < setup.candidates; ++c) {
    const Units shares = sums.shares[c];
    if (counted.rows != nullptr) {
      const Units* places = sums.later.data() + c * later;
      if (shares != 0 || std::any_of(places, places + later, [](Units units) { return units != 0; })) {
        counted.rows->players.push_back(candidates.players[c]);
        counted.rows->rows.push_back({static_cast<double>(static_cast<long double>(shares) / whole), 0});
        for (std::size_t place = 0; place < later; ++place)
          counted.rows->rows.push_back(
              {static_cast<double>(static_cast<long double>(places[place]) / whole), 0});
      }
    }
    const std::uint32_t first = sums.first[c];
    const Units* ifWinsShares = sums.ifWins.data() + c * sides;
    PlayerResult& result = results[candidates.players[c]];
    result.chance = static_cast<double>(static_cast<long double>(shares) / whole);
    result.margin = 0;
    result.status = first == kNoOutcome ? Status::kEliminated : Status::kCanStillWin;
    result.winsIf.reset();
    if (first == kNoOutcome)
      continue;
    ifWins.players.push_back(candidates.players[c]);
    for (std::size_t side = 0; side < sides; ++side)
      ifWins.pieces.front().push_back(
          {static_cast<double>(static_cast<long double>(ifWinsShares[side]) / (whole * sideChance[side])),
           0});
    Winners winners = setup.board.winners;
    for (int game = tournament.firstOpenGame; game < pool::kGames; ++game) {
      if (setup.board.open[game])
        winners[game] = Meeting(winners, game, tournament.round[game])[(first >> OutcomeBit(game)) & 1];
    }
    result.winsIf = WinningOutcomeOf(winners);
    // An open game has the same winner in every winning outcome when its side is the same in all, and
    // so is the winner's way there.
    const std::uint32_t same = ~(sums.allOf[c] ^ sums.anyOf[c]);
    Path path{candidates.players[c], winners, 0};
    for (int game = tournament.firstOpenGame; game < pool::kGames; ++game) {
      if (!setup.board.open[game] || (same >> OutcomeBit(game) & 1) == 0)
        continue;
      const int round = tournament.round[game];
      const int before = round == 1 ? 0 : pool::GameIndex(round - 1, (winners[game] >> (round - 1)) + 1);
      if (round == 1 || !setup.board.open[before] || (path.shared >> before & 1) != 0)
        path.shared |= std::uint64_t{1} << game;
    }
    ifWins.paths.push_back(path);
  }
  return outcomes;
}

}  // namespace analysis::detail
