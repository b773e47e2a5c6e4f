#pragma once

#include <string_view>
#include <vector>

namespace zelvaran {

// One declaration of a style attribute ("color: red"), as written.
struct StyleDeclaration {
  std::string_view text;      // the whole declaration, without the blanks around it
  std::string_view property;  // before the first ":", without blanks; the text when it has none
  std::string_view value;     // after it, without blanks
  bool hasColon = false;
  // Quotes, parentheses and escapes as CSS reads them: a string closed, every
  // "(" closed by its ")".
  bool wellFormed = true;
};

// The declarations of a style attribute's value, split at the ";" that CSS
// splits them at: not inside a string, parentheses or after a backslash.
// Empty declarations (";;") are left out.
std::vector<StyleDeclaration> styleDeclarations(std::string_view style);

}  // namespace zelvaran
