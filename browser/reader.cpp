/*
 * Drives the reader's page from window events. A navigation ends in WebBrowser1DocumentComplete,
 * which arms the timer; Timer1Timer then calls insertHtml, which builds the content for the
 * address and records it in the history. The search command calls insertHtml directly with
 * state_.searching set, without the navigation and the timer. The history buttons move the index,
 * raise historyStepping and navigate, leaving the render to the same cycle.
 */
#include "browser/reader.h"

#include <utility>

#include "browser/address.h"
#include "catalog/catalog_error.h"
#include "catalog/codec.h"
#include "pages/content_page.h"
#include "pages/start_page.h"
#include "search/group_lists.h"
#include "search/group_tree.h"
#include "search/search_text.h"

namespace zelvaran {
namespace {

// The search text that appends the credit lines to the results, compared
// exactly: not trimmed, letter case counts.
constexpr std::string_view kCreditWord = "zelko_parun";

const std::string& creditLines() {
  static const std::string lines = [] {
    const auto line = [](const std::string& content) {
      return "<br><center><font class=\"h4\">" + content + "</font></center>";
    };
    return line(codec::fromUtf8("اين برنامه را گروه زلواران نوشته است")) +
           line("<a href=\"mailto:reader@zelvaran.example\">reader@zelvaran.example</a>") +
           line("<a href=\"https://zelvaran.example/\">https://zelvaran.example/</a>");
  }();
  return lines;
}

}  // namespace

// The catalogue, view, timer and message box are held by reference and must outlive the Reader.
Reader::Reader(CatalogSettings settings, std::string indexPath, CatalogConnection& catalog,
               HtmlView& view, OneShotTimer& timer, MessageBox& messageBox)
    : settings_(std::move(settings)),
      indexPath_(std::move(indexPath)),
      catalog_(catalog),
      view_(view),
      timer_(timer),
      messageBox_(messageBox) {
  timer_.stop();
}

PageContext Reader::context() {
  return PageContext{settings_, indexPath_, catalog_, state_, searchBar_, view_};
}

void Reader::FormActivate() {
  fillGroupLists(catalog_, settings_, searchBar_);
  state_.currentPage = 1;
  state_.pageCount = 1;
  PageContext ctx = context();
  ensureMenuCache(ctx);
  showBaseContent(ctx);
}

void Reader::WebBrowser1DocumentComplete() {
  // Two completions within one interval give one render, and so one history entry.
  if (!timer_.isActive()) timer_.start();
}

void Reader::Timer1Timer() {
  timer_.stop();
  state_.breadcrumb.clear();
  insertHtml();
}

void Reader::insertHtml() {
  PageContext ctx = context();
  std::string html;
  if (state_.searching) {
    state_.currentId = -1;
    html = createContent(ctx, state_.currentId);
    if (searchBar_.text == kCreditWord) html += creditLines();
  } else {
    // An address without an id gives id 0; a malformed id throws here, before the page content or
    // the history changes.
    state_.currentId = toInteger(extractUrl(view_.currentAddress(), "id"));
    html = createContent(ctx, state_.currentId);
  }
  view_.setInnerHtml("page_content", html);

  state_.history.push_back(view_.currentAddress());
  // A step appends its address like any other render, but keeps the index its button set. With A,
  // B, C and index 2, going back sets 1, and the render of B leaves A, B, C, B with the index
  // still 1.
  if (state_.historyStepping) {
    state_.historyStepping = false;
  } else {
    state_.historyIndex = static_cast<int>(state_.history.size()) - 1;
  }
}

void Reader::JvImage3Click() {
  if (state_.historyIndex < 1) return;
  state_.historyStepping = true;
  --state_.historyIndex;
  view_.navigate(state_.history[static_cast<std::size_t>(state_.historyIndex)]);
}

void Reader::JvImage4Click() {
  if (state_.historyIndex >= static_cast<int>(state_.history.size()) - 1) return;
  state_.historyStepping = true;
  ++state_.historyIndex;
  view_.navigate(state_.history[static_cast<std::size_t>(state_.historyIndex)]);
}

void Reader::searchBtnClick() {
  // Checked before anything is touched, so a refused search leaves the current page and its
  // counters as they were.
  if (!isSearchTextLongEnough(searchBar_.text)) {
    messageBox_.showError(searchTextTooShortMessage());
    return;
  }
  view_.scrollToTopLeft();
  view_.setInnerHtml("google", "");

  state_.currentPage = 1;
  state_.pageCount = 1;
  state_.totalCount = 0;
  state_.searchGroupIds.clear();
  state_.searching = true;

  const std::size_t index = static_cast<std::size_t>(searchBar_.selectedIndex);
  if (searchBar_.selectedIndex < 0 || index >= searchBar_.groupIds.size()) {
    throw ReaderError("No group is selected for the search (entry " +
                      std::to_string(searchBar_.selectedIndex) + ")");
  }
  const int root = toInteger(searchBar_.groupIds[index]);
  state_.searchGroupIds = getAllChilds(catalog_, settings_, state_, root);

  insertHtml();
  // Cleared after the render, so that the next one goes by the address again.
  state_.searching = false;
}

void Reader::what_txtKeyUp(int key) {
  if (key == kEnterKey) searchBtnClick();
}

}  // namespace zelvaran
