// How the screen shows a character: the one rule for the console's screen, the web page and the
// messages that quote the pool files, so that no text from a file can drive a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// The Delete character, which is also what the Delete key gives.
inline constexpr int kDelete = 127;

// The control characters 0 to 31 and 127, shown as ^ and a letter (^[ for Escape).
bool IsLowControl(unsigned char c);
// The C1 controls 128 to 159, shown as ~ and a letter (~E for 133).
bool IsHighControl(unsigned char c);

// The cells that the screen shows for a character: two for a control character, the mark and its
// letter; one, the character itself, for every other one (a Latin-1 character from 160 on).
struct ShownCells {
  unsigned char cells[2] = {};
  std::size_t count = 0;
};
ShownCells ShownCharacter(unsigned char c);

// One character, a Unicode code point, as the screen shows it, appended in UTF-8: the control
// characters as above, every other character (the bytes of the pool files as Latin-1) as it is.
void AppendScreenCharacter(std::string& out, std::uint32_t code);
// A text of the pool files as the screen shows it, in UTF-8.
std::string ScreenText(std::string_view bytes);

// A text of the pool files quoted in a message: in double quotes, as the screen shows it, in UTF-8, cut
// after kQuotedCharacters characters as shown (a control character's two together) with "..." .
inline constexpr std::size_t kQuotedCharacters = 80;
std::string QuotedText(std::string_view bytes);

}  // namespace console
