#include <gtest/gtest.h>

#include "catalog/group_tree.h"
#include "search/match_highlight.h"
#include "search/search_text.h"
#include "tests/reader/reader_fixture.h"
#include "text/program_texts.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

using fixture::Group;
using fixture::Prayer;
using fixture::ReaderRig;

// Top-level groups 7 (the start page), 1 and 3. Group 3 has the children 5
// and 8, inserted in that order though 8 sorts first, and 5 has the child 9.
// Group 1 holds 26 prayers with the word "نور"; the sub-tree of 3 holds three.
std::vector<Group> groups() {
  return {{7, 0, "آغاز", 1}, {1, 0, "يکم", 2},  {3, 0, "سوم", 3},
          {5, 3, "پنجم", 2}, {8, 3, "هشتم", 1}, {9, 5, "نهم", 1}};
}

std::vector<Prayer> prayers() {
  std::vector<Prayer> rows{{7001, 7, "آغاز", "آغاز", 1}};
  for (int i = 1; i <= 26; ++i) {
    rows.push_back({1000 + i, 1, "نور " + std::to_string(i), "ترجمه", double(i)});
  }
  rows.push_back({3001, 3, "نور سه", "ترجمه", 1});
  rows.push_back({9001, 9, "متن", "نور نه", 1});
  rows.push_back({8001, 8, "نور هشت", "ترجمه", 1});
  rows.push_back({5001, 5, "صد در صد 100%", "a_b", 1});
  rows.push_back({5002, 5, "صد در صد 1000", "axb", 2});
  return rows;
}

std::vector<int> listedIds(const SearchBar& bar) {
  std::vector<int> ids;
  for (const SearchGroupChoice& choice : bar.groups) ids.push_back(choice.groupId);
  return ids;
}

TEST(SearchBar, ActivationFillsTheGroupListAndSelectsAllGroups) {
  ReaderRig rig(groups(), prayers());
  rig.reader.searchBar().selectedIndex = 2;
  rig.reader.activate();  // the start page is not on display yet
  const SearchBar& bar = rig.reader.searchBar();
  EXPECT_EQ(listedIds(bar), (std::vector<int>{-1, 1, 3, 7}));  // _order + id
  EXPECT_EQ(std::string(bar.groups[0].name), "همه گروه ها");
  EXPECT_EQ(std::string(bar.groups[2].name), "سوم");
  EXPECT_EQ(bar.selectedIndex, 0);
}

// Search where you are: the group on display heads the list, chosen, and a
// search there covers its sub-groups and says so.
TEST(SearchBar, TheGroupOnDisplayComesFirstAndIsChosen) {
  ReaderRig rig(groups(), prayers());
  rig.activate();
  const SearchBar& bar = rig.reader.searchBar();
  EXPECT_EQ(listedIds(bar), (std::vector<int>{7, -1, 1, 3, 7}));  // the start page shows 7
  EXPECT_EQ(std::string(bar.groups[0].name), "آغاز");

  rig.open(rig.link("?id=5"));
  EXPECT_EQ(listedIds(bar), (std::vector<int>{5, -1, 1, 3, 7}));
  EXPECT_EQ(bar.selectedIndex, 0);
  // Another page of the same group keeps the person's choice.
  rig.reader.searchBar().selectedIndex = 1;
  rig.open(rig.link("?id=5?page=1"));
  EXPECT_EQ(bar.selectedIndex, 1);
  rig.reader.searchBar().selectedIndex = 0;

  rig.reader.searchBar().text = "نور";
  rig.reader.runSearch();
  EXPECT_EQ(rig.state().searchGroupIds, (std::vector<int>{5, 9}));
  EXPECT_EQ(rig.state().paging.totalCount, 1);  // 9001, by its translation
  EXPECT_NE(rig.content().find("پنجم</font> و زیرگروه‌هایش</td>"),
            std::string::npos);
  EXPECT_EQ(listedIds(bar), (std::vector<int>{5, -1, 1, 3, 7}));  // the results keep it

  // A group without sub-groups is named alone; every group, as such.
  rig.open(rig.link("?id=8"));
  rig.reader.runSearch();
  EXPECT_NE(rig.content().find("هشتم</font></td>"), std::string::npos);
  rig.setSearch("نور", -1);
  rig.reader.runSearch();
  // In the words of the drop-down's entry.
  EXPECT_NE(rig.content().find(std::string(programText(ProgramText::AllGroups)) + "</font></td>"),
            std::string::npos);

  // No group on display: the list as activation makes it.
  rig.open(rig.link("?id=404"));
  EXPECT_EQ(listedIds(bar), (std::vector<int>{-1, 1, 3, 7}));
}

TEST(SearchCommand, ASearchThatFindsNothingSaysSo) {
  ReaderRig rig(groups(), prayers());
  rig.activate();
  rig.setSearch("<b>ناپیدا", -1);
  rig.reader.runSearch();
  EXPECT_EQ(rig.state().paging.totalCount, 0);
  EXPECT_NE(rig.content().find("هیچ دعایی با عبارت «&lt;b&gt;ناپیدا» پیدا نشد."),
            std::string::npos);
}

