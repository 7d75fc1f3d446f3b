// Escaping of pool texts for HTML and for data inside a script element.
#include "page_writer/html_text.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "console/shown_text.h"

namespace pages {

namespace {

constexpr unsigned char kFirstNonAscii = 128;

// The base64 form of a SHA-256 digest given in hexadecimal, as a Content-Security-Policy source names it.
std::string HashSource(std::string_view hexDigest) {
  constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<unsigned char> bytes;
  // Takes two digits a byte; a lone last digit is dropped, and std::stoi throws when a pair holds
  // no number.
  for (std::size_t i = 0; i + 1 < hexDigest.size(); i += 2)
    bytes.push_back(static_cast<unsigned char>(std::stoi(std::string(hexDigest.substr(i, 2)), nullptr, 16)));
  std::string out = "'sha256-";
  // Each group of three bytes becomes four characters: 4d 61 6e gives TWFu. The 32 bytes of a
  // SHA-256 digest leave a last group of two, so its text ends in one equals sign.
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // Bytes missing from the last group count as 0 and are not read, which keeps the index inside
    // the vector.
    const unsigned value =
        bytes[i] << 16 | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
    out += kBase64[value >> 18 & 63];
    out += kBase64[value >> 12 & 63];
    out += left > 1 ? kBase64[value >> 6 & 63] : '=';
    out += left > 2 ? kBase64[value & 63] : '=';
  }
  return out + "'";
}

}  // namespace

std::string ContentSecurityPolicy(std::string_view scriptSha256, std::string_view styleSha256) {
  // The braces make each digest a list of one, and overload resolution prefers the
  // initializer_list form for them, so this does not call itself.
  return ContentSecurityPolicy({scriptSha256}, {styleSha256});
}

std::string ContentSecurityPolicy(std::initializer_list<std::string_view> scriptSha256s,
                                  std::initializer_list<std::string_view> styleSha256s, bool workers) {
  const auto sources = [](std::initializer_list<std::string_view> digests) {
    std::string text;
    for (const std::string_view digest : digests) {
      if (!text.empty())
        text += ' ';
      text += HashSource(digest);
    }
    return text;
  };
  // default-src does not cover base-uri and form-action, so both are denied by name. Blob workers
  // need their own worker-src, as the hashes in script-src would not admit them.
  return "default-src 'none'; script-src " + sources(scriptSha256s) + "; style-src " + sources(styleSha256s) +
         (workers ? "; worker-src blob:" : "") + "; base-uri 'none'; form-action 'none'";
}

// Works in one pass over the input, so the ampersands it writes are not escaped again. The bytes
// of multibyte UTF-8 characters match no case and pass unchanged.
std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string JsonLatin1String(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    // char may be signed; without the cast a byte above 127 would turn negative and print as more
    // than four hexadecimal digits.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = byte < kFirstNonAscii && !console::IsLowControl(byte) && c != '<' && c != '>' &&
                       c != '&' && c != '\'' && c != '"' && c != '\\';
    if (plain) {
      out.push_back(c);
    } else {
      char escaped[7];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace pages
