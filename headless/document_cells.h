#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "headless/html_elements.h"

namespace zelvaran {

// Where the elements with an id stand in one document of the in-memory view,
// learnt as lookups scan the document and kept across writes, so that
// writing a cell does not scan the whole document again. What it finds is
// what findBodyContent and findInnerHtmlById find in the text as it is.
class DocumentCells {
 public:
  struct Cell {
    std::size_t tag = 0;  // which of the start tags found
    TextRange inner;
  };

  // The first element inside the body of text whose id equals elementId
  // ignoring ASCII case; nothing when there is none. Throws ReaderError
  // kNoBodyError when text has no body. text is the text the cells were
  // learnt from, or one changed only through replaced().
  std::optional<Cell> find(std::string_view text, std::string_view elementId);

  // The inner HTML of cell, as find gave it, was replaced by newLength bytes;
  // text is the text after the change.
  void replaced(std::string_view text, const Cell& cell, std::size_t newLength);

 private:
  const TextRange& bodyOf(std::string_view text);

  bool bodyRead_ = false;
  std::optional<TextRange> body_;
  // The id-carrying start tags of the body in document order, up to
  // scannedTo_, where the next token begins.
  std::vector<IdTag> tags_;
  std::size_t scannedTo_ = 0;
  // Where the last write may have put an end of the body, not looked at yet.
  std::optional<TextRange> changed_;
};

}  // namespace zelvaran
