#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pages/pager.h"

namespace zelvaran {

// The groups a search went through, as the results header names them: the
// chosen group's name (catalogue HTML) and whether its sub-groups were
// searched too, or no name for every group.
struct SearchScope {
  std::string groupName;
  bool withSubGroups = false;
};

// The header of the search results: the term (the user's typing, shown as
// text), the groups searched (none before any search), the number of results
// and the page shown.
std::string buildSearchHeader(std::string_view term, const std::optional<SearchScope>& scope,
                              const Paging& paging);

// The header of a list that has no group to name: its length and the page.
std::string buildCountHeader(const Paging& paging);

// The row that says a search for the term found nothing.
std::string buildNothingFoundRow(std::string_view term);

}  // namespace zelvaran
