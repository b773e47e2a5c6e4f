#include "pages/content_page.h"

#include <gtest/gtest.h>

#include "catalog/catalog_error.h"
#include "page_fixture.h"

namespace zelvaran::testing {
namespace {

using ContentPage = PageFixture;

std::string build(PageContext& context) { return createContent(context, context.state.currentId); }

int countOf(const std::string& text, const std::string& piece) {
  int count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

TEST_F(ContentPage, GroupPageTwoLevelsDownWithAndWithoutTranslation) {
  go("?id=3");
  state_.currentId = 3;
  EXPECT_EQ(build(*context_), golden("group_leaf.txt"));
  EXPECT_EQ(state_.pageTitle, "Leaf");
  EXPECT_EQ(state_.pageSize, 500);
  EXPECT_EQ(state_.totalCount, 2);
  EXPECT_EQ(state_.pageCount, 1);
  EXPECT_EQ(state_.currentPage, 1);
  EXPECT_EQ(view_.innerHtml("google"), "");
}

TEST_F(ContentPage, BackLinkAndTheStartAddressShowingGroupSeven) {
  go("?id=7?backPage=3");
  state_.currentId = 7;
  EXPECT_EQ(build(*context_), golden("group_start_back.txt"));

  // The address without parameters shows group 7, and the id stays 7.
  go("?id=7");
  state_.currentId = 7;
  const std::string byId = build(*context_);
  go("");
  state_.currentId = 0;
  EXPECT_EQ(build(*context_), byId);
  EXPECT_EQ(state_.currentId, 7);
}

TEST_F(ContentPage, SearchResultsPageTwoWithHighlightAndBackPageLinks) {
  go("?id=-1?page=2");
  state_.currentId = -1;
  state_.searchGroupIds = "5, 1";
  searchBar_.text = " \tmatch  ";
  EXPECT_EQ(build(*context_), golden("search_page2.txt"));
  EXPECT_EQ(state_.pageSize, 25);
  EXPECT_EQ(state_.totalCount, 27);
  EXPECT_EQ(state_.pageCount, 2);
  EXPECT_EQ(view_.innerHtml("google"), golden("search_page2_pager.txt"));
}

TEST_F(ContentPage, SearchCommandBuildsPageOneWithBackPageFromTheAddress) {
  go("?id=7?page=4");
  state_.currentId = -1;
  state_.searching = true;
  state_.searchGroupIds = "-1";
  searchBar_.text = "match";
  const std::string html = build(*context_);
  EXPECT_EQ(state_.currentPage, 1);
  EXPECT_EQ(countOf(html, "?backPage=4\""), 25);
  EXPECT_NE(html.find("\">1 - prayer 1 "), std::string::npos);
}

TEST_F(ContentPage, SinglePrayerUnderItsGroupsBar) {
  go("?id=3?showId=301");
  state_.currentId = 3;
  searchBar_.text = "beta";
  EXPECT_EQ(build(*context_), golden("single_prayer.txt"));
}

TEST_F(ContentPage, EmptyListWithAndWithoutGroup) {
  go("?id=3?alphabet=1");
  state_.currentId = 3;
  EXPECT_EQ(build(*context_), golden("empty_list_leaf.txt"));
  EXPECT_EQ(state_.totalCount, 0);
  EXPECT_EQ(state_.pageCount, 0);

  go("?alphabet=1");
  state_.currentId = 0;
  state_.pageTitle = "Earlier";
  EXPECT_EQ(build(*context_), golden("empty_list_no_id.txt"));
  EXPECT_EQ(state_.currentId, 0);
}

TEST_F(ContentPage, SearchPageBeyondTheLastShowsNoRows) {
  go("?id=-1?page=7");
  state_.currentId = -1;
  state_.searchGroupIds = "5";
  searchBar_.text = "match";
  const std::string html = build(*context_);
  EXPECT_EQ(countOf(html, "<a href=\"?id="), 0);
  EXPECT_NE(html.find(codec::fromUtf8("\">7 از 2</font>")), std::string::npos);
  const std::string pager = view_.innerHtml("google");
  EXPECT_NE(pager.find("?id=-1?page=6\""), std::string::npos);  // previous
  EXPECT_EQ(countOf(pager, "<td>"), 3);  // first, previous, page 2: the window cut at the last
}

TEST_F(ContentPage, UserTextIsEscapedAndMatchedLiterally) {
  const std::vector<PrayerRow> prayers = {
      {1, 1, "rate 50% off", "", 1}, {2, 1, "rate 50 percent", "", 2}, {3, 1, "a_b", "", 3},
      {4, 1, "axb", "", 4},          {5, 1, "x<i>y", "", 5},
  };
  auto catalog = makeCatalog(dir_.path(), {{1, 0, "G", 1, std::nullopt}}, prayers);
  PageContext context{settings_, indexPath_, *catalog, state_, searchBar_, view_};
  go("?id=-1");
  state_.searchGroupIds = "-1";
  struct Case {
    const char* term;
    int total;
    const char* shown;
  } cases[] = {
      {"50%", 1, ">50%</font>"}, {"a_b", 1, ">a_b</font>"}, {"<i>", 1, ">&lt;i&gt;</font>"}};
  for (const Case& c : cases) {
    state_.currentId = -1;
    searchBar_.text = c.term;
    const std::string html = createContent(context, state_.currentId);
    EXPECT_EQ(state_.totalCount, c.total) << c.term;
    EXPECT_NE(html.find(c.shown), std::string::npos) << c.term;
  }

  // An address value written back into the page stays inside its attribute.
  go("?id=1?backPage=\"><script>");
  state_.currentId = 1;
  const std::string html = createContent(context, state_.currentId);
  EXPECT_NE(html.find("?page=&quot;&gt;&lt;script&gt;\">"), std::string::npos);
  EXPECT_EQ(html.find("<script>"), std::string::npos);
}

TEST_F(ContentPage, ResultsBeforeAnySearchAreEmpty) {
  go("?id=-1");
  state_.currentId = -1;
  searchBar_.text = "match";
  const std::string html = build(*context_);
  EXPECT_EQ(state_.totalCount, 0);
  EXPECT_EQ(countOf(html, "<a href=\"?id="), 0);
  EXPECT_EQ(html.find(codec::fromUtf8(" صفحه ")), std::string::npos);
}

TEST_F(ContentPage, BadNumbersFromTheAddressFail) {
  state_.currentId = 3;
  go("?id=3?page=x");
  EXPECT_THROW(build(*context_), ReaderError);
  go("?id=3?showId=12a");
  EXPECT_THROW(build(*context_), ReaderError);
}

TEST(ContentPaging, FiveHundredFitOnePageAndOneMoreMakesTwo) {
  TempDir dir;
  std::vector<PrayerRow> prayers;
  for (int n = 1; n <= 501; ++n) prayers.push_back({n, 9, "t" + std::to_string(n), "r", double(n)});
  auto catalog = makeCatalog(dir.path(), {{9, 0, "Big", 1, std::nullopt}}, prayers);
  CatalogSettings settings;
  const std::string indexPath = (dir.path() / "mTemp.html").string();
  SaveToFile(indexPath, templateHead() + templateTail());
  PageState state;
  SearchBar bar;
  MemoryHtmlView view;
  PageContext context{settings, indexPath, *catalog, state, bar, view};
  auto page = [&](const std::string& parameters) {
    view.navigate(indexPath + parameters);
    state.currentId = 9;
    return createContent(context, state.currentId);
  };
  EXPECT_EQ(countOf(page("?id=9"), "class=\"row_text\""), 500);
  EXPECT_NE(view.innerHtml("google"), "");
  const std::string second = page("?id=9?page=2");
  EXPECT_EQ(countOf(second, "class=\"row_text\""), 1);
  EXPECT_NE(second.find(">t501<"), std::string::npos);

  catalog = makeCatalog(dir.path(), {{9, 0, "Big", 1, std::nullopt}},
                        std::vector<PrayerRow>(prayers.begin(), prayers.end() - 1));
  PageContext exact{settings, indexPath, *catalog, state, bar, view};
  view.navigate(indexPath + "?id=9");
  createContent(exact, state.currentId);
  EXPECT_EQ(state.pageCount, 1);
  EXPECT_EQ(view.innerHtml("google"), "");
}

TEST(Snippet, KeepsShortTextsAndCutsLongOnesAtAWord) {
  const std::string word139 = std::string(134, 'a') + " bbbb";  // 139
  const std::string word140 = word139 + "b";                    // 140
  const std::string word141 = word140 + "b";                    // 141: cut before "bbbbbb"
  const std::string spaceAt141 = word140 + " tail";             // the 141st is a space
  const std::string oneWord = std::string(150, 'x');
  struct Case {
    std::string text;
    std::string snippet;
  } cases[] = {
      {word139, word139},
      {word140, word140},
      {word141, std::string(134, 'a') + "..."},
      {spaceAt141, word140 + "..."},
      {std::string(130, 'a') + "  " + std::string(20, 'b'), std::string(130, 'a') + "..."},
      {oneWord, std::string(140, 'x') + "..."},
      {"one<BR>two<Br>three<br/>four", "one two three<br/>four"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(snippetOf(c.text), c.snippet) << c.text;
}

TEST(Snippet, HighlightIsExactInCaseAndDoesNotRescan) {
  const std::string on = "<font style=\"background-color:#cdfccf;color:red\">";
  EXPECT_EQ(highlight("Ab ab abab", "ab"),
            "Ab " + on + "ab</font> " + on + "ab</font>" + on + "ab</font>");
  EXPECT_EQ(highlight("font font", "font"), on + "font</font> " + on + "font</font>");
  EXPECT_EQ(highlight("text", ""), "text");
}

TEST(SearchTerm, TrimsBlanksAndPadsWhenExact) {
  SearchBar bar;
  bar.text = "\t  abc \r\n";
  EXPECT_EQ(searchTermOf(bar), "abc");
  bar.exact = true;
  EXPECT_EQ(searchTermOf(bar), " abc ");
  bar.text = "   ";
  EXPECT_EQ(searchTermOf(bar), "  ");
}

}  // namespace
}  // namespace zelvaran::testing
