#pragma once

#include <string>

#include "catalog/catalog.h"
#include "pages/menu_list.h"

namespace zelvaran {

// The menu page of the tree of the groups below parentId (see menuPageOf; 0
// gives the whole menu with its scripts). Throws ReaderError when the group
// tree has a cycle.
std::string buildMenuPage(Catalog& catalog, int parentId);

}  // namespace zelvaran
