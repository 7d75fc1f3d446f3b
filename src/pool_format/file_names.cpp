/*
 * Derives the name of an exchange file from a player's name line.
 */
#include "pool_format/file_names.h"

#include "pool_format/names.h"

namespace pool {

namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string ExchangeFileNameOf(std::string_view nameLine) {
  std::string letters;
  // Other characters are skipped and do not count towards the limit: "Al 2 Bo" gives ALBO.BKT.
  for (char c : nameLine) {
    if (letters.size() == kExchangeNameLetters)
      break;
    if (IsAsciiLetter(c))
      letters.push_back(c);
  }
  return UpperCaseText(letters).append(kExchangeExtension);
}

}  // namespace pool
