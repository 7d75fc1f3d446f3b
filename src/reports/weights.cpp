// The round weights: asked at the keyboard and kept in WEIGHTS.DAT.
#include <charconv>
#include <limits>

#include "console/console.h"
#include "reports/reports.h"
#include "shell/shell.h"

std::array<std::int16_t, kRounds + 1> Weights{};

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool FitsWeight(long long value) {
  return value >= std::numeric_limits<std::int16_t>::min() &&
         value <= std::numeric_limits<std::int16_t>::max();
}

// The first word of a typed line as a weight; false when it is not a whole number that fits.
bool ParseWeight(std::string_view word, std::int16_t& weight) {
  if (word.size() > 1 && word.front() == '+' && word[1] != '-')
    word.remove_prefix(1);
  long long value = 0;
  const auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (problem != std::errc{} || end != word.data() + word.size() || !FitsWeight(value))
    return false;
  weight = static_cast<std::int16_t>(value);
  return true;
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
    const std::string line = console::ReadLine(kLineLength);
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos)
      continue;
    std::size_t end = start;
    while (end < line.size() && !IsBlank(line[end]))
      ++end;
    std::int16_t weight = 0;
    if (ParseWeight(std::string_view(line).substr(start, end - start), weight))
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
  if (!console::CreateReplacement(file, kWeightsFileName, error)) {
    WriteUnableToOpen(kWeightsFileName, error);
    console::LineEnd();
    RunFlag = false;
    return;
  }
  console::LineEnd();
  console::WriteLine("  You may enter a multiplier for each round if you want to give more (or less)");
  console::WriteLine("  credit for correct picks in the later rounds. There are two weights that");
  console::WriteLine("  are commonly used: 1-2-3-4-5-6 and 1-1-1-1-1-1. Choose one of these or");
  console::WriteLine("  create your own. You can change the weights at any point to play \"what if\"");
  console::WriteLine("  games.");
  console::LineEnd();
  for (int round = 1; round <= kRounds; ++round) {
    WritePrompt(round);
    Weights[round] = ReadWeight(round);
    console::WriteNumber(file, Weights[round]);
    console::WriteLineEnd(file);
  }
  console::ReplaceWithWritten(file, kWeightsFileName);
}

void LoadWeights() {
  console::TextReader file;
  int error = 0;
  if (!console::OpenTextFile(file, kWeightsFileName, error)) {
    console::Bell();
    console::WriteLine("  Unable to open the file containing round weights.");
    console::WriteLine("  You must go through the weights option before using this option.");
    RunFlag = false;
    return;
  }
  for (int round = 1; round <= kRounds; ++round) {
    const bool atEnd = console::AtEndOfText(file);
    if (!atEnd && RunFlag) {
      const long long value = console::ReadWholeNumber(file);
      if (!FitsWeight(value))
        console::RunTimeError(console::kBadNumberCode);
      Weights[round] = static_cast<std::int16_t>(value);
      console::SkipLine(file);
    } else if (RunFlag) {
      console::WriteLine("  Did not find enough weights in the weights file.");
      WriteFatalFileError(kWeightsFileName);
      RunFlag = false;
    }
  }
  console::CloseTextFile(file);
}
