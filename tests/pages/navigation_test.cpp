/*
 * Checks the two navigation parts of a content page: the breadcrumb, built by following parent
 * numbers through a catalogue, and the pager, built from the numbers of a Paging. The breadcrumb
 * tests compare whole HTML, error messages or the order of the ids in the links. The pager tests
 * reduce the HTML to short labels with pagerLinks and compare them with what expectedLinks works
 * out, so both helpers must spell a label the same way.
 */
#include <gtest/gtest.h>

#include <regex>

#include "page_fixture.h"
#include "pages/breadcrumb.h"
#include "pages/pager.h"
#include "text/reader_error.h"

namespace zelvaran::testing {
namespace {

using BreadcrumbTest = PageFixture;

// The name goes in unescaped, so this suits only names without markup characters.
std::string linkTo(const std::string& indexPath, int id, const std::string& name) {
  return "<a class=\"abcd\" href=\"" + indexPath + "?id=" + std::to_string(id) + "\">" + name +
         "</a>";
}

TEST_F(BreadcrumbTest, WalksUpAndPutsTheTopFirst) {
  // The data folder is carried escaped: a backslash is part of a name here.
  const std::string sep = "&nbsp; <img src=\"D:%5Czv%5Cdata%5Cimages/sep.gif\"> ";
  const std::string open =
      "<table height=\"100%\" dir=\"rtl\" class=\"h4\" border=\"0\">  <tr>    <td align=\"right\" "
      "width=\"100%\">";
  // Group 3 has parent 2, which has parent 1, which hangs under 0. The walk meets 3, 2, 1 and the
  // bar shows 1, 2, 3, with the separator between links only.
  const std::string chain = linkTo(indexPath_, 1, "Top") + sep +
                            linkTo(indexPath_, 2, std::string("دعا")) + sep +
                            linkTo(indexPath_, 3, "Leaf");
  const Breadcrumb leaf = buildBreadcrumb(*catalog_, indexPath_, dataDir_, 3);
  EXPECT_EQ(leaf.html, open + chain + "</td></tr></table>");
  EXPECT_EQ(leaf.title, "Leaf");

  // No such group: no links, no title.
  const Breadcrumb missing = buildBreadcrumb(*catalog_, indexPath_, dataDir_, 99);
  EXPECT_EQ(missing.html, open + "</td></tr></table>");
  // The title is absent here, which a caller can tell from a title that is empty.
  EXPECT_FALSE(missing.title);
}

// A walk that would go round for ever stops with a message that names the
// groups on the cycle.
TEST(BreadcrumbGuard, ACycleStopsTheWalkNamingItsGroups) {
  TempDir dir;
  const std::string indexPath = "/p/mTemp.html";
  // A walk that ends normally gives "no error", so a missed cycle shows up as a readable mismatch.
  const auto messageOf = [&](Catalog& catalog, int id) {
    try {
      buildBreadcrumb(catalog, indexPath, "/d/", id);
    } catch (const ReaderError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  // The parents are 1 to 3, 2 to 1 and 3 to 2. From 2 the walk goes to 1, then 3, then 2 again,
  // and the message ends with the repeated group.
  auto cyclic =
      makeCatalog(dir.path(), {{1, 3, "a", 1, {}}, {2, 1, "b", 1, {}}, {3, 2, "c", 1, {}}}, {});
  EXPECT_EQ(messageOf(*cyclic, 2), "The group tree has a cycle: 2 > 1 > 3 > 2");
  auto selfParent = makeCatalog(dir.path(), {{4, 4, "self", 1, {}}}, {});
  EXPECT_EQ(messageOf(*selfParent, 4), "The group tree has a cycle: 4 > 4");
}

TEST(BreadcrumbSample, GroupTwoLevelsDownInTheSampleCatalogue) {
  auto catalog =
      Catalog::open(std::string(ZELVARAN_TEST_DATA) + "/sample-catalog.sqlite", CatalogSettings{});
  const Breadcrumb bar11 = buildBreadcrumb(*catalog, "/p/mTemp.html", "/d/", 11);
  // The closing quote in the pattern makes the digits the whole value of the link's id.
  const std::regex ids("\\?id=(\\d+)\"");
  std::string order;
  for (auto it = std::sregex_iterator(bar11.html.begin(), bar11.html.end(), ids);
       it != std::sregex_iterator(); ++it) {
    order += (*it)[1].str() + " ";
  }
  EXPECT_EQ(order, "7 8 11 ");
  EXPECT_EQ(bar11.title, std::string("دعاهاي ابراهيم (ع)"));
}

// The pager's links as "first", "previous", "n", "[n]" (current), "next",
// "last", each with the page it leads to.
std::vector<std::string> pagerLinks(const std::string& html) {
  static const std::string first = std::string(" صفحه اول "), previous = std::string(" صفحه قبل "),
                           next = std::string(" صفحه بعد "), last = std::string(" صفحه آخر ");
  // The path and id 12 are fixed in the pattern, so a link to another page file or group is left
  // out of the result. The lazy label stops at the first closing tag; a greedy one would swallow
  // several links into one match.
  const std::regex link(
      " <td><a class=\"h4\" href=\"/p/mTemp\\.html\\?id=12\\?page=(\\d+)\">(.*?)</a></td>");
  std::vector<std::string> links;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator();
       ++it) {
    const std::string page = (*it)[1], label = (*it)[2];
    std::string kind;
    // The spaces around a label count. A number must also equal the page its link leads to: " 5 "
    // on a link to page 4 comes out as "? 5 :4", which matches no expected entry.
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

// The current page may lie past the last one. For 35 of 30 this gives first:1, previous:34 and 30,
// with no bracketed number, next or last.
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

// The window runs from five pages before the current one, but not below 1, to five after it, but
// at least to 10, and is then cut at the last page. So 5 gives 1 to 10, 15 gives 10 to 20 and 28
// gives 23 to 30. For 40 of 30 it would start at 35, past its end, so no numbers are expected.
TEST(Pager, WindowOfTenOrElevenCutAtTheLastPage) {
  struct Case {
    int current, pageCount, from, to;
  } cases[] = {{1, 30, 1, 10},   {5, 30, 1, 10},   {6, 30, 1, 11},  {15, 30, 10, 20},
               {28, 30, 23, 30}, {30, 30, 25, 30}, {1, 3, 1, 3},    {2, 3, 1, 3},
               {3, 3, 1, 3},     {35, 30, 30, 30}, {40, 30, 35, 30}};
  for (const Case& c : cases) {
    Paging paging;
    paging.pageSize = 25;
    paging.pageCount = c.pageCount;
    paging.totalCount = c.pageCount * 25;
    paging.currentPage = c.current;
    const std::string html = buildPager(paging, 12, "/p/mTemp.html");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(html.rfind("<table cellpadding=\"3\" cellspacing=\"3\" dir=\"rtl\" align=\"center\" "
                         "border=\"0\" style=\"border:solid 0px blue\"><tr> <td>",
                         0),
              0u);
    EXPECT_TRUE(html.ends_with("</td></tr></table>"));
    EXPECT_EQ(pagerLinks(html), expectedLinks(c.current, c.pageCount, c.from, c.to))
        << c.current << " of " << c.pageCount;
  }
}

TEST(Pager, NothingForOnePage) {
  Paging paging;
  paging.pageSize = 500;
  paging.totalCount = 500;
  paging.pageCount = 1;
  EXPECT_EQ(buildPager(paging, 12, "/p/mTemp.html"), "");
  paging.totalCount = 501;
  paging.pageCount = 2;
  EXPECT_EQ(pagerLinks(buildPager(paging, 0, "/p/mTemp.html")).size(), 0u);  // id 0, not 12
  // The pager has content here, so the empty list above comes from the fixed id in pagerLinks and
  // not from a missing pager.
  EXPECT_NE(buildPager(paging, 0, "/p/mTemp.html"), "");
}

}  // namespace
}  // namespace zelvaran::testing
