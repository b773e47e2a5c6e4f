#pragma once

#include <string>

#include "catalog/catalog.h"

namespace zelvaran {

// How many levels of groups the menu shows; deeper groups are reached through
// their parents' pages and sub-group lists.
constexpr int kMenuDepth = 32;

// The menu page: template head, the tree of the groups below parentId as
// nested list items, kMenuDepth levels of them (0 gives the whole menu with
// its scripts), template tail,
// and every backslash turned into a slash. The placeholders "[[:app_dir:]]" and
// "[[:index_path:]]" are left for the start page to resolve. Throws ReaderError
// when the group tree has a cycle.
std::string buildMenuPage(Catalog& catalog, int parentId);

}  // namespace zelvaran
