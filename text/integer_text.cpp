/*
 * Reads an int with std::from_chars, which takes no leading blanks.
 */
#include "text/integer_text.h"

#include <charconv>
#include <string>

#include "text/reader_error.h"

namespace zelvaran {

int toInteger(std::string_view text) {
  std::string_view digits = text;
  const bool plus = !digits.empty() && digits.front() == '+';
  if (plus) digits.remove_prefix(1);
  int value = 0;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  // from_chars takes a minus but no plus, so "+-5" would pass as -5 without the last test.
  if (digits.empty() || ec != std::errc() || ptr != end || (plus && digits.front() == '-')) {
    throw ReaderError("'" + std::string(text) + "' is not a valid integer value");
  }
  return value;
}

}  // namespace zelvaran
