#pragma once

#include <string>
#include <string_view>

namespace zelvaran {

// The two failures of setInnerHtml, the same in every view.
inline constexpr const char* kNoDocumentError = "Invalid HTML document";
inline constexpr const char* kNoBodyError = "Can't find <body> element";

// What the reader needs of an embedded HTML browser. Addresses and texts are
// UTF-8.
class HtmlView {
 public:
  virtual ~HtmlView() = default;

  // Loads the file named by the part of the address before the first "?" and
  // keeps the whole address, parameters included, as the current address. A
  // bare absolute path is taken as a file address.
  virtual void navigate(const std::string& address) = 0;

  // The address of the document on display, parameters included.
  virtual std::string currentAddress() const = 0;

  // Sets the inner HTML of the first element inside the body, in document
  // order, whose id equals elementId ignoring case. Returns false when there
  // is no such element (no error). Throws ReaderError kNoDocumentError when
  // there is no document, and kNoBodyError when it has no body. An
  // asynchronous view, which learns the answer later, returns true: it
  // reports those two errors through the application's error handler, and
  // logs a missing element.
  virtual bool setInnerHtml(std::string_view elementId, const std::string& html) = 0;

  // Scrolls the document on display to its top left.
  virtual void scrollToTopLeft() = 0;

  // Scrolls the element with that id into view; nothing when there is none.
  virtual void scrollToElement(std::string_view elementId) = 0;

  // Scrolls the document on display so that its top shows y pixels down.
  virtual void scrollToPosition(int y) = 0;
};

}  // namespace zelvaran
