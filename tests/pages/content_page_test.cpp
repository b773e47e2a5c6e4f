#include "pages/content_page.h"

#include <gtest/gtest.h>

#include "page_fixture.h"
#include "pages/allowed_markup.h"
#include "search/search_text.h"
#include "tests/support/html_cells.h"
#include "text/reader_error.h"

namespace zelvaran::testing {
namespace {

using ContentPageTest = PageFixture;

TEST_F(ContentPageTest, GroupPageTwoLevelsDownWithAndWithoutTranslation) {
  const ContentPage page = build("?id=3", 3);
  EXPECT_EQ(page.html, golden("group_leaf.txt"));
  EXPECT_EQ(page.title, "Leaf");
  EXPECT_EQ(page.paging.pageSize, 500);
  EXPECT_EQ(page.paging.totalCount, 2);
  EXPECT_EQ(page.paging.pageCount, 1);
  EXPECT_EQ(page.paging.currentPage, 1);
  EXPECT_EQ(page.pager, "");
}

TEST_F(ContentPageTest, BackLinkAndTheStartAddressShowingGroupSeven) {
  EXPECT_EQ(build("?id=7?backPage=3", 7).html, golden("group_start_back.txt"));

  // The address without parameters shows group 7, and the id becomes 7.
  const std::string byId = build("?id=7", 7).html;
  const ContentPage start = build("", 0);
  EXPECT_EQ(start.html, byId);
  EXPECT_EQ(start.currentId, 7);
}

TEST_F(ContentPageTest, SearchResultsPageTwoWithHighlightAndBackPageLinks) {
  groups_ = {5, 1};
  term_ = searchTermOf(" \tmatch  ", false);
  const ContentPage page = build("?id=-1?page=2", -1);
  EXPECT_EQ(page.html, golden("search_page2.txt"));
  EXPECT_EQ(page.paging.pageSize, 25);
  EXPECT_EQ(page.paging.totalCount, 27);
  EXPECT_EQ(page.paging.pageCount, 2);
  EXPECT_EQ(page.pager, golden("search_page2_pager.txt"));
}

TEST_F(ContentPageTest, SearchCommandBuildsPageOneWithBackPageFromTheAddress) {
  groups_ = {-1};
  term_ = "match";
  const ContentPage page = build("?id=7?page=4", -1, true);
  EXPECT_EQ(page.paging.currentPage, 1);
  EXPECT_EQ(countOf(page.html, "?backPage=4?hit="), 25);
  EXPECT_NE(page.html.find("\">1 - prayer 1 "), std::string::npos);
}

TEST_F(ContentPageTest, SinglePrayerUnderItsGroupsBar) {
  term_ = "beta";
  EXPECT_EQ(build("?id=3?showId=301", 3).html, golden("single_prayer.txt"));
}

TEST_F(ContentPageTest, EmptyListWithAndWithoutGroup) {
  const ContentPage leaf = build("?id=3?alphabet=1", 3);
  EXPECT_EQ(leaf.html, golden("empty_list_leaf.txt"));
  EXPECT_EQ(leaf.paging.totalCount, 0);
  EXPECT_EQ(leaf.paging.pageCount, 0);

  title_ = "Earlier";
  const ContentPage none = build("?alphabet=1", 0);
  EXPECT_EQ(none.html, golden("empty_list_no_id.txt"));
  EXPECT_EQ(none.currentId, 0);
  EXPECT_EQ(none.title, "Earlier");
}

TEST_F(ContentPageTest, SearchPageBeyondTheLastShowsNoRows) {
  groups_ = {5};
  term_ = "match";
  const ContentPage page = build("?id=-1?page=7", -1);
  EXPECT_EQ(countOf(page.html, "<a href=\"?id="), 0);
  EXPECT_NE(page.html.find(std::string("\">7 از 2</font>")), std::string::npos);
  EXPECT_NE(page.pager.find("?id=-1?page=6\""), std::string::npos);  // previous
  EXPECT_EQ(countOf(page.pager, "<td>"), 3);  // first, previous, page 2: the window cut at the last
}

TEST_F(ContentPageTest, UserTextIsEscapedAndMatchedLiterally) {
  const std::vector<TestPrayer> prayers = {
      {1, 1, "rate 50% off", "", 1}, {2, 1, "rate 50 percent", "", 2}, {3, 1, "a_b", "", 3},
      {4, 1, "axb", "", 4},          {5, 1, "x<i>y", "", 5},
  };
  catalog_ = makeCatalog(dir_.path(), {{1, 0, "G", 1, std::nullopt}}, prayers);
  groups_ = {-1};
  struct Case {
    const char* term;
    int total;
    const char* shown;
  } cases[] = {
      {"50%", 1, ">50%</font>"}, {"a_b", 1, ">a_b</font>"}, {"<i>", 1, ">&lt;i&gt;</font>"}};
  for (const Case& c : cases) {
    term_ = c.term;
    const ContentPage page = build("?id=-1", -1);
    EXPECT_EQ(page.paging.totalCount, c.total) << c.term;
    EXPECT_NE(page.html.find(c.shown), std::string::npos) << c.term;
  }

  // An address value written back into the page stays inside its attribute.
  const std::string html = build("?id=1?backPage=\"><script>", 1).html;
  EXPECT_NE(html.find("?page=&quot;&gt;&lt;script&gt;\">"), std::string::npos);
  EXPECT_EQ(html.find("<script>"), std::string::npos);
}

TEST_F(ContentPageTest, ResultsBeforeAnySearchAreEmpty) {
  term_ = "match";
  const ContentPage page = build("?id=-1", -1);
  EXPECT_EQ(page.paging.totalCount, 0);
  EXPECT_EQ(countOf(page.html, "<a href=\"?id="), 0);
  EXPECT_EQ(page.html.find(std::string(" صفحه ")), std::string::npos);
}

TEST_F(ContentPageTest, BadNumbersFromTheAddressFail) {
  EXPECT_THROW(build("?id=3?page=x", 3), ReaderError);
  EXPECT_THROW(build("?id=3?showId=12a", 3), ReaderError);
}

TEST_F(ContentPageTest, FiveHundredFitOnePageAndOneMoreMakesTwo) {
  std::vector<TestPrayer> prayers;
  for (int n = 1; n <= 501; ++n) prayers.push_back({n, 9, "t" + std::to_string(n), "r", double(n)});
  catalog_ = makeCatalog(dir_.path(), {{9, 0, "Big", 1, std::nullopt}}, prayers);
  const ContentPage first = build("?id=9", 9);
  EXPECT_EQ(countOf(first.html, "class=\"row_text\""), 500);
  EXPECT_NE(first.pager, "");
  const ContentPage second = build("?id=9?page=2", 9);
  EXPECT_EQ(countOf(second.html, "class=\"row_text\""), 1);
  EXPECT_NE(second.html.find(">t501<"), std::string::npos);

  catalog_ = makeCatalog(dir_.path(), {{9, 0, "Big", 1, std::nullopt}},
                         std::vector<TestPrayer>(prayers.begin(), prayers.end() - 1));
  const ContentPage exact = build("?id=9", 9);
  EXPECT_EQ(exact.paging.pageCount, 1);
  EXPECT_EQ(exact.pager, "");
}

// The page shows the catalogue's text byte for byte: a verse of al-Fatiha with
// its superscript alef, alef wasla and Uthmani sukun as the file stores them.
TEST(ContentPageSample, ShowsTheStoredVerseAsItIs) {
  auto catalog = Catalog::open(std::string(ZELVARAN_TEST_DATA) + "/sample-catalog.sqlite", {});
  ContentRequest request;
  request.page = PageRequest::fromAddress("/p/mTemp.html?id=21");
  request.currentId = 21;
  request.indexPath = "/p/mTemp.html";
  const std::string html = buildContentPage(*catalog, request).html;
  // Spelled with escapes: an editor may put the marks into canonical order.
  const std::string verse =
      "\u0671\u0644\u06E1\u062D\u064E\u0645\u06E1\u062F\u064F "
      "\u0644\u0650\u0644\u0651\u064E\u0647\u0650 \u0631\u064E\u0628\u0651\u0650 "
      "\u0671\u0644\u06E1\u0639\u064E\u0670\u0644\u064E\u0645\u0650\u064A\u0646\u064E";
  EXPECT_NE(html.find(">" + verse + "</td>"), std::string::npos);
}

std::string repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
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
      // Never inside a tag (whose spaces are no cuts) or an entity, never
      // between a letter and its marks; lengths in characters.
      {std::string(138, 'x') + "<i>" + std::string(20, 'y'), std::string(138, 'x') + "..."},
      {std::string(130, 'x') + "<font color=red>" + std::string(20, 'y'),
       std::string(130, 'x') + "..."},
      {std::string(137, 'x') + "&amp;" + std::string(20, 'y'), std::string(137, 'x') + "..."},
      {repeat("ب", 140) + "\u064E\u0651" + repeat("ب", 10), repeat("ب", 139) + "..."},
      {repeat("ب", 140), repeat("ب", 140)},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(snippetOf(c.text), c.snippet) << c.text;
}

// A match past the head shows in a window of about 140 characters around it,
// cut at words where it can be, "..." where the text goes on.
TEST(Snippet, ShowsAMatchPastTheHeadInAWindowAroundIt) {
  const auto around = [](const std::string& text, const std::string& match) {
    const std::size_t at = text.rfind(match);
    return snippetAround(text, {at, at + match.size()});
  };
  std::string words;  // "w000 w001 ...": 5 characters a word
  for (int n = 0; n < 100; ++n)
    words += "w" + std::string(n < 10 ? "00" : "0") + std::to_string(n) + " ";
  words.pop_back();
  const auto from = [&](int first, int last) {
    return words.substr(5 * first, 5 * (last - first) + 4);
  };
  const std::string arabic = repeat("بِّ", 100) + "هُوَ" + repeat("بِّ", 100);
  const struct {
    std::string text;
    std::string match;
    std::string snippet;
  } cases[] = {
      // In the head: the head, as before.
      {words, "w010", snippetOf(words)},
      // In the middle: about 70 characters each side, cut between words.
      {words, "w050", "..." + from(37, 64) + "..."},
      // Near the end: the window ends with the text.
      {words, "w098", "..." + from(72, 99)},
      // A tag's spaces are no cuts, and no cut falls inside it: the window
      // that would start in the tag starts before it.
      {std::string(120, 'x') + "<font color=\"red\" size=\"3\">" + std::string(119, 'y') + " hit",
       "hit", "...<font color=\"red\" size=\"3\">" + std::string(119, 'y') + " hit"},
      // Without spaces, no letter loses its marks (each ideal cut falls on one).
      {arabic, "هُوَ", "..." + repeat("بِّ", 23) + "هُوَ" + repeat("بِّ", 22) + "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(around(c.text, c.match), c.snippet) << c.match;
}

TEST(Snippet, OnlyLineBreaksThePageReadsAsSuchBecomeSpaces) {
  const struct {
    const char* text;
    const char* flat;
  } cases[] = {
      {"a<br>b<BR>c<Br>", "a b c "},
      {"<b title=\"x<br>y\">z</b><br>", "<b title=\"x<br>y\">z</b> "},
      {"<textarea><br></textarea><!-- <br> --><br>", "<textarea><br></textarea><!-- <br> --> "},
      {"<br/><br >x", "<br/><br >x"},
      {"<a<br> href=\"?id=1\">a</a>", "<a<br> href=\"?id=1\">a</a>"},
  };
  for (const auto& c : cases) EXPECT_EQ(flattenedText(c.text), c.flat) << c.text;
}

// Cuts fall where the page's parse puts text: a ">" inside an attribute
// value, raw text, a drawing or a token the parser drops never give a cut
// that would start the snippet with markup the prayer never shows (here, a
// live link; a scan for "<" and ">" began the window at a space inside the
// attribute, right before the link).
TEST(Snippet, CutsOnlyWhereThePageShowsText) {
  const std::string link = "<a href='http://example.org/'>link</a>";
  const std::string before = std::string(150, 'x');
  const std::string after = std::string(100, 'y') + " match";
  const std::string inAttribute = "<b title=\"a> " + repeat("q ", 10) + link + "\">";
  for (const std::string& markup : {
           inAttribute,
           "<svg><desc>a " + repeat("q ", 10) + link + "</desc></svg>",
           "<textarea>a " + repeat("q ", 10) + link + "</textarea>",
           "<script>a " + repeat("q ", 10) + link + "</script>",
           "</td " + repeat("q ", 10) + link + ">",
       }) {
    const std::string text = before + markup + after;
    const std::size_t at = text.rfind("match");
    const std::string snippet = snippetAround(text, {at, at + 5});
    EXPECT_EQ(snippet, "..." + markup + after) << markup;
    // Shown even where a link of its own would stay, it holds none.
    const HtmlTree shown = HtmlTree::ofPageCell(allowedFragment(snippet));
    EXPECT_EQ(findElement(shown.root(), GUMBO_TAG_A, "href", "http://example.org/"), nullptr)
        << snippet;
  }
  // The letters of a line break inside a tag's name make no line break, so
  // flattening never turns an element the page does not keep into a link.
  const std::string named = "<a<br> href=\"http://example.org/\">link</a>";
  EXPECT_EQ(snippetOf(named), named);
  // The head alone: the spaces of an attribute are no cuts.
  const std::string head = inAttribute + std::string(150, 'y');
  EXPECT_EQ(snippetOf(head), head.substr(0, 140) + "...");
}

TEST_F(ContentPageTest, AResultShowsItsMatchPastTheHead) {
  groups_ = {5};
  term_ = "end";
  const ContentPage page = build("?id=-1", -1, true);
  ASSERT_EQ(page.paging.totalCount, 1);
  const std::string mark = std::string(kHighlightOpen) + "end</font>";
  EXPECT_NE(page.html.find("\">1 - ...word word"), std::string::npos);
  EXPECT_NE(page.html.find("word match " + mark + "</a>"), std::string::npos);
  EXPECT_EQ(page.html.find("\">1 - Match begins"), std::string::npos);
}

TEST(SearchTerm, TrimsBlanksAndPadsWhenExact) {
  EXPECT_EQ(searchTermOf("\t  abc \r\n", false), "abc");
  EXPECT_EQ(searchTermOf("\t  abc \r\n", true), " abc ");
  EXPECT_EQ(searchTermOf("   ", true), "  ");
}

}  // namespace
}  // namespace zelvaran::testing
