// The processes that run hooplan-site together. A process on its own reads the pool, counts and writes
// the files. In the build with MPI (HOOPLAN_MPI), started by mpirun or srun, every process of the run
// reads the pool and counts its share of the outcomes, the tallies are combined, and the first process
// writes the files; a process of the run that fails ends the whole run with kRankFault before any file is
// written.
#pragma once

#include <memory>
#include <optional>

#include "pool_analysis/count_share.h"

namespace site {

// The exit status of a run that lost one of its processes.
inline constexpr int kRankFault = 4;

class Ranks {
 public:
  Ranks();
  ~Ranks();
  Ranks(const Ranks&) = delete;
  Ranks& operator=(const Ranks&) = delete;

  // Joins the run, first thing in main. Returns an exit status when this process is to end with it at
  // once; none in the process that goes on to run the command.
  std::optional<int> Join(int& argc, char**& argv);
  // Whether this process writes the files.
  bool Writes() const;
  // This process's share of the count; none on its own.
  analysis::CountShare* Share();

 private:
  struct Run;
  std::unique_ptr<Run> run_;
};

}  // namespace site
