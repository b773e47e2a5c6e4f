#pragma once

#include <string>
#include <string_view>

namespace zelvaran {

// The text without leading and trailing blanks and control characters.
std::string_view trimBlanks(std::string_view text);

// Whether a search box text is worth a search: two characters or more once
// trimmed and folded (marks and tatweel do not count).
bool isSearchTextLongEnough(std::string_view text);

// The term searched for: the search box's text trimmed of blanks and, for an
// exact search, with one space on each side.
std::string searchTermOf(std::string_view searchText, bool exact);

}  // namespace zelvaran
