#pragma once

#include "catalog/catalog_connection.h"
#include "catalog/catalog_settings.h"
#include "search/search_bar.h"

namespace zelvaran {

// Refills the search bar's two parallel lists: "all groups" with id "-1", then
// the top-level groups in catalogue order; entry 0 is selected again.
void fillGroupLists(CatalogConnection& catalog, const CatalogSettings& settings, SearchBar& bar);

}  // namespace zelvaran
