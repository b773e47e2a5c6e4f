#pragma once

#include <string>

#include "catalog/catalog_connection.h"
#include "catalog/catalog_settings.h"
#include "pages/page_state.h"

namespace zelvaran {

// Appends "," and every id of the sub-tree of subtreeRoot to
// state.searchGroupIds, each group before its descendants and siblings in the
// catalogue's own order; returns the new searchGroupIds. A group met twice
// means the tree has a cycle: throws ReaderError naming it.
std::string findAllChilds(CatalogConnection& catalog, const CatalogSettings& settings,
                          PageState& state, int subtreeRoot);

// findAllChilds without its leading comma. Expects searchGroupIds to be empty
// (the search command empties it first).
std::string getAllChilds(CatalogConnection& catalog, const CatalogSettings& settings,
                         PageState& state, int subtreeRoot);

}  // namespace zelvaran
