#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace zelvaran::fuzz {

// A property of the code under the fuzzer did not hold: says which, with the
// two texts concerned, and aborts so that the fuzzer keeps the input.
[[noreturn]] inline void fail(const char* property, std::string_view a, std::string_view b) {
  std::fprintf(stderr, "property failed: %s\n  [%.*s]\n  [%.*s]\n", property,
               static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()), b.data());
  std::abort();
}

inline void check(bool holds, const char* property, std::string_view a, std::string_view b = {}) {
  if (!holds) fail(property, a, b);
}

}  // namespace zelvaran::fuzz
