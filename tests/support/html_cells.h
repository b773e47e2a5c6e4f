#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "pages/html_tree.h"

namespace zelvaran::testing {

// A table cell as a browser builds it: its class and all the text inside it.
struct CellText {
  std::string cssClass;
  std::string text;
  bool operator==(const CellText&) const = default;
};
std::ostream& operator<<(std::ostream& out, const CellText& cell);

// The first element below root with this tag whose attribute has this value,
// or null.
const GumboNode* findElement(const GumboNode& root, GumboTag tag, std::string_view attribute,
                             std::string_view value);

// The nearest table around node, or null.
const GumboNode* enclosingTable(const GumboNode& node);

// The cells of the table's own rows in order; a table inside a cell is part
// of that cell's text.
std::vector<CellText> cellsOf(const GumboNode& table);

// The text of everything inside node, tags left out.
std::string textOf(const GumboNode& node);

}  // namespace zelvaran::testing
