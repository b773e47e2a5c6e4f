#pragma once

#include <string>
#include <vector>

#include "pages/pager.h"

namespace zelvaran {

// The state of the page on display and of the reader's history. One object
// lives as long as the reader.
struct PageState {
  int currentId = 0;  // group of the page; -1 for search results
  Paging paging;
  std::string pageTitle;
  bool searching = false;            // set while the search command renders
  std::vector<int> searchGroupIds;   // {-1} for all groups; empty before a search
  std::string searchGroupName;       // the group chosen for the last search
  std::vector<std::string> history;  // rendered addresses, oldest first
  int historyIndex = 0;
  bool historyStepping = false;
};

// The search scope as text: "-1", or the ids joined by commas ("3,5,9").
std::string joinedGroupIds(const std::vector<int>& ids);

}  // namespace zelvaran
