#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "catalog/catalog.h"
#include "pages/page_address.h"
#include "pages/pager.h"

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

// The snippet of a prayer text, lengths counted in characters: "<br>" in any
// case becomes a space, then
// - a text of 140 characters or fewer is kept whole;
// - a longer text is cut at the last space within its first 141 characters
//   (a space right after character 140 keeps all 140), and the spaces before
//   the cut are dropped, so the snippet ends at the end of a word;
// - a text whose first 141 characters hold no space is cut after 140;
// and "..." follows a cut text. Only spaces outside tags count as cuts, and a
// text cut without one is never cut inside a tag or an entity, or between a
// letter and its marks.
std::string snippetOf(std::string_view text);

}  // namespace zelvaran
