// The build with MPI: the processes that mpirun or srun starts count one pool together.
//
// Every process that the launcher starts forks first thing: the child joins the run and does the work,
// and the parent only waits for it. A child that is killed (by a signal, by the system for want of memory)
// so still ends with the run's own status, kRankFault, which the launcher gives as the whole run's once
// it has ended the other processes; they are ended before the first process writes anything, since it
// writes only after the tallies of all are combined.
#include <mpi.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "site_command/ranks.h"

namespace site {

namespace {

// The process that writes the files, and that combines the tallies.
constexpr int kWriter = 0;
// MPI counts bytes as an int: the tallies travel in pieces of at most this many bytes.
constexpr std::size_t kMostPieceBytes = std::size_t{1} << 30;
constexpr int kLengthTag = 1;
constexpr int kPieceTag = 2;
// What every line of a lost run ends with.
constexpr const char* kFilesKept =
    ": the run stops, and the files in the output folder are left as they were";

// The process's place in the run as its launcher tells it before MPI is joined, for the watcher's message.
std::string PlaceFromLauncher() {
  for (const char* name : {"OMPI_COMM_WORLD_RANK", "PMIX_RANK", "SLURM_PROCID", "PMI_RANK"}) {
    if (const char* place = std::getenv(name))
      return std::string("process ") + place + " of the run";
  }
  return "a process of the run";
}

// The exit status of the watcher of the process child: the child's, or kRankFault when a signal ended it.
int Watch(pid_t child) {
  // A launcher ends a run by signalling its processes: the child ends, and the watcher says how.
  std::signal(SIGTERM, SIG_IGN);
  std::signal(SIGINT, SIG_IGN);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      std::cerr << "hooplan-site: the process of the count cannot be watched: " << std::strerror(errno)
                << kFilesKept << "\n";
      return kRankFault;
    }
  }
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  const int signal = WTERMSIG(status);
  // SIGTERM is the launcher's end of the others once one process has failed: that one says why.
  if (signal != SIGTERM)
    std::cerr << "hooplan-site: " << PlaceFromLauncher() << " ended on signal " << signal << " ("
              << strsignal(signal) << ") during the run" << kFilesKept << "\n";
  return kRankFault;
}

// Ends the whole run, from any of its processes.
[[noreturn]] void EndRun(const std::string& why) {
  std::cerr << "hooplan-site: " << why << kFilesKept << "\n";
  MPI_Abort(MPI_COMM_WORLD, kRankFault);
  std::_Exit(kRankFault);
}

void Check(int error, const char* what) {
  if (error == MPI_SUCCESS)
    return;
  char text[MPI_MAX_ERROR_STRING];
  int length = 0;
  MPI_Error_string(error, text, &length);
  EndRun(std::string(what) + " failed: " + std::string(text, static_cast<std::size_t>(length)));
}

}  // namespace

struct Ranks::Run : analysis::CountShare {
  int place = 0;
  int processes = 1;

  std::size_t Processes() const override { return static_cast<std::size_t>(processes); }
  std::size_t Place() const override { return static_cast<std::size_t>(place); }

  // The writer receives the tallies of the others one after another, in the order of their places.
  void Combine(const std::vector<std::byte>& own, const Add& add) override {
    add(own);
    if (place != kWriter) {
      const std::uint64_t length = own.size();
      Check(MPI_Send(&length, 1, MPI_UINT64_T, kWriter, kLengthTag, MPI_COMM_WORLD), "sending a tally");
      for (std::size_t at = 0; at < own.size(); at += kMostPieceBytes) {
        const auto piece = static_cast<int>(std::min(kMostPieceBytes, own.size() - at));
        Check(MPI_Send(own.data() + at, piece, MPI_BYTE, kWriter, kPieceTag, MPI_COMM_WORLD),
              "sending a tally");
      }
      return;
    }
    std::vector<std::byte> bytes(own.size());
    for (int from = kWriter + 1; from < processes; ++from) {
      std::uint64_t length = 0;
      Check(MPI_Recv(&length, 1, MPI_UINT64_T, from, kLengthTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE),
            "receiving a tally");
      if (length != own.size())
        EndRun("process " + std::to_string(from) + " counted another pool than process " +
               std::to_string(kWriter) + " (every process needs the same pool folder)");
      for (std::size_t at = 0; at < bytes.size(); at += kMostPieceBytes) {
        const auto piece = static_cast<int>(std::min(kMostPieceBytes, bytes.size() - at));
        Check(
            MPI_Recv(bytes.data() + at, piece, MPI_BYTE, from, kPieceTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE),
            "receiving a tally");
      }
      add(bytes);
    }
  }
};

Ranks::Ranks() = default;

Ranks::~Ranks() {
  if (run_)
    MPI_Finalize();
}

std::optional<int> Ranks::Join(int& argc, char**& argv) {
  const pid_t child = fork();
  if (child < 0) {
    std::cerr << "hooplan-site: the process of the count cannot be started: " << std::strerror(errno) << "\n";
    return kRankFault;
  }
  if (child > 0)
    return Watch(child);
  // The child ends with its watcher, should the watcher be killed.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // Only the thread that joined calls MPI; the count's threads work beside it.
  int provided = 0;
  MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
  MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
  run_ = std::make_unique<Run>();
  Check(MPI_Comm_rank(MPI_COMM_WORLD, &run_->place), "asking for the process's place");
  Check(MPI_Comm_size(MPI_COMM_WORLD, &run_->processes), "asking for the run's size");
  return std::nullopt;
}

bool Ranks::Writes() const {
  return run_->place == kWriter;
}

analysis::CountShare* Ranks::Share() {
  return run_.get();
}

}  // namespace site
