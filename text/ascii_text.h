#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvaran {

// Comparisons that ignore the case of ASCII letters only: names of columns,
// tags and attributes, and markup such as "<br>". Every other byte compares
// as it is.

constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

constexpr bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// text with its ASCII letters in lower case.
inline std::string toAsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = lowerAscii(c);
  return lower;
}

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

// The first position from `from` on where needle stands in text, or npos.
constexpr std::size_t findIgnoringAsciiCase(std::string_view text, std::string_view needle,
                                            std::size_t from = 0) {
  // A needle that starts with no letter ("</body") jumps from one of its
  // first bytes to the next.
  const char first = needle.empty() ? 'a' : lowerAscii(needle[0]);
  const bool jump = first < 'a' || first > 'z';
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
    if (jump && (i = text.find(needle[0], i)) == std::string_view::npos) break;
    if (i + needle.size() > text.size()) break;
    if (equalsIgnoringAsciiCase(text.substr(i, needle.size()), needle)) return i;
  }
  return std::string_view::npos;
}

// A character reference as the pages treat it: "&", then up to
// kLongestEntityName letters, digits and '#', then ";". A text cut or marked
// inside one would show broken characters.
constexpr std::size_t kLongestEntityName = 32;

constexpr bool isEntityNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
}

}  // namespace zelvaran
