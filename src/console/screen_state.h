// Internal to the console: the screen grid and the terminal backend that draws it.
#pragma once

#include <array>

#include "console/console.h"

namespace console::detail {

// Each cell holds one Latin-1 character as shown; control characters never reach a cell.
struct ScreenGrid {
  std::array<std::array<unsigned char, kScreenColumns>, kScreenRows> cells{};
  int column = 0;  // from 0
  int row = 0;     // from 0
  int bells = 0;
};

ScreenGrid& Grid();

// The ncurses backend on the controlling terminal.
namespace terminal {
// Opens the controlling terminal; false when standard input is not a terminal. A terminal smaller than
// the screen ends the program with status 1.
bool Open();
bool IsOpen();
// Draws the grid and places the cursor.
void Draw(const ScreenGrid& grid);
void Beep();
// Blocks for one key: a character code, or kNoCharacter; false when the terminal can give no more keys.
bool ReadKey(int& key);
void Close();
// Whether the open file is the terminal that the screen is drawn on.
bool DrawsOn(int fd);
}  // namespace terminal

}  // namespace console::detail
