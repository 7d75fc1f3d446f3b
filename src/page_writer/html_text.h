// Text from the pool files made fit for the places a page puts it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace pages {

// What a page allows itself: its own inline script and style, named by the SHA-256 of each (given in
// hexadecimal), and nothing from anywhere else.
std::string ContentSecurityPolicy(std::string_view scriptSha256, std::string_view styleSha256);
// The same for a page of several inline scripts and styles; with workers, the page may also start
// workers from code it made itself (blob: addresses), which fetch nothing either.
std::string ContentSecurityPolicy(std::initializer_list<std::string_view> scriptSha256s,
                                  std::initializer_list<std::string_view> styleSha256s, bool workers = false);

// UTF-8 text escaped for HTML text and for an attribute value in double quotes.
std::string EscapeHtml(std::string_view text);
// A JSON string whose characters are the bytes taken as Latin-1 code points, so that a script gets the
// bytes back exactly. Everything outside printable ASCII, and < > & ' ", is written as \u00XX, so the
// string can stand inside a script element: neither </script> nor <!-- can appear in it.
std::string JsonLatin1String(std::string_view bytes);

}  // namespace pages
