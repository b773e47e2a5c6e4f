#pragma once

#include <string>

#include "browser/html_view.h"
#include "catalog/catalog_connection.h"
#include "catalog/catalog_settings.h"
#include "pages/page_state.h"
#include "search/search_bar.h"

namespace zelvaran {

// Everything a page build reads or writes, passed to the page builders. The
// reader owns each of these; the context only refers to them.
struct PageContext {
  const CatalogSettings& settings;
  const std::string& indexPath;  // the page file; also the browser address
  CatalogConnection& catalog;
  PageState& state;
  const SearchBar& searchBar;
  HtmlView& view;
};

}  // namespace zelvaran
