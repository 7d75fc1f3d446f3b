// Text from the pool files made fit for the places a page puts it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pages {

// What a page allows itself: its own inline script and style, named by the SHA-256 of each (given in
// hexadecimal), and nothing from anywhere else.
std::string ContentSecurityPolicy(std::string_view scriptSha256, std::string_view styleSha256);

// A text of the pool files as the console's screen shows it, in UTF-8: bytes 128 to 255 as Latin-1,
// the control characters 0 to 31 and 127 as ^ and a letter, 128 to 159 as ~ and a letter.
std::string ScreenText(std::string_view bytes);
// One character, a Unicode code point, as the screen shows it (as above), appended in UTF-8.
void AppendScreenCharacter(std::string& out, std::uint32_t code);
// UTF-8 text escaped for HTML text and for an attribute value in double quotes.
std::string EscapeHtml(std::string_view text);
// A JSON string whose characters are the bytes taken as Latin-1 code points, so that a script gets the
// bytes back exactly. Everything outside printable ASCII, and < > & ' ", is written as \u00XX, so the
// string can stand inside a script element: neither </script> nor <!-- can appear in it.
std::string JsonLatin1String(std::string_view bytes);

}  // namespace pages