TEST(SearchCommand, TooShortATextShowsTheMessageAndChangesNothing) {
  const struct {
    const char* text;
    bool searches;
  } cases[] = {{"ن", false}, {"  ن \t", false}, {"", false}, {"نو", true}, {" نو ", true}};
  for (const auto& c : cases) {
    ReaderRig rig(groups(), prayers());
    rig.activate();
    const PageState before = rig.state();
    rig.setSearch(c.text, -1);
    rig.reader.runSearch();
    if (c.searches) {
      EXPECT_TRUE(rig.box.shown.empty()) << c.text;
      EXPECT_EQ(rig.state().currentId, -1) << c.text;
      EXPECT_EQ(rig.state().history.size(), 2u) << c.text;
    } else {
      ASSERT_EQ(rig.box.shown.size(), 1u) << c.text;
      EXPECT_EQ(std::string(rig.box.shown[0]), "عبارت مناسبي را براي جستجو وارد نکرده ايد");
      EXPECT_EQ(rig.view.scrollCount(), 0);
      EXPECT_EQ(rig.state().history, before.history);
      EXPECT_EQ(rig.state().searchGroupIds, before.searchGroupIds);
      EXPECT_EQ(rig.state().currentId, before.currentId);
    }
  }
}

TEST(SearchCommand, EnterKeySearchesAndOtherKeysDoNot) {
  ReaderRig rig(groups(), prayers());
  rig.activate();
  rig.setSearch("نور", -1);
  for (int key : {16, 17, 65, 10}) rig.reader.onSearchKeyReleased(key);  // Shift, Ctrl, A, LF
  EXPECT_EQ(rig.state().history.size(), 1u);
  rig.reader.onSearchKeyReleased(kEnterKey);
  EXPECT_EQ(rig.state().history.size(), 2u);
  EXPECT_EQ(rig.state().paging.totalCount, 29);
}

TEST(SearchCommand, ScopeIsTheChosenGroupAndItsSubTreeDepthFirst) {
  ReaderRig rig(groups(), prayers());
  rig.activate();
  rig.setSearch("نور", 3);
  rig.reader.runSearch();
  EXPECT_EQ(rig.state().searchGroupIds, (std::vector<int>{3, 5, 9, 8}));
  EXPECT_EQ(rig.state().paging.totalCount, 3);  // 3001, 9001 (translation), 8001
  EXPECT_FALSE(rig.state().searching);

  rig.setSearch("نور", -1);
  rig.reader.runSearch();
  EXPECT_EQ(rig.state().searchGroupIds, (std::vector<int>{-1}));
  EXPECT_EQ(rig.state().paging.totalCount, 29);

  EXPECT_EQ(subtreeGroupIds(*rig.catalog, 8), (std::vector<int>{8}));
}

TEST(SearchCommand, ACycleInTheTreeIsAnErrorNotAHang) {
  const testing::TempDir dir;
  auto catalog =
      testing::makeCatalog(dir.path(), {{30, 31, "a", 1}, {31, 32, "b", 1}, {32, 30, "c", 1}}, {});
  EXPECT_THROW(subtreeGroupIds(*catalog, 30), ReaderError);
}

TEST(SearchCommand, TwentySixResultsMakeTwoPagesNumberedAcross) {
  ReaderRig rig(groups(), prayers());
  rig.activate();
  rig.setSearch("نور", 1);
  rig.reader.runSearch();
  EXPECT_EQ(rig.state().paging.totalCount, 26);
  EXPECT_EQ(rig.state().paging.pageCount, 2);
  EXPECT_EQ(rig.state().paging.pageSize, 25);
  EXPECT_NE(rig.content().find("\">25 - "), std::string::npos);
  EXPECT_EQ(rig.content().find("\">26 - "), std::string::npos);
  EXPECT_NE(rig.pager().find(rig.link("?id=-1?page=2")), std::string::npos);

  rig.open(rig.link("?id=-1?page=2"));
  EXPECT_EQ(rig.state().paging.currentPage, 2);
  EXPECT_NE(rig.content().find("\">26 - "), std::string::npos);
  EXPECT_EQ(rig.content().find("\">25 - "), std::string::npos);
}

