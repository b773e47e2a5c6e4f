#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "catalog/catalog.h"
#include "pages/content_page.h"
#include "pages/html_text.h"
#include "search/arabic_fold.h"
#include "search/match_highlight.h"
#include "search/prayer_finder.h"
#include "search/search_query.h"
#include "tests/support/test_catalog.h"

namespace zelvaran::testing {

// How many times piece stands in text, overlapping ones included.
inline int countOf(const std::string& text, const std::string& piece) {
  int count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

// The small tree of the golden pages:
//   Start(7)   Top(1) > [دعا(2) > [Leaf(3) > [Deeper(8), Deep(6)], Back\slash(4)], Pool(5)]
// Leaf holds a translated prayer and one without translation; Start holds one
// prayer; Pool holds 27 prayers that contain "match", one of them long.
inline std::vector<TestGroup> treeGroups() {
  return {
      {7, 0, "Start", 0.5, "start note"},       {1, 0, "Top", 1.0, "line one\nline two"},
      {2, 1, "دعا", 1.0, std::nullopt},         {3, 2, "Leaf", 1.0, "note a\r\nnote b"},
      {4, 2, "Back\\slash", 2.0, std::nullopt}, {5, 1, "Pool", 2.0, std::nullopt},
      {6, 3, "Deep", 2.0, std::nullopt},        {8, 3, "Deeper", 1.0, std::nullopt},
  };
}

inline std::vector<TestPrayer> treePrayers() {
  std::vector<TestPrayer> prayers = {
      {301, 3, "alpha<br>beta", "first <b>translation</b>", 1},
      {302, 3, "gamma", "", 2},
      {701, 7, "seven", "seven meaning", 1},
  };
  for (int n = 1; n <= 27; ++n) {
    std::string text = "prayer " + std::to_string(n) + " match";
    if (n == 26) {
      text = "Match begins<BR>";
      for (int w = 0; w < 30; ++w) text += "word ";
      text += "match end";
    }
    prayers.push_back({500 + n, 5, text, "meaning " + std::to_string(n) + " match", double(n)});
  }
  return prayers;
}

// A catalogue and the page file of the golden pages.
class PageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    catalog_ = makeCatalog(dir_.path(), treeGroups(), treePrayers());
    indexPath_ = (dir_.path() / "mTemp.html").string();
  }

  // The request of a render of the page file with these parameters; search
  // results come from groups_ and term_.
  ContentRequest request(const std::string& parameters, int currentId, bool searching = false) {
    ContentRequest request;
    request.page = PageRequest::fromAddress(indexPath_ + parameters);
    request.currentId = currentId;
    request.searching = searching;
    request.searchTerm = term_;
    request.currentTitle = title_;
    request.indexPath = indexPath_;
    request.dataDir = dataDir_;
    request.searchResults = [this](long long offset, int limit) {
      PrayerFinder finder(*catalog_);
      return pageOfHits(*catalog_, finder.find(groups_, query()), offset, limit);
    };
    request.highlight = [this](std::string_view html) { return highlightMatches(html, query()); };
    request.firstMatch = [this](std::string_view html) -> std::optional<TextSpan> {
      const std::optional<ByteRange> match = firstMatch(html, query());
      if (!match) return std::nullopt;
      return TextSpan{match->begin, match->end};
    };
    request.searchScope = scope_;
    return request;
  }

  ContentPage build(const std::string& parameters, int currentId, bool searching = false) {
    return buildContentPage(*catalog_, request(parameters, currentId, searching));
  }

  // A golden page: its pieces, one a line, joined; "{INDEX}" is the page file.
  std::string golden(const std::string& name) {
    std::string pieces =
        readBytes(std::string(ZELVARAN_SOURCE_DIR) + "/tests/pages/golden/" + name);
    if (!pieces.empty() && pieces.back() == '\n') pieces.pop_back();
    const std::string joined = replaceAll(pieces, "\n", "");
    return std::string(replaceAll(joined, "{INDEX}", indexPath_));
  }

  TempDir dir_;
  std::unique_ptr<Catalog> catalog_;
  // The pages' folder; a backslash is part of a name here.
  std::string dataDir_ = "D:\\zv\\data\\";
  std::string indexPath_;
  std::vector<int> groups_;           // the search's groups
  std::string term_;                  // the search term
  bool exact_ = false;                // and the "exact" box
  std::optional<SearchScope> scope_;  // the header's scope

  SearchQuery query() const { return SearchQuery::of(term_, exact_); }
  std::string title_;  // the title on display before the build
};

}  // namespace zelvaran::testing
