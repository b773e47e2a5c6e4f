#pragma once

// A small catalogue built in memory and a Reader over it, with the in-memory
// view, a timer driven by hand and a message box that records its text.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_settings.h"
#include "headless/memory_html_view.h"
#include "headless/recording_message_box.h"
#include "reader/one_shot_timer.h"
#include "reader/reader.h"
#include "tests/support/test_catalog.h"
#include "tests/support/test_files.h"

namespace zelvaran::fixture {

// Rows go in in the given order, which is the order an unordered query returns.
using Group = testing::TestGroup;
using Prayer = testing::TestPrayer;

// Time by hand: advance() fires the timer once its interval has passed.
class ManualTimer : public OneShotTimer {
 public:
  void start() override {
    active_ = true;
    deadline_ = now_ + 1000;
  }
  void stop() override { active_ = false; }
  bool isActive() const override { return active_; }

  // Moves the clock on; returns how many times the timer fired.
  template <typename Fire>
  int advance(int ms, Fire fire) {
    int fired = 0;
    const long target = now_ + ms;
    while (active_ && deadline_ <= target) {
      now_ = deadline_;
      ++fired;
      fire();
    }
    now_ = target;
    return fired;
  }

 private:
  bool active_ = false;
  long now_ = 0;
  long deadline_ = 0;
};

// A reader on its own temporary data folder and page file.
class ReaderRig {
 public:
  ReaderRig(const std::vector<Group>& groups, const std::vector<Prayer>& prayers)
      : catalog(testing::makeCatalog(dir_.path(), groups, prayers)),
        reader(dir_.file("mTemp.html"), portablePlaces(dir_.path().string()), *catalog, view, timer,
               box) {
    std::filesystem::create_directory(dir_.path() / "data");
    view.setPageLoadedHandler([this] { reader.onPageLoaded(); });
  }

  // Lets the render timer run out.
  int settle() {
    return timer.advance(1000, [this] { reader.onRenderTimer(); });
  }
  void activate() {
    reader.activate();
    settle();
  }
  void open(const std::string& address) {
    view.navigate(address);
    settle();
  }
  // The absolute address of the page file with parameters.
  std::string link(const std::string& parameters) const { return reader.indexPath() + parameters; }
  // Selects the drop-down entry of a group id and sets the search box.
  void setSearch(const std::string& utf8Term, int groupId, bool exact = false) {
    SearchBar& bar = reader.searchBar();
    bar.text = std::string(utf8Term);
    bar.exact = exact;
    for (std::size_t i = 0; i < bar.groups.size(); ++i) {
      if (bar.groups[i].groupId == groupId) bar.selectedIndex = static_cast<int>(i);
    }
  }
  std::string content() const { return std::string(view.innerHtml("page_content")); }
  std::string pager() const { return std::string(view.innerHtml("google")); }
  const PageState& state() const { return reader.pageState(); }

 private:
  // First, so that it goes last: after the reader and its index's thread.
  testing::TempDir dir_;

 public:
  std::unique_ptr<Catalog> catalog;
  MemoryHtmlView view;
  ManualTimer timer;
  RecordingMessageBox box;
  Reader reader;
};

}  // namespace zelvaran::fixture
