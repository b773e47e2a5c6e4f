/*
 * Takes parameter values out of page addresses, turns them into numbers and works out where a link
 * leads. The functions share no state. An absent parameter comes out as "0", which toInteger then
 * reads as the number 0.
 */
#include "browser/address.h"

#include <charconv>

#include "catalog/catalog_error.h"

namespace zelvaran {

std::string extractUrl(std::string_view address, std::string_view paramName) {
  const std::size_t firstMark = address.find('?');
  if (firstMark == std::string_view::npos) return "0";
  const std::string_view parameters = address.substr(firstMark);

  std::string needle = "?";
  needle.append(paramName);
  // For "page" in "?id=5?page=2" the match is at 5, so the segment is "page=2" and the value "2".
  const std::size_t match = parameters.find(needle);
  // Without a match the segment starts with "?" and so comes out empty below.
  std::string_view segment =
      match == std::string_view::npos ? parameters : parameters.substr(match + 1);
  segment = segment.substr(0, segment.find('?'));

  std::string nameIs(paramName);
  nameIs.push_back('=');
  std::string value;
  std::size_t from = 0;
  for (;;) {
    const std::size_t hit = segment.find(nameIs, from);
    if (hit == std::string_view::npos) break;
    value.append(segment.substr(from, hit - from));
    from = hit + nameIs.size();
  }
  value.append(segment.substr(from));
  return value.empty() ? "0" : value;
}

int toInteger(std::string_view text) {
  std::string_view digits = text;
  const bool plus = !digits.empty() && digits.front() == '+';
  if (plus) digits.remove_prefix(1);
  int value = 0;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  // from_chars takes "-" but not "+", so the plus was dropped above and "+-5" must be refused
  // here. The empty test stands first because front() needs a character.
  if (digits.empty() || ec != std::errc() || ptr != end || (plus && digits.front() == '-')) {
    throw ReaderError("'" + std::string(text) + "' is not a valid integer value");
  }
  return value;
}

std::string resolveAddress(std::string_view current, std::string_view address) {
  if (address.starts_with('?')) {
    // Without a "?" in current, find gives npos and substr keeps it whole.
    return std::string(current.substr(0, current.find('?'))) + std::string(address);
  }
  if (address.starts_with('/')) return "file://" + std::string(address);
  return std::string(address);
}

}  // namespace zelvaran
