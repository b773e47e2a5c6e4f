#include "headless/memory_html_view.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "headless/html_elements.h"
#include "pages/page_address.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

constexpr std::string_view kFileScheme = "file://";

// What a browser shows for a file it cannot load: a body, no cells.
constexpr std::string_view kErrorPage =
    "<html><head><title>Not found</title></head><body><p>The page could not be "
    "loaded.</p></body></html>";

// A folder is no page at all: the reader was sent somewhere it should never go.
void refuseFolder(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    throw ReaderError(path + " is a folder, not a page");
  }
}

// Reads the file's bytes into text; false when it cannot be read (the browser
// shows an error page). text comes with the memory of the document it
// replaces, as large as any document before and written already: a fresh
// allocation of this size would cost a page fault for every 4 KiB the
// cells' writes reach.
bool readDocument(const std::string& path, std::string& text) {
  text.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Read at once as far as the size goes; a file that is no regular one, or
  // grows meanwhile, is read on to its end.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0);
  if (size > 0 && in) {
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), size);
    text.resize(static_cast<std::size_t>(in.gcount()));
  }
  in.clear(in.rdstate() & std::ios::badbit);
  text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

void MemoryHtmlView::navigate(const std::string& address) {
  const std::string resolved = resolveAddress(currentAddress(), address);
  std::string_view location = std::string_view(resolved).substr(0, resolved.find('?'));
  parameters_ = resolved.substr(location.size());
  if (location.starts_with(kFileScheme)) location.remove_prefix(kFileScheme.size());
  // The location is a link's: its path percent-escaped (see linkPath).
  location_ = std::string(location);
  const std::string path = pathOfLink(location_);
  refuseFolder(path);
  keepLoadedCells();
  std::string text = document_ ? std::move(*document_) : std::string();
  loadFailed_ = !readDocument(path, text);
  if (loadFailed_) text.assign(kErrorPage);
  if (text == loadedText_) {
    cells_ = loadedCells_;
  } else {
    loadedText_ = text;
    loadedCells_ = cells_ = DocumentCells();
  }
  document_ = std::move(text);
  unchanged_ = true;
  if (pageLoaded_) pageLoaded_();
}

void MemoryHtmlView::keepLoadedCells() {
  if (unchanged_) loadedCells_ = cells_;
}

std::string MemoryHtmlView::currentAddress() const {
  if (location_.empty() && parameters_.empty()) return {};
  return std::string(kFileScheme) + location_ + parameters_;
}

bool MemoryHtmlView::setInnerHtml(std::string_view elementId, const std::string& html) {
  if (!document_) throw ReaderError(kNoDocumentError);
  std::string& document = *document_;
  const std::optional<DocumentCells::Cell> cell = cells_.find(document, elementId);
  if (!cell) return false;
  keepLoadedCells();
  unchanged_ = false;
  document.replace(cell->inner.begin, cell->inner.end - cell->inner.begin, html);
  cells_.replaced(document, *cell, html.size());
  return true;
}

std::string MemoryHtmlView::innerHtml(std::string_view elementId) const {
  if (!document_) throw ReaderError(kNoDocumentError);
  const std::string& document = *document_;
  const std::optional<DocumentCells::Cell> cell = cells_.find(document, elementId);
  if (!cell) return {};
  return document.substr(cell->inner.begin, cell->inner.end - cell->inner.begin);
}

}  // namespace zelvaran
