#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "search/arabic_fold.h"
#include "search/search_query.h"

namespace zelvaran {

// The catalogue text (HTML) with every span that matches the query wrapped in
// the highlight font. The spans are the catalogue's own letters with their
// marks, never the user's spelling, and whole words hold no spaces around
// them; tags and entities of the text are left whole and never matched.
std::string highlightMatches(std::string_view html, const SearchQuery& query);

// The bytes of html that highlightMatches would wrap first, if any.
std::optional<ByteRange> firstMatch(std::string_view html, const SearchQuery& query);

// The opening of the highlight; "</font>" closes it.
inline constexpr std::string_view kHighlightOpen =
    "<font style=\"background-color:#cdfccf;color:red\">";

}  // namespace zelvaran
