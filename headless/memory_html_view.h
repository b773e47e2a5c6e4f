#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "headless/document_cells.h"
#include "reader/html_view.h"

namespace zelvaran {

// An HtmlView without a browser: it reads the page file itself and keeps the
// document as text. Used by the headless tool and by tests. Navigation is
// synchronous: the page-loaded handler runs before navigate() returns. It
// keeps where the cells of the document are, and of the page as last loaded:
// the reader loads the same page file again and again.
class MemoryHtmlView : public HtmlView {
 public:
  // A bare absolute path or a "file://" address loads that file; an address
  // that is only parameters ("?id=5?backPage=3") keeps the current file and
  // replaces all its parameters. A missing file gives an error page that has a
  // body and no cells, as a browser shows.
  void navigate(const std::string& address) override;

  // "file://" + path + the parameters; empty before the first navigation.
  std::string currentAddress() const override;

  bool setInnerHtml(std::string_view elementId, const std::string& html) override;
  void scrollToTopLeft() override { ++scrollCount_; }
  void scrollToElement(std::string_view elementId) override {
    scrolledTo_ = std::string(elementId);
  }
  void scrollToPosition(int y) override { scrolledToY_ = y; }

  // The inner HTML of the element that setInnerHtml would change; empty when
  // there is none. Throws as setInnerHtml does.
  std::string innerHtml(std::string_view elementId) const;

  // Called after every navigation, also one that found no file.
  void setPageLoadedHandler(std::function<void()> handler) { pageLoaded_ = std::move(handler); }

  // Test helpers.
  const std::optional<std::string>& document() const { return document_; }
  bool loadFailed() const { return loadFailed_; }
  int scrollCount() const { return scrollCount_; }
  // The element last scrolled into view; empty when none was.
  const std::string& scrolledTo() const { return scrolledTo_; }
  // The position last scrolled to by scrollToPosition; -1 when none was.
  int scrolledToY() const { return scrolledToY_; }

 private:
  // The cells of the page as loaded are known for the next load of the same
  // text, while no write has changed it.
  void keepLoadedCells();

  std::string location_;    // the file on display, as its link names it
  std::string parameters_;  // from the first "?" on, or empty
  std::optional<std::string> document_;
  mutable DocumentCells cells_;  // of document_; lookups learn them
  std::string loadedText_;       // the text of the last load
  DocumentCells loadedCells_;    // of loadedText_
  bool unchanged_ = false;       // document_ is loadedText_
  bool loadFailed_ = false;
  int scrollCount_ = 0;
  std::string scrolledTo_;
  int scrolledToY_ = -1;
  std::function<void()> pageLoaded_;
};

}  // namespace zelvaran