// A search is a step of the history at the address of its first results
// page: Back from a result shows the results again, highlights and all, and
// Forward the result.
TEST(SearchCommand, ASearchIsAHistoryStepAtTheResultsAddress) {
  ReaderRig rig(groups(), prayers());
  rig.activate();
  rig.open(rig.link("?id=1?page=4?backPage=2"));
  rig.setSearch("نور", 3);
  rig.reader.runSearch();
  EXPECT_EQ(rig.state().paging.currentPage, 1);
  // Its result links lead back to that first page, and no older back link
  // stays on it.
  EXPECT_NE(rig.content().find("<a href=\"?id=9?backPage=1?hit=9001\""), std::string::npos);
  EXPECT_EQ(rig.content().find("backPage=4"), std::string::npos);
  EXPECT_EQ(rig.content().find("?id=-1?page=2"), std::string::npos);
  EXPECT_EQ(rig.state().history.back(), "file://" + rig.link("?id=-1?page=1"));
  EXPECT_EQ(rig.state().history.size(), 3u);
  EXPECT_EQ(rig.state().historyIndex, 2);

  // Following a result and its link back to the results.
  rig.open("?id=9?backPage=1?hit=9001");
  EXPECT_EQ(rig.state().currentId, 9);
  EXPECT_NE(rig.content().find("<a href=\"?id=-1?page=1\">"), std::string::npos);

  rig.reader.goBack();
  rig.settle();
  EXPECT_EQ(rig.state().currentId, -1);
  EXPECT_EQ(rig.view.currentAddress(), "file://" + rig.link("?id=-1?page=1"));
  EXPECT_EQ(rig.state().paging.totalCount, 3);
  EXPECT_NE(rig.content().find(std::string(kHighlightOpen) + "نور</font>"), std::string::npos);

  rig.reader.goForward();
  rig.settle();
  EXPECT_EQ(rig.state().currentId, 9);
  EXPECT_EQ(rig.view.scrolledTo(), "hit");

  // And Back twice from there goes to the page the search was made from.
  rig.reader.goBack();
  rig.settle();
  rig.reader.goBack();
  rig.settle();
  EXPECT_EQ(rig.view.currentAddress(), "file://" + rig.link("?id=1?page=4?backPage=2"));
}

// A result opens its group at the page of 500 that holds it, scrolled to the
// prayer, with the catalogue's own vocalised words highlighted there.
TEST(SearchCommand, AResultOpensItsGroupAtThePrayer) {
  std::vector<Prayer> rows;
  for (int n = 1; n <= 1200; ++n)
    rows.push_back({n, 2, "متن " + std::to_string(n), "ترجمه", double(n)});
  rows[1099].text = "رَبَّنَا ءَاتِنَا";  // prayer 1100, on page 3
  ReaderRig rig({{7, 0, "آغاز", 1}, {2, 0, "بزرگ", 2}}, rows);
  rig.activate();
  rig.setSearch("ربنا", -1);
  rig.reader.runSearch();
  ASSERT_EQ(rig.state().paging.totalCount, 1);
  EXPECT_NE(rig.content().find("<a href=\"?id=2?backPage=1?hit=1100\""), std::string::npos);

  rig.open("?id=2?backPage=1?hit=1100");
  EXPECT_EQ(rig.state().paging.currentPage, 3);
  EXPECT_EQ(rig.view.scrolledTo(), "hit");
  EXPECT_NE(rig.content().find("<tr id=\"hit\">"), std::string::npos);
  EXPECT_NE(rig.content().find("<font style=\"background-color:#cdfccf;color:red\">رَبَّنَا</font>"),
            std::string::npos);

  // The same group without the prayer opens at page 1, as before.
  rig.open("?id=2");
  EXPECT_EQ(rig.state().paging.currentPage, 1);
  EXPECT_EQ(rig.content().find("id=\"hit\""), std::string::npos);
}

TEST(SearchCommand, ChangingTheDropDownLaterDoesNotChangeWhatThePagerSearches) {
  ReaderRig rig(groups(), prayers());
  rig.activate();
  rig.setSearch("نور", 3);
  rig.reader.runSearch();
  rig.setSearch("نور", -1);  // chosen, but no search command
  rig.open(rig.link("?id=-1?page=1"));
  EXPECT_EQ(rig.state().searchGroupIds, (std::vector<int>{3, 5, 9, 8}));
  EXPECT_EQ(rig.state().paging.totalCount, 3);
}

TEST(SearchCommand, WildcardCharactersInTheTermMatchThemselves) {
  const struct {
    const char* term;
    int total;
  } cases[] = {{"0%", 1}, {"a_b", 1}, {"0_", 0}, {"%%", 0}, {"صد", 2}};
  ReaderRig rig(groups(), prayers());
  rig.activate();
  for (const auto& c : cases) {
    rig.setSearch(c.term, -1);
    rig.reader.runSearch();
    EXPECT_EQ(rig.state().paging.totalCount, c.total) << c.term;
  }
}

TEST(SearchCommand, ResultsAddressBeforeAnySearchShowsAnEmptyResultsPage) {
  ReaderRig rig(groups(), prayers());
  rig.activate();
  rig.open(rig.link("?id=-1"));
  EXPECT_EQ(rig.state().currentId, -1);
  EXPECT_EQ(rig.state().paging.totalCount, 0);
  EXPECT_NE(rig.content().find("تعداد کل نتايج <font class=\"h4\" style=\"color:maroon\">0&nbsp;"),
            std::string::npos);
  EXPECT_EQ(rig.content().find(" - "), std::string::npos);
}

}  // namespace
}  // namespace zelvaran
