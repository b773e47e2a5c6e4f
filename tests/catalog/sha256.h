#pragma once

#include <string>
#include <string_view>

namespace zelvaran::testing {

// SHA-256 of data as 64 lower-case hex digits.
std::string sha256Hex(std::string_view data);

}  // namespace zelvaran::testing
