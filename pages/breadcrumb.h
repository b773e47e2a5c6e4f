#pragma once

#include <optional>
#include <string>

#include "catalog/catalog.h"

namespace zelvaran {

struct Breadcrumb {
  std::string html;                  // the bar as an HTML table
  std::optional<std::string> title;  // the starting group's name, when it exists
};

// The links from the top of the tree down to group startId (one separator,
// a picture of the data folder dataDir, between neighbours, none after the
// last). A parent id that is not an
// integer, or a group that is its own ancestor, throws ReaderError.
Breadcrumb buildBreadcrumb(Catalog& catalog, const std::string& indexPath,
                           const std::string& dataDir, int startId);

}  // namespace zelvaran
