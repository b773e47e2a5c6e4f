#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog.h"

namespace zelvaran {

// One entry of the search bar's drop-down list: the name shown and the group
// whose sub-tree is searched (-1: every group).
struct SearchGroupChoice {
  std::string name;
  int groupId = -1;
};

// The list without the group on display: "all groups" with id -1, then the
// top-level groups in catalogue order. Read once: the catalogue does not
// change while it is open.
std::vector<SearchGroupChoice> allGroupChoices(Catalog& catalog);
// The drop-down list: the group on display when there is one (meaning it and
// its sub-groups), then allGroups.
std::vector<SearchGroupChoice> searchGroupChoices(Catalog& catalog,
                                                  std::optional<int> groupOnDisplay,
                                                  const std::vector<SearchGroupChoice>& allGroups);

}  // namespace zelvaran
