#pragma once

#include <ostream>
#include <string>

#include "catalog/catalog.h"
#include "pages/allowed_markup.h"

namespace zelvaran {

// What the allow-list takes out of a value, as one readable text:
// "elements script, iframe; attributes onclick; style properties position".
std::string describeRemovals(const MarkupRemovals& removals);

// Goes through every value of the catalogue that a page shows (each group's
// name, as the menu shows it, and footnote; each prayer's text and
// translation) and writes a line for each one the allow-list takes anything
// out of: "group 12, name: elements script". Returns how many lines it wrote.
int checkCatalogueMarkup(Catalog& catalog, std::ostream& out);

}  // namespace zelvaran
