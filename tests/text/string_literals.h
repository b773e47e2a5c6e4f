#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelvaran::test {

// A string or character literal of a source file, as written between its
// quotes (escapes left as they are).
struct SourceLiteral {
  int line = 0;  // where it starts, from 1
  std::string text;
};

// The literals of C++ or JavaScript source: "…", '…', `…` and C++ raw strings
// R"x(…)x", with what comments hold left out. A quote after a letter or
// digit is C++'s digit separator (1'000), not a literal.
std::vector<SourceLiteral> sourceLiterals(std::string_view source);

}  // namespace zelvaran::test
