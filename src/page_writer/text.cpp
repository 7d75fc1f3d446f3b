/*
 * Collects page and data text in a buffer and hands it to the output stream in large blocks, so a
 * big page need not stand in memory whole. The methods that take text check the buffer's size
 * after appending; those that take numbers leave that to the next text call. What remains below
 * the limit stays in the buffer until Flush. The free functions turn numbers and command-line
 * arguments into shown text.
 */
#include "page_writer/text.h"

#include "console/shown_text.h"
#include "page_writer/html_text.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace pages {

namespace {

// The buffer goes to the stream once it holds this much.
constexpr std::size_t kFlushSize = 1 << 20;

// The code points of valid UTF-8, or false.
template <typename Visit>
bool ForEachUtf8CodePoint(std::string_view text, Visit visit) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length;
    std::uint32_t code;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is invalid; without this check the loop below
    // would read past it.
    if (i + length > text.size())
      return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80)
        return false;
      code = (code << 6) | (next & 0x3F);
    }
    // The smallest code each length may carry, indexed by length. The bytes C0 AF decode to 0x2F,
    // which fits in one byte, so the longer form is refused, as are surrogates and codes above
    // 0x10FFFF.
    constexpr std::array<std::uint32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    visit(code);
    i += length;
  }
  return true;
}

}  // namespace

std::string CommandLineText(std::string_view text) {
  std::string out;
  // On invalid UTF-8, out may already hold the characters before the bad byte, so it is dropped
  // and ScreenText starts over from the original bytes.
  if (ForEachUtf8CodePoint(text, [&out](std::uint32_t code) { console::AppendScreenCharacter(out, code); }))
    return out;
  return console::ScreenText(text);
}

std::string DecimalText(double number, int decimals) {
  std::array<char, 64> digits;
  const auto result =
      std::to_chars(digits.data(), digits.data() + digits.size(), number, std::chars_format::fixed, decimals);
  std::string text(digits.data(), result.ptr);
  // Only zeros after a point may go: 12.50 becomes 12.5 and 3.00 becomes 3, but with no decimals
  // 100 must keep its zeros.
  if (decimals > 0) {
    while (text.back() == '0')
      text.pop_back();
    if (text.back() == '.')
      text.pop_back();
  }
  // -0.001 to two decimals is -0.00, trimmed to -0 above.
  return text == "-0" ? "0" : text;
}

std::string GroupedText(std::uint64_t number) {
  constexpr std::size_t kGroup = 3;
  const std::string digits = std::to_string(number);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where a multiple of three digits remains: 1234567 gets them before the 2 and
    // the 5.
    if (i > 0 && (digits.size() - i) % kGroup == 0)
      text += ',';
    text += digits[i];
  }
  return text;
}

PageText& PageText::Raw(std::string_view text) {
  buffer_ += text;
  FlushWhenFull();
  return *this;
}

PageText& PageText::Number(std::int64_t number) {
  std::array<char, 24> digits;
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
  buffer_.append(digits.data(), result.ptr);
  return *this;
}

PageText& PageText::Decimal(double number, int decimals) {
  buffer_ += DecimalText(number, decimals);
  return *this;
}

PageText& PageText::FullPrecision(double number) {
  std::array<char, 32> digits;
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
  buffer_.append(digits.data(), result.ptr);
  return *this;
}

PageText& PageText::SignificantDigits(double number, int digits) {
  std::array<char, 32> text;
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(), number, std::chars_format::general, digits);
  buffer_.append(text.data(), result.ptr);
  return *this;
}

PageText& PageText::Html(std::string_view text) {
  buffer_ += EscapeHtml(text);
  FlushWhenFull();
  return *this;
}

PageText& PageText::Json(std::string_view text) {
  buffer_ += '"';
  for (const char c : text) {
    // char may be signed; taken as unsigned, UTF-8 bytes from 0x80 up don't pass for control
    // characters.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      buffer_ += '\\';
      buffer_ += c;
    } else if (byte < ' ' || c == '<' || c == '>' || c == '&') {
      std::array<char, 8> escape;
      std::snprintf(escape.data(), escape.size(), "\\u%04x", byte);
      buffer_ += escape.data();
    } else {
      buffer_ += c;
    }
  }
  buffer_ += '"';
  FlushWhenFull();
  return *this;
}

PageText& PageText::Csv(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    buffer_ += text;
  } else {
    buffer_ += '"';
    // Quotes inside a quoted field are doubled: a"b becomes "a""b".
    for (const char c : text) {
      if (c == '"')
        buffer_ += '"';
      buffer_ += c;
    }
    buffer_ += '"';
  }
  FlushWhenFull();
  return *this;
}

void PageText::Flush() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}

void PageText::FlushWhenFull() {
  if (buffer_.size() >= kFlushSize)
    Flush();
}

}  // namespace pages
