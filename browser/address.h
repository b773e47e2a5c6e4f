#pragma once

#include <string>
#include <string_view>

namespace zelvaran {

// Page addresses are the page file followed by "?name=value" parameters (never
// "&"). Everything before the first "?" is the location and is not read.

// The value of parameter paramName in address, or "0" when it is absent or
// empty. Matching is exact and case-sensitive; "?" + paramName is searched
// without "=", so the first parameter whose name begins with paramName wins,
// and every paramName + "=" is then removed from its segment.
std::string extractUrl(std::string_view address, std::string_view paramName);

// Where a navigation to address leads from the current address, as a browser
// resolves the reader's links: an address of parameters only ("?id=5?page=2")
// keeps the current page file and replaces all of its parameters; a bare
// absolute path ("/dir/mTemp.html?id=7") becomes a file address; any other
// address stands as it is.
std::string resolveAddress(std::string_view current, std::string_view address);

// A copy of the address taken once per render; every parameter of that render
// is read from it.
class PageAddress {
 public:
  explicit PageAddress(std::string address) : address_(std::move(address)) {}

  const std::string& text() const { return address_; }
  std::string param(std::string_view name) const { return extractUrl(address_, name); }
  // A parameter is given when it does not read "0".
  bool given(std::string_view name) const { return param(name) != "0"; }

 private:
  std::string address_;
};

// Decimal integer with an optional leading "-" (or "+"), nothing else; throws
// ReaderError naming the text when it is not one or does not fit an int.
int toInteger(std::string_view text);

}  // namespace zelvaran
