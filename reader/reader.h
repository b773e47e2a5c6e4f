#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "pages/content_page.h"
#include "places/reader_places.h"
#include "reader/html_view.h"
#include "reader/message_box.h"
#include "reader/one_shot_timer.h"
#include "reader/page_state.h"
#include "reader/reading_keeper.h"
#include "reader/search_bar.h"
#include "search/prayer_finder.h"
#include "text/diagnostics.h"

namespace zelvaran {

// The key code of Enter as the window reports it to onSearchKeyReleased.
inline constexpr int kEnterKey = 13;

// The main window's logic without the toolkit: the activation sequence, the
// render cycle with its history, and the search command. One Reader lives for
// the whole run and owns the page state and the search bar's state; the window
// mirrors the search bar into its controls, forwards its events to the
// handlers below and calls onRenderTimer when the timer fires.
class Reader {
 public:
  // diagnostics hears what no caller does (the search index's build).
  // The pages go to the page file indexPath; places names the pages' folder
  // and the menu cache.
  Reader(std::string indexPath, ReaderPlaces places, Catalog& catalog, HtmlView& view,
         OneShotTimer& timer, MessageBox& messageBox, Diagnostics diagnostics = {});
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Activation: refills the group list, resets the page counters, makes sure
  // the menu cache exists, writes the start page and navigates to it.
  void activate();

  // The view finished loading a document: arms the render timer unless it is
  // already running (a second completion does not restart the interval).
  void onPageLoaded();

  // The render timer fired: stop it and render.
  void onRenderTimer();

  // The render step: builds the content the address (or a running search)
  // calls for, puts it into the page and records the address.
  void renderCurrentPage();

  // History steps back and forward; nothing at either end.
  void goBack();
  void goForward();
  // Whether a step would go anywhere, for the history buttons.
  bool canGoBack() const;
  bool canGoForward() const;

  // The search command, and the search box's key-release handler (Enter runs
  // the search whatever the modifiers).
  void runSearch();
  void onSearchKeyReleased(int key);

  const PageState& pageState() const { return state_; }
  SearchBar& searchBar() { return searchBar_; }
  const SearchBar& searchBar() const { return searchBar_; }

  // What the reader keeps for the next run (last place, bookmarks); without
  // one it keeps nothing.
  void setReadingKeeper(std::unique_ptr<ReadingKeeper> keeper);
  ReadingKeeper* readingKeeper() { return keeper_.get(); }
  // Each prayer's rows of a group page carry data-prayer="ID", so that the
  // window can tell which prayer a right-click fell on.
  void setMarkPrayerRows(bool mark) { markPrayerRows_ = mark; }

  // Bookmarks the group page on display, or a prayer; false when there is
  // nothing to mark or it was marked already.
  bool bookmarkPageOnDisplay();
  bool bookmarkPrayer(int prayerId);
  // Shows the bookmarks page.
  void showBookmarks();
  // The window's scroll position on the page on display.
  void recordScrollPosition(int y);
  // The continue link the start page on display offers; empty when none.
  const std::string& continueLink() const { return continueLink_; }
  // A prayer as the clipboard takes it (see ReadingKeeper::prayerCopyText).
  std::string prayerCopyText(int prayerId);

  PrayerFinder& prayerFinder() { return *finder_; }
  const std::string& indexPath() const { return indexPath_; }
  const ReaderPlaces& places() const { return places_; }

 private:
  // Refills the drop-down list for the group on display (0: none) and chooses
  // its first entry.
  void offerGroupList(int groupOnDisplay);
  // The searched groups as the results header names them.
  std::optional<SearchScope> searchScope() const;
  // The bookmarks page for its address (a removal first when it asks one).
  void renderBookmarks(const std::string& address);
  // What a rendered page means for the kept place and the continue line.
  void keepPlaceOf(const std::string& address, ContentPage& page);
  // The address joins the history.
  void recordInHistory(const std::string& address);
  // Tells the person what the keeper has to say, once.
  void showKeeperNotice();

  std::string indexPath_;
  std::string indexLink_;  // the page file as links name it
  ReaderPlaces places_;
  Catalog& catalog_;
  HtmlView& view_;
  OneShotTimer& timer_;
  MessageBox& messageBox_;
  PageState state_;
  SearchBar searchBar_;
  // The drop-down list's entries after the group on display, read once.
  std::vector<SearchGroupChoice> allGroupChoices_;
  std::unique_ptr<PrayerFinder> finder_;  // builds its index from the start
  std::unique_ptr<ReadingKeeper> keeper_;
  bool markPrayerRows_ = false;
  std::string continueLink_;
  // The last content page's memory, which the next one is written into.
  std::string pageRoom_;
};

}  // namespace zelvaran
