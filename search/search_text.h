#pragma once

#include <string>
#include <string_view>

namespace zelvaran {

// The key code of Enter as the window reports it to what_txtKeyUp.
inline constexpr int kEnterKey = 13;

// The text without leading and trailing blanks and control characters.
std::string_view trimBlanks(std::string_view text);

// Whether a search box text is worth a search: two characters or more once
// trimmed.
bool isSearchTextLongEnough(std::string_view text);

// The message shown when it is not (windows-1256).
const std::string& searchTextTooShortMessage();

}  // namespace zelvaran
