#pragma once

#include <string_view>

namespace zelvaran {

// Decimal integer with an optional leading "-" (or "+"), nothing else; throws
// ReaderError naming the text when it is not one or does not fit an int.
int toInteger(std::string_view text);

}  // namespace zelvaran
