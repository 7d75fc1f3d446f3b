// Escaping of pool texts for HTML and for data inside a script element.
#include "page_writer/html_text.h"

#include <cstdio>

namespace pages {

namespace {

constexpr unsigned char kControlOffset = 64;
constexpr unsigned char kDelete = 127;
constexpr unsigned char kFirstHighControl = 128;
constexpr unsigned char kLastHighControl = 159;
constexpr unsigned char kFirstNonAscii = 128;

void AppendUtf8(std::string& out, unsigned char latin1) {
  if (latin1 < kFirstNonAscii) {
    out.push_back(static_cast<char>(latin1));
  } else {
    out.push_back(static_cast<char>(0xC0 | (latin1 >> 6)));
    out.push_back(static_cast<char>(0x80 | (latin1 & 0x3F)));
  }
}

}  // namespace

std::string ScreenText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < ' ' || byte == kDelete) {
      out.push_back('^');
      out.push_back(static_cast<char>(byte ^ kControlOffset));
    } else if (byte >= kFirstHighControl && byte <= kLastHighControl) {
      out.push_back('~');
      out.push_back(static_cast<char>(byte - kFirstHighControl + kControlOffset));
    } else {
      AppendUtf8(out, byte);
    }
  }
  return out;
}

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
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = byte >= ' ' && byte < kDelete && c != '<' && c != '>' && c != '&' && c != '\'' &&
                       c != '"' && c != '\\';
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
