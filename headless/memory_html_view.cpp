#include "headless/memory_html_view.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "text/reader_error.h"
#include "headless/html_elements.h"
#include "pages/page_address.h"

namespace zelvaran {
namespace {

constexpr std::string_view kFileScheme = "file://";

// What a browser shows for a file it cannot load: a body, no cells.
constexpr std::string_view kErrorPage =
    "<html><head><title>Not found</title></head><body><p>The page could not be "
    "loaded.</p></body></html>";

// The file's bytes, or nothing when it cannot be read (the browser shows an
// error page). A folder is no page at all: the reader was sent somewhere it
// should never go.
std::optional<std::string> loadDocument(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    throw ReaderError(path + " is a folder, not a page");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

TextRange bodyOf(const std::optional<std::string>& document) {
  if (!document) throw ReaderError(kNoDocumentError);
  const std::optional<TextRange> body = findBodyContent(*document);
  if (!body) throw ReaderError(kNoBodyError);
  return *body;
}

}  // namespace

void MemoryHtmlView::navigate(const std::string& address) {
  const std::string resolved = resolveAddress(currentAddress(), address);
  std::string_view location = std::string_view(resolved).substr(0, resolved.find('?'));
  parameters_ = resolved.substr(location.size());
  if (location.starts_with(kFileScheme)) location.remove_prefix(kFileScheme.size());
  // The location is a link's: its path percent-escaped (see linkPath).
  location_ = std::string(location);
  std::optional<std::string> text = loadDocument(pathOfLink(location_));
  loadFailed_ = !text;
  document_ = text ? std::move(text) : std::string(kErrorPage);
  if (pageLoaded_) pageLoaded_();
}

std::string MemoryHtmlView::currentAddress() const {
  if (location_.empty() && parameters_.empty()) return {};
  return std::string(kFileScheme) + location_ + parameters_;
}

bool MemoryHtmlView::setInnerHtml(std::string_view elementId, const std::string& html) {
  const TextRange body = bodyOf(document_);
  const std::optional<TextRange> inner = findInnerHtmlById(*document_, body, elementId);
  if (!inner) return false;
  document_->replace(inner->begin, inner->end - inner->begin, html);
  return true;
}

std::string MemoryHtmlView::innerHtml(std::string_view elementId) const {
  const TextRange body = bodyOf(document_);
  const std::optional<TextRange> inner = findInnerHtmlById(*document_, body, elementId);
  if (!inner) return {};
  return document_->substr(inner->begin, inner->end - inner->begin);
}

}  // namespace zelvaran
