#pragma once

#include <string>
#include <vector>

#include "search/group_lists.h"

namespace zelvaran {

// The search bar's state as plain data; the window mirrors it into its
// controls.
struct SearchBar {
  std::string text;                       // the search box
  bool exact = false;                     // the "exact" check box
  int selectedIndex = 0;                  // the drop-down's selected entry
  std::vector<SearchGroupChoice> groups;  // the drop-down's entries
  int groupOnDisplay = 0;                 // the group of the first entry, 0 when it is "all groups"
  int listVersion = 0;                    // counts the refills of groups, for the window's control
};

}  // namespace zelvaran
