#include "headless/document_cells.h"

#include <algorithm>

#include "reader/html_view.h"
#include "text/ascii_text.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

constexpr std::string_view kBodyEnd = "</body";

std::string_view slice(std::string_view text, TextRange range) {
  return text.substr(range.begin, range.end - range.begin);
}

}  // namespace

const TextRange& DocumentCells::bodyOf(std::string_view text) {
  if (changed_) {
    // A "</body" there ends the body elsewhere now: learn the document again.
    const std::string_view window = text.substr(0, changed_->end);
    if (findIgnoringAsciiCase(window, kBodyEnd, changed_->begin) != std::string_view::npos) {
      *this = DocumentCells();
    }
    changed_.reset();
  }
  if (!bodyRead_) {
    body_ = findBodyContent(text);
    bodyRead_ = true;
    if (body_) scannedTo_ = body_->begin;
  }
  if (!body_) throw ReaderError(kNoBodyError);
  return *body_;
}

std::optional<DocumentCells::Cell> DocumentCells::find(std::string_view text,
                                                       std::string_view elementId) {
  const TextRange& body = bodyOf(text);
  const auto matches = [&](const IdTag& tag) {
    return equalsIgnoringAsciiCase(slice(text, tag.id), elementId);
  };
  // The first match among the tags found so far is the first in the body.
  const auto known = std::find_if(tags_.begin(), tags_.end(), matches);
  if (known != tags_.end()) {
    return Cell{static_cast<std::size_t>(known - tags_.begin()),
                innerHtmlOf(text, *known, body.end)};
  }
  while (const std::optional<IdTag> tag = nextIdTag(text, scannedTo_, body.end)) {
    tags_.push_back(*tag);
    if (matches(*tag)) return Cell{tags_.size() - 1, innerHtmlOf(text, *tag, body.end)};
  }
  return std::nullopt;
}

void DocumentCells::replaced(std::string_view text, const Cell& cell, std::size_t newLength) {
  TextRange& body = *body_;
  // The text before the written element is as it was, and so is every token
  // read there: the element's start tag is read again from its "<" on.
  scannedTo_ = tags_[cell.tag].tag.begin;
  tags_.resize(cell.tag);
  // No "</body" stood inside the body before; one that does now begins in
  // the new text or reaches into it from either side. The next lookup looks.
  const std::size_t reach = kBodyEnd.size() - 1;
  const std::size_t written = cell.inner.begin;
  changed_ = TextRange{std::max(body.begin, written - std::min(written, reach)),
                       std::min(text.size(), written + newLength + reach)};
  body.end = body.end - (cell.inner.end - cell.inner.begin) + newLength;
}

}  // namespace zelvaran
