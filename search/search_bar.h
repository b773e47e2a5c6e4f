#pragma once

#include <string>
#include <vector>

namespace zelvaran {

// The search bar's state as plain data; the window mirrors it into its
// controls. Texts are windows-1256.
struct SearchBar {
  std::string text;                     // what_txt
  bool exact = false;                   // exact_chbox
  int selectedIndex = 0;                // where_cmb2's selected entry
  std::vector<std::string> groupNames;  // where_cmb2
  std::vector<std::string> groupIds;    // whereId_cmb, parallel to groupNames
};

}  // namespace zelvaran
