#pragma once

#include <string>
#include <vector>

namespace zelvaran {

// The state of the page being built. One object lives as long as the reader
// and is passed to whoever builds or renders pages.
struct PageState {
  int currentId = 0;    // group of the page; -1 for search results
  int pageSize = 500;   // rows per page: 500, or 25 for search results
  int totalCount = 0;   // records of the page's prayer query
  int currentPage = 1;  // from 1
  int pageCount = 1;
  std::string pageTitle;             // windows-1256
  std::string breadcrumb;            // links gathered in the current render
  bool searching = false;            // set while the search command renders
  std::string searchGroupIds;        // "-1" for all groups, else "3,5,9"
  std::vector<std::string> history;  // rendered addresses, oldest first
  int historyIndex = 0;
  bool historyStepping = false;
};

}  // namespace zelvaran
