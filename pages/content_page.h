#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/catalog.h"
#include "pages/list_header.h"
#include "pages/page_address.h"
#include "pages/pager.h"
#include "pages/snippet.h"

namespace zelvaran {

// Rows on a page of a group's prayers, and of the search results.
constexpr int kGroupPageSize = 500;
constexpr int kSearchPageSize = 25;
// The group a request for group 0 shows: the start page's list.
constexpr int kStartGroupId = 7;

// What a content page is built from.
struct ContentRequest {
  PageRequest page;          // the parameters of the address on display
  int currentId = 0;         // the group to show; -1 for the search results
  bool searching = false;    // the search command is rendering: results from page 1
  std::string searchTerm;    // the search bar's term (see searchTermOf)
  std::string currentTitle;  // the title on display; kept when no group gives a new one
  std::string indexPath;     // the page file, which every link leads to
  std::string dataDir;       // the folder of the pages' pictures
  // One page of the search results and their total; asked for currentId -1.
  std::function<PrayerPage(long long offset, int limit)> searchResults;
  // Marks the search term's matches in a piece of catalogue text; none marks
  // nothing.
  std::function<std::string(std::string_view html)> highlight;
  // Where the search term first matches in a piece of catalogue text, so that
  // a result's snippet shows it; none, or nothing found, keeps the head.
  std::function<std::optional<TextSpan>(std::string_view html)> firstMatch;
  // The searched groups, as the results header names them; none before any
  // search.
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
  int currentId = 0;      // the group shown: 0 becomes kStartGroupId
  bool hitShown = false;  // the row of the "hit" prayer is on this page, as id "hit"
};

// The content cell for a request: a group's page, the search results
// (currentId -1), a single prayer ("showId") or the empty list ("alphabet" =
// 1), with its breadcrumb or header, footnote, sub-groups and pager.
// room: memory to write the content cell into, such as the html of a page
// built before; a long list then writes into pages the process has touched
// already rather than fresh ones, each of which costs a page fault.
ContentPage buildContentPage(Catalog& catalog, const ContentRequest& request,
                             std::string room = {});

}  // namespace zelvaran
