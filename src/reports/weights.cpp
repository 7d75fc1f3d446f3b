// The round weights: asked at the keyboard and kept in WEIGHTS.DAT.
#include <algorithm>

#include "console/console.h"
#include "pool_format/file_names.h"
#include "pool_format/record.h"
#include "pool_format/weights_file.h"
#include "reports/reports.h"
#include "session/session.h"

// Round weights come from the keyboard through ModifyWeights, which writes each one to the weights
// file as it is accepted, or from that file through LoadWeights, which BuildStandings calls before
// any scoring. Both put a weight at its round's own number, so neither fills element 0. When the
// file cannot be opened, either one ends the session, which a caller notices by the cleared
// RunFlag.
std::array<std::int16_t, pool::kRounds + 1> Weights{};

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

void WritePrompt(int round) {
  console::WriteText("  Enter an integer value for round ");
  console::WriteNumber(round);
  console::WriteText(": ");
}

// Reads lines until one holds a weight; lines of blanks only are skipped, and whatever follows the
// number on its line is dropped.
std::int16_t ReadWeight(int round) {
  for (;;) {
    const std::string line = console::ReadLine(pool::kLineLength);
    const std::size_t start = line.find_first_not_of(" \t");
    // A blank line goes back to reading without a new prompt; the prompt is repeated only after a
    // word that is not a weight.
    if (start == std::string::npos)
      continue;
    // Cuts out the first word: for "  3 extra" start is 2 and end is 3, so "3" is parsed, while
    // "3x" is handed over whole.
    std::size_t end = start;
    while (end < line.size() && !IsBlank(line[end]))
      ++end;
    std::int16_t weight = 0;
    if (pool::ParseWeight(std::string_view(line).substr(start, end - start), weight))
      return weight;
    console::WriteLine("  Please type a whole number from -32768 to 32767.");
    WritePrompt(round);
  }
}

}  // namespace

void ModifyWeights() {
  console::ClearScreen();
  console::TextWriter file;
  int error = 0;
  // The six weights go to a new version of the file, which replaces it only once all six are typed.
  if (!console::CreateReplacement(file, pool::kWeightsFileName, error)) {
    WriteUnableToOpen(pool::kWeightsFileName, error);
    console::LineEnd();
    EndSessionOnFailure();
    return;
  }
  console::LineEnd();
  console::WriteLine("  You may enter a multiplier for each round if you want to give more (or less)");
  console::WriteLine("  credit for correct picks in the later rounds. There are two weights that");
  console::WriteLine("  are commonly used: 1-2-3-4-5-6 and 1-1-1-1-1-1. Choose one of these or");
  console::WriteLine("  create your own. You can change the weights at any point to play \"what if\"");
  console::WriteLine("  games.");
  console::LineEnd();
  for (int round = 1; round <= pool::kRounds; ++round) {
    WritePrompt(round);
    // The new weight counts in memory at once, before the file is replaced.
    Weights[round] = ReadWeight(round);
    console::WriteNumber(file, Weights[round]);
    console::WriteLineEnd(file);
  }
  console::ReplaceWithWritten(file);
}

void LoadWeights() {
  console::TextReader file;
  int error = 0;
  if (!console::OpenTextFile(file, pool::kWeightsFileName, error)) {
    console::Bell();
    console::WriteLine("  Unable to open the file containing round weights.");
    console::WriteLine("  You must go through the weights option before using this option.");
    EndSessionOnFailure();
    return;
  }
  pool::RoundWeights read{};
  const auto fault = pool::ReadWeights(file, read);
  // A fault in round 4 gives 3, so rounds 1 to 3 take the file's values and the later ones keep
  // what they held.
  const int roundsRead = fault ? fault->round - 1 : pool::kRounds;
  // The weights read start at index 0 and Weights at round 1, hence the shift by one.
  std::copy_n(read.begin(), roundsRead, Weights.begin() + 1);
  if (fault) {
    switch (fault->kind) {
      case pool::WeightsFault::Kind::kShort:
        console::WriteLine("  Did not find enough weights in the weights file.");
        WriteFatalFileError(pool::kWeightsFileName);
        EndSessionOnFailure();
        break;
      case pool::WeightsFault::Kind::kBadNumber:
        console::RunTimeError(console::kBadNumberCode);
      case pool::WeightsFault::Kind::kReadFailed:
        console::RunTimeError(fault->error);
    }
  }
  // A file that is too short also gets here, with RunFlag already cleared.
  console::CloseTextFile(file);
}
