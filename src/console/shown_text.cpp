// The screen's rule for showing a character, and the texts shown by it.
#include "console/shown_text.h"

namespace console {

namespace {

// The letter of a control character: the character moved into the letters' range.
constexpr unsigned char kControlOffset = 64;
constexpr unsigned char kFirstHighControl = 128;
constexpr unsigned char kLastHighControl = 159;
constexpr std::uint32_t kLatin1Characters = 256;
constexpr std::string_view kCut = "...";

// Encodes one code point as UTF-8, the lead byte carrying the top bits and each later byte six
// more: 0xE9 gives 0xC3 0xA9. Surrogates and values past 0x10FFFF are not checked for.
void AppendCodePoint(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

bool IsLowControl(unsigned char c) {
  return c < ' ' || c == kDelete;
}

bool IsHighControl(unsigned char c) {
  return c >= kFirstHighControl && c <= kLastHighControl;
}

ShownCells ShownCharacter(unsigned char c) {
  // Flipping bit 64 serves both ends of the range: 27 becomes 91, '[', and 127 becomes 63, '?'.
  if (IsLowControl(c))
    return {{'^', static_cast<unsigned char>(c ^ kControlOffset)}, 2};
  if (IsHighControl(c))
    return {{'~', static_cast<unsigned char>(c - kFirstHighControl + kControlOffset)}, 2};
  return {{c}, 1};
}

void AppendScreenCharacter(std::string& out, std::uint32_t code) {
  // Tested before the cast below, which would cut 0x141 down to 0x41 and show 'A'.
  if (code >= kLatin1Characters) {
    AppendCodePoint(out, code);
    return;
  }
  const ShownCells shown = ShownCharacter(static_cast<unsigned char>(code));
  for (std::size_t i = 0; i < shown.count; ++i)
    AppendCodePoint(out, shown.cells[i]);
}

std::string ScreenText(std::string_view bytes) {
  std::string out;
  // Only a lower bound: a control character and a character from 160 on each take two bytes.
  out.reserve(bytes.size());
  for (char c : bytes)
    AppendScreenCharacter(out, static_cast<unsigned char>(c));
  return out;
}

std::string QuotedText(std::string_view bytes) {
  std::string quoted(1, '"');
  std::size_t shown = 0;
  for (char c : bytes) {
    const std::size_t cells = ShownCharacter(static_cast<unsigned char>(c)).count;
    // Counts cells, not UTF-8 bytes, and tests before appending, so a control character's pair is
    // never split: after 79 cells it would make 81 and is cut, while a text of exactly 80 stays
    // whole.
    if (shown + cells > kQuotedCharacters) {
      quoted += kCut;
      break;
    }
    AppendScreenCharacter(quoted, static_cast<unsigned char>(c));
    shown += cells;
  }
  quoted.push_back('"');
  return quoted;
}

}  // namespace console
