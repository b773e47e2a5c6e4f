#include <gtest/gtest.h>

#include <regex>

#include "catalog/catalog_error.h"
#include "page_fixture.h"
#include "pages/breadcrumb.h"
#include "pages/pager.h"

namespace zelvaran::testing {
namespace {

using Breadcrumb = PageFixture;

std::string linkTo(const std::string& indexPath, int id, const std::string& name) {
  return "<a class=\"abcd\" href=\"" + indexPath + "?id=" + std::to_string(id) + "\">" + name +
         "</a>";
}

TEST_F(Breadcrumb, WalksUpAndPutsTheTopFirst) {
  const std::string sep = "&nbsp; <img src=\"D:\\zv\\data\\images/sep.gif\"> ";
  const std::string open =
      "<table height=\"100%\" dir=\"rtl\" class=\"h4\" border=\"0\">  <tr>    <td align=\"right\" "
      "width=\"100%\">";
  const std::string chain = linkTo(indexPath_, 1, "Top") + sep +
                            linkTo(indexPath_, 2, codec::fromUtf8("دعا")) + sep +
                            linkTo(indexPath_, 3, "Leaf");
  EXPECT_EQ(createNavigation(*context_, 3), open + chain + "</td></tr></table>");
  EXPECT_EQ(state_.pageTitle, "Leaf");

  // A second walk without emptying goes in front, one separator between.
  EXPECT_EQ(createNavigation(*context_, 7),
            open + linkTo(indexPath_, 7, "Start") + sep + chain + "</td></tr></table>");
  EXPECT_EQ(state_.pageTitle, "Start");

  // No such group: nothing added, title kept.
  state_.breadcrumb.clear();
  EXPECT_EQ(createNavigation(*context_, 99), open + "</td></tr></table>");
  EXPECT_EQ(state_.pageTitle, "Start");
}

TEST(BreadcrumbGuard, ACycleOrABadParentStopsTheWalkWithAnError) {
  TempDir dir;
  CatalogSettings settings;
  PageState state;
  SearchBar bar;
  MemoryHtmlView view;
  const std::string indexPath = "/p/mTemp.html";
  auto cyclic =
      makeCatalog(dir.path(), {{1, 3, "a", 1, {}}, {2, 1, "b", 1, {}}, {3, 2, "c", 1, {}}}, {});
  PageContext context{settings, indexPath, *cyclic, state, bar, view};
  EXPECT_THROW(createNavigation(context, 2), ReaderError);

  auto selfParent = makeCatalog(dir.path(), {{4, 4, "self", 1, {}}}, {});
  PageContext self{settings, indexPath, *selfParent, state, bar, view};
  EXPECT_THROW(createNavigation(self, 4), ReaderError);
}

TEST(BreadcrumbSample, GroupTwoLevelsDownInTheSampleCatalogue) {
  auto catalog =
      CatalogConnection::open(std::string(ZELVARAN_TEST_DATA) + "/sample-catalog.sqlite");
  CatalogSettings settings;
  settings.dataPath = "/d/";
  PageState state;
  SearchBar bar;
  MemoryHtmlView view;
  const std::string indexPath = "/p/mTemp.html";
  PageContext context{settings, indexPath, *catalog, state, bar, view};
  const std::string bar11 = createNavigation(context, 11);
  const std::regex ids("\\?id=(\\d+)\"");
  std::string order;
  for (auto it = std::sregex_iterator(bar11.begin(), bar11.end(), ids);
       it != std::sregex_iterator(); ++it) {
    order += (*it)[1].str() + " ";
  }
  EXPECT_EQ(order, "7 8 11 ");
  EXPECT_EQ(state.pageTitle, codec::fromUtf8("دعاهاي ابراهيم (ع)"));
}

// The pager's links as "first", "previous", "n", "[n]" (current), "next",
// "last", each with the page it leads to.
std::vector<std::string> pagerLinks(const std::string& html) {
  static const std::string first = codec::fromUtf8(" صفحه اول "),
                           previous = codec::fromUtf8(" صفحه قبل "),
                           next = codec::fromUtf8(" صفحه بعد "),
                           last = codec::fromUtf8(" صفحه آخر ");
  const std::regex link(
      " <td><a class=\"h4\" href=\"/p/mTemp\\.html\\?id=12\\?page=(\\d+)\">(.*?)</a></td>");
  std::vector<std::string> links;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator();
       ++it) {
    const std::string page = (*it)[1], label = (*it)[2];
    std::string kind;
    if (label == first)
      kind = "first";
    else if (label == previous)
      kind = "previous";
    else if (label == next)
      kind = "next";
    else if (label == last)
      kind = "last";
    else if (label == " <b><font color=\"red\">" + page + "</font></b> ")
      kind = "[" + page + "]";
    else if (label == " " + page + " ")
      kind = page;
    else
      kind = "?" + label;
    links.push_back(kind + (kind == page || kind == "[" + page + "]" ? "" : ":" + page));
  }
  return links;
}

std::vector<std::string> expectedLinks(int current, int pageCount, int from, int to) {
  std::vector<std::string> links;
  if (current > 1) {
    links.push_back("first:1");
    links.push_back("previous:" + std::to_string(current - 1));
  }
  for (int n = from; n <= to; ++n) {
    links.push_back(n == current ? "[" + std::to_string(n) + "]" : std::to_string(n));
  }
  if (current < pageCount) {
    links.push_back("next:" + std::to_string(current + 1));
    links.push_back("last:" + std::to_string(pageCount));
  }
  return links;
}

TEST(Pager, WindowOfTenOrElevenCutAtTheLastPage) {
  struct Case {
    int current, pageCount, from, to;
  } cases[] = {{1, 30, 1, 10},   {5, 30, 1, 10},   {6, 30, 1, 11},  {15, 30, 10, 20},
               {28, 30, 23, 30}, {30, 30, 25, 30}, {1, 3, 1, 3},    {2, 3, 1, 3},
               {3, 3, 1, 3},     {35, 30, 30, 30}, {40, 30, 35, 30}};
  for (const Case& c : cases) {
    PageState state;
    state.currentId = 12;
    state.pageSize = 25;
    state.pageCount = c.pageCount;
    state.totalCount = c.pageCount * 25;
    state.currentPage = c.current;
    const std::string html = pagerHtml(state, "/p/mTemp.html");
    EXPECT_EQ(html.rfind("<table cellpadding=\"3\" cellspacing=\"3\" dir=\"rtl\" align=\"center\" "
                         "border=\"0\" style=\"border:solid 0px blue\"><tr> <td>",
                         0),
              0u);
    EXPECT_TRUE(html.ends_with("</td></tr></table>"));
    EXPECT_EQ(pagerLinks(html), expectedLinks(c.current, c.pageCount, c.from, c.to))
        << c.current << " of " << c.pageCount;
  }
}

TEST(Pager, NothingForOnePageAndNoCellNoError) {
  PageState state;
  state.pageSize = 500;
  state.totalCount = 500;
  state.pageCount = 1;
  EXPECT_EQ(pagerHtml(state, "/p/mTemp.html"), "");
  state.totalCount = 501;
  state.pageCount = 2;
  EXPECT_EQ(pagerLinks(pagerHtml(state, "/p/mTemp.html")).size(), 0u);  // id 0, not 12
  EXPECT_NE(pagerHtml(state, "/p/mTemp.html"), "");
}

TEST_F(Breadcrumb, PagerWritesIntoTheGoogleCellOnly) {
  go("?id=12");
  state_.currentId = 12;
  state_.pageSize = 25;
  state_.totalCount = 60;
  state_.pageCount = 3;
  state_.currentPage = 2;
  showPager(*context_);
  EXPECT_EQ(view_.innerHtml("google"), pagerHtml(state_, indexPath_));
  EXPECT_EQ(view_.innerHtml("page_content"), "");

  // A document without the cell drops the links silently.
  view_.setDocument("<html><body><p>no cells</p></body></html>");
  EXPECT_NO_THROW(showPager(*context_));
}

}  // namespace
}  // namespace zelvaran::testing
