#pragma once

#include <string>
#include <string_view>

#include "pages/page_context.h"

namespace zelvaran {

// The HTML of the content cell for the address on display: a group's page, the
// search results (currentId -1), a single prayer ("showId") or the empty list
// ("alphabet" = 1). Sets pageSize, totalCount, pageCount and currentPage in
// context.state, turns currentId 0 into 7, and, last, writes the pager into
// the cell "google". Reads the address once per build. currentId is the page
// state's own currentId: the pager reads the id from context.state.
std::string createContent(PageContext& context, int& currentId);

// The search bar's text without leading and trailing blanks and control
// characters; with "exact" ticked, one space on each side.
std::string searchTermOf(const SearchBar& searchBar);

// The snippet rule. Given the full text of a prayer (line breaks already turned
// into spaces), returns n so that the snippet is its first 139 - n characters:
// - a text of 140 characters or fewer is kept whole;
// - a longer text is cut at the last space within its first 141 characters
//   (a space right after character 140 keeps all 140), and the spaces before
//   the cut are dropped, so the snippet ends at the end of a word;
// - a text whose first 141 characters hold no space is cut after 140.
int last_space(std::string_view text);

// The snippet of a prayer text: "<br>" in any case becomes a space, then the
// rule above, then "..." when the text was longer than 140 characters.
std::string snippetOf(std::string_view text);

// Every occurrence of term (exact case, left to right, no rescan) wrapped in
// the highlight font; an empty term changes nothing.
std::string highlight(std::string_view text, std::string_view term);

}  // namespace zelvaran
