// The screen grid, the keyboard, and the choice between the terminal and the in-memory screen.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "console/console.h"
#include "console/screen_state.h"
#include "console/shown_text.h"

namespace console {
namespace {

enum class Input { kTerminal, kStandardInput, kQueue };

Input input = Input::kQueue;
std::deque<unsigned char> keyQueue;
constexpr unsigned char kBlank = ' ';

void ScrollUp() {
  auto& grid = detail::Grid();
  for (int r = 1; r < kScreenRows; ++r)
    grid.cells[r - 1] = grid.cells[r];
  grid.cells[kScreenRows - 1].fill(kBlank);
}

void NextRow() {
  auto& grid = detail::Grid();
  grid.column = 0;
  if (grid.row == kScreenRows - 1) {
    ScrollUp();
  } else {
    ++grid.row;
  }
}

void PutCell(unsigned char glyph) {
  auto& grid = detail::Grid();
  grid.cells[grid.row][grid.column] = glyph;
  if (++grid.column == kScreenColumns)
    NextRow();
}

// Control characters are shown as ^ and a letter, and the C1 controls 128 to 159 as ~ and a letter,
// so that no text from a file can drive the terminal.
void PutCharacter(unsigned char c) {
  const ShownCells shown = ShownCharacter(c);
  for (std::size_t i = 0; i < shown.count; ++i)
    PutCell(shown.cells[i]);
}

void Show() {
  if (detail::terminal::IsOpen())
    detail::terminal::Draw(detail::Grid());
}

[[noreturn]] void InputEnded() {
  Finish();
  std::fputs("hooplan: the input ended while a key or a line was awaited\n", stderr);
  std::exit(1);
}

// Reads the next byte of standard input; false at its end.
bool ReadStandardInput(unsigned char& c) {
  static unsigned char buffer[4096];
  static ssize_t filled = 0;
  static ssize_t position = 0;
  if (position == filled) {
    do {
      filled = read(STDIN_FILENO, buffer, sizeof buffer);
    } while (filled < 0 && errno == EINTR);
    position = 0;
    if (filled < 0)
      RunTimeError(errno);
    if (filled == 0)
      return false;
  }
  c = buffer[position++];
  return true;
}

// The next key; false when the input has ended.
bool NextKey(int& key) {
  switch (input) {
    case Input::kTerminal:
      return detail::terminal::ReadKey(key);
    case Input::kStandardInput: {
      unsigned char c;
      if (!ReadStandardInput(c))
        return false;
      key = c;
      return true;
    }
    case Input::kQueue:
      if (keyQueue.empty())
        return false;
      key = keyQueue.front();
      keyQueue.pop_front();
      return true;
  }
  return false;
}

void ResetGrid() {
  ClearScreen();
  detail::Grid().bells = 0;
}

// A standard descriptor closed at start-up would be taken by the next file opened, and what is meant for
// it (the run-time error report on standard error) would land in that file: each one closed is opened on
// /dev/null. An open takes the lowest free descriptor, so going upwards fills each in its place.
void OpenClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF)
      open("/dev/null", O_RDWR);
  }
}

}  // namespace

namespace detail {
ScreenGrid& Grid() {
  static ScreenGrid grid;
  return grid;
}
}  // namespace detail

void Start() {
  OpenClosedStandardDescriptors();
  // A report to a pipe whose reader has gone, or a write beyond the limit of a file's size, must fail
  // like any other write, with the run-time error and the terminal restored, instead of killing the
  // program where it stands, in the middle of a record.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  ResetGrid();
  input = detail::terminal::Open() ? Input::kTerminal : Input::kStandardInput;
}

void Finish() {
  detail::terminal::Close();
}

void UseMemoryScreen() {
  detail::terminal::Close();
  input = Input::kQueue;
  keyQueue.clear();
  ResetGrid();
}

void QueueKeys(std::string_view keys) {
  keyQueue.insert(keyQueue.end(), keys.begin(), keys.end());
}

bool KeysLeft() {
  return !keyQueue.empty();
}

void ClearScreen() {
  auto& grid = detail::Grid();
  for (auto& row : grid.cells)
    row.fill(kBlank);
  grid.column = 0;
  grid.row = 0;
}

void ClearToEndOfLine() {
  auto& grid = detail::Grid();
  for (int c = grid.column; c < kScreenColumns; ++c)
    grid.cells[grid.row][c] = kBlank;
}

void GoToXY(int column, int row) {
  auto& grid = detail::Grid();
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows)
    return;
  grid.column = column - 1;
  grid.row = row - 1;
}

void WriteText(std::string_view text) {
  for (char c : text)
    PutCharacter(static_cast<unsigned char>(c));
}

void WriteNumber(long long number) {
  WriteText(std::to_string(number));
}

void WriteLine(std::string_view text) {
  WriteText(text);
  LineEnd();
}

void LineEnd() {
  NextRow();
}

void Bell() {
  ++detail::Grid().bells;
  if (detail::terminal::IsOpen()) {
    Show();
    detail::terminal::Beep();
  }
}

int ReadKey(OnEndOfInput atEnd) {
  Show();
  int key;
  if (!NextKey(key)) {
    if (atEnd == OnEndOfInput::kEscape)
      return kEscape;
    InputEnded();
  }
  return key;
}

std::string ReadLine(std::size_t maxLength) {
  std::string line;
  bool anyKey = false;
  for (;;) {
    Show();
    int key;
    if (!NextKey(key)) {
      if (!anyKey)
        InputEnded();
      break;
    }
    anyKey = true;
    if (key == '\n' || key == '\r') {
      // Headless input ends a line at LF and drops the CR before it; Enter on a terminal gives CR.
      if (key == '\r' && input != Input::kTerminal)
        continue;
      break;
    }
    if (key == kBackspace || key == kDelete) {
      if (!line.empty()) {
        // A C1 control character was shown in two cells.
        const std::size_t cells = ShownCharacter(static_cast<unsigned char>(line.back())).count;
        line.pop_back();
        auto& grid = detail::Grid();
        // The echo may have wrapped onto the next row: step back over the row boundary too.
        for (std::size_t i = 0; i < cells && (grid.column > 0 || grid.row > 0); ++i) {
          if (grid.column == 0) {
            --grid.row;
            grid.column = kScreenColumns;
          }
          --grid.column;
          grid.cells[grid.row][grid.column] = kBlank;
        }
      }
      continue;
    }
    // Control keys (Escape, Tab, Ctrl-Z and the like) are not typed into a line: a name holding the
    // end-of-text mark would hide every later record of the file it is written to.
    if (key == kNoCharacter || IsLowControl(static_cast<unsigned char>(key)))
      continue;
    if (line.size() < kLongestTypedLine) {
      line.push_back(static_cast<char>(key));
      PutCharacter(static_cast<unsigned char>(key));
    } else if (input == Input::kTerminal) {
      Bell();
    }
  }
  LineEnd();
  if (line.size() > maxLength)
    line.resize(maxLength);
  return line;
}

std::string ScreenRow(int row) {
  const auto& cells = detail::Grid().cells[row - 1];
  return std::string(cells.begin(), cells.end());
}

std::string ScreenLine(int row) {
  std::string line = ScreenRow(row);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

int CursorColumn() {
  return detail::Grid().column + 1;
}
int CursorRow() {
  return detail::Grid().row + 1;
}
int BellCount() {
  return detail::Grid().bells;
}

}  // namespace console
