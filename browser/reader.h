#pragma once

#include <string>

#include "browser/html_view.h"
#include "browser/one_shot_timer.h"
#include "catalog/catalog_connection.h"
#include "catalog/catalog_settings.h"
#include "pages/page_context.h"
#include "pages/page_state.h"
#include "search/message_box.h"
#include "search/search_bar.h"

namespace zelvaran {

// The main window's logic without the toolkit: the activation sequence, the
// render cycle with its history, and the search command. One Reader lives for
// the whole run and owns the page state and the search bar's state; the window
// mirrors the search bar into its controls, forwards its events to the
// handlers below and calls Timer1Timer when the timer fires.
class Reader {
 public:
  Reader(CatalogSettings settings, std::string indexPath, CatalogConnection& catalog,
         HtmlView& view, OneShotTimer& timer, MessageBox& messageBox);
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Activation: refills the group lists, resets the page counters, makes sure
  // the menu cache exists, writes the start page and navigates to it.
  void FormActivate();

  // The view finished loading a document: arms the render timer unless it is
  // already running (a second completion does not restart the interval).
  void WebBrowser1DocumentComplete();

  // The render timer fired: stop it, empty the breadcrumb, render.
  void Timer1Timer();

  // The render step: builds the content the address (or a running search)
  // calls for, puts it into "page_content" and records the address.
  void insertHtml();

  // History steps back and forward; nothing at either end.
  void JvImage3Click();
  void JvImage4Click();

  // The search command and the search box's key-release handler (Enter runs
  // the search whatever the modifiers).
  void searchBtnClick();
  void what_txtKeyUp(int key);

  PageState& pageState() { return state_; }
  const PageState& pageState() const { return state_; }
  SearchBar& searchBar() { return searchBar_; }
  const SearchBar& searchBar() const { return searchBar_; }

  const CatalogSettings& settings() const { return settings_; }
  const std::string& indexPath() const { return indexPath_; }

 private:
  PageContext context();

  CatalogSettings settings_;
  std::string indexPath_;
  CatalogConnection& catalog_;
  HtmlView& view_;
  OneShotTimer& timer_;
  MessageBox& messageBox_;
  PageState state_;
  SearchBar searchBar_;
};

}  // namespace zelvaran
