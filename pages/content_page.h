#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/catalog.h"
#include "pages/page_address.h"
#include "pages/pager.h"
#include "pages/snippet.h"

namespace zelvaran {

// What a content page is built from.
struct ContentRequest {
  PageRequest page;          // the parameters of the address on display
  int currentId = 0;         // the group to show; -1 for the search results
  bool searching = false;    // the search command is rendering: results from page 1
  std::string searchTerm;    // the search bar's term (see searchTermOf)
  std::string currentTitle;  // the title on display; kept when no group gives a new one
  std::string indexPath;     // the page file, which every link leads to
  // One page of the search results and their total; asked for currentId -1.
  std::function<PrayerPage(long long offset, int limit)> searchResults;
  // Marks the search term's matches in a piece of catalogue text; none marks
  // nothing.
  std::function<std::string(std::string_view html)> highlight;
  // Where the search term first matches in a piece of catalogue text, so that
  // a result's snippet shows it; none, or nothing found, keeps the head.
  std::function<std::optional<TextSpan>(std::string_view html)> firstMatch;
  // The searched groups, as the results header names them: the chosen group's
  // name (catalogue HTML) and whether its sub-groups were searched too, or no
  // name for every group; none before any search.
  struct SearchScope {
    std::string groupName;
    bool withSubGroups = false;
  };
  std::optional<SearchScope> searchScope;
  // Each prayer's rows of a group page carry data-prayer="ID" (for the
  // window's row menu); off, the rows are as they always were.
  bool markPrayerRows = false;
};

// What a content page build returns.
struct ContentPage {
  std::string html;   // the content cell
  std::string pager;  // the page-link cell; empty when the list fits one page
  std::string title;  // the page title from now on
  Paging paging;
  int currentId = 0;      // the group shown: 0 becomes the start group 7
  bool hitShown = false;  // the row of the "hit" prayer is on this page, as id "hit"
};

// The content cell for a request: a group's page, the search results
// (currentId -1), a single prayer ("showId") or the empty list ("alphabet" =
// 1), with its breadcrumb or header, footnote, sub-groups and pager.
ContentPage buildContentPage(Catalog& catalog, const ContentRequest& request);

}  // namespace zelvaran
