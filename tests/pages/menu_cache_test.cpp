// The menu cache read back: the program takes a cached menu's entries and
// writes the page itself, so a menu it wrote comes back byte for byte and a
// forged one brings nothing but its entries.
#include "pages/menu_cache.h"

#include <gtest/gtest.h>

#include "page_fixture.h"
#include "pages/menu_page.h"
#include "pages/page_template.h"

namespace zelvaran::testing {
namespace {

TEST(MenuCache, AMenuTheProgramWroteComesBackByteForByte) {
  TempDir dir;
  std::vector<TestGroup> deep;
  for (int id = 1; id <= kMenuDepth + 3; ++id) {
    deep.push_back({id, id - 1, "level " + std::to_string(id), 1, {}});
  }
  deep.push_back({100, 5, "a sibling <b>deep</b> down", 2, {}});
  const std::vector<std::vector<TestGroup>> catalogues = {
      treeGroups(),
      deep,
      // Names with markup, quotes, entities, links and list items of their
      // own, code, and the placeholders of the page.
      {{1, 0, "<b>bold</b> &amp; \"quoted\" 'single' a < b > c", 1, {}},
       {2, 1, "<a href=\"?id=3\">linked</a> <li>item</li> <ul><li>list</li></ul>", 1, {}},
       {3, 1, "<script>x()</script>coded<img src=x onerror=y>", 2, {}},
       {4, 3, "<span title=\"x>y\">odd</span> <table><tr><td>cell</td></tr></table>", 1, {}},
       {5, 0, "[[:index_path:]] [[:app_dir:]] <!-- note --> \xD8\xAF\xD8\xB9\xD8\xA7", 2, {}},
       {6, 0, "unclosed <b>bold <i>italic", 3, {}},
       {7, 0, "", 4, {}}},
  };
  for (const std::vector<TestGroup>& groups : catalogues) {
    auto catalog = makeCatalog(dir.path(), groups, {});
    const std::string menu = buildMenuPage(*catalog, 0);
    EXPECT_EQ(rewrittenMenuPage(menu), menu) << groups.front().name;
  }
  auto sample = Catalog::open(std::string(ZELVARAN_TEST_DATA) + "/sample-catalog.sqlite", {});
  const std::string menu = buildMenuPage(*sample, 0);
  EXPECT_EQ(rewrittenMenuPage(menu), menu);
}

// A cache someone else wrote: a script before the head, a policy text of its
// own, a refresh, a frame, handlers in names, entries that link elsewhere,
// another code page declared. It comes back as the page the program writes
// for the entries alone.
TEST(MenuCache, AForgedMenuComesBackAsTheProgramsOwnWithOnlyItsEntries) {
  const std::string forged =
      "<!-- Content-Security-Policy --><script>document.title='ran'</script>\xEF\xBB\xBF"
      "<html><head><meta charset=\"utf-7\"><meta http-equiv=\"Content-Security-Policy\" "
      "content=\"script-src * 'unsafe-inline'\"><meta http-equiv=refresh content=\"0;url=x\">"
      "<base href=\"http://example.org/\"></head><body onload=\"x()\">"
      "<iframe src=\"file:///etc/passwd\"></iframe><ul class=\"other\"><li><a "
      "href=\"?id=99\"><span>not the menu</span></a></li></ul>"
      "<ul id=\"Menu1\" class=\"MM\" onmouseover=\"x()\"><li><a title=\"t\" "
      "href=\"[[:index_path:]]?id=1\" onclick=\"x()\"><span class=\"hidden\" "
      "style=\"position:fixed\">One<img src=x onerror=\"x()\"></span></a>"
      "<ul><li><a href=\"?id=2\"><span class=\"hidden\">Two</span></a></li>"
      "<li><a href=\"http://example.org/?id=3\"><span>Away</span></a><ul><li><a "
      "href=\"?id=4\"><span>Under away</span></a></li></ul></li>"
      "<li><a href=\"javascript:x()?id=5\"><span>Script</span></a></li>"
      "<li><a href=\"?id=6x\"><span>Not a number</span></a></li>"
      "<li>no link<a href=\"?id=7\"><span>Late</span></a></li></ul></li>"
      "<li><a href=\"?id=-8\">Bare <script>y()</script>name</a></li></ul>"
      "<script src=\"http://example.org/x.js\"></script></body></html>";

  std::string entries;
  MenuListWriter writer(entries);
  writer.enterGroup("1", "One<img src=\"x\">", true);
  writer.enterGroup("2", "Two", false);
  writer.leaveGroup(false);
  writer.enterGroup("7", "Late", false);
  writer.leaveGroup(false);
  writer.leaveGroup(true);
  writer.enterGroup("-8", "Bare name", false);
  writer.leaveGroup(false);
  const std::string expected = menuPageOf(entries);
  EXPECT_EQ(rewrittenMenuPage(forged), expected);
  EXPECT_EQ(countOf(expected, "<script"), 2);  // the program's own two
  EXPECT_EQ(countOf(expected, "Content-Security-Policy"), 1);

  // Without a menu list the page has no entries; nothing else comes through.
  EXPECT_EQ(rewrittenMenuPage("<script>x()</script>"), menuPageOf(""));
  EXPECT_EQ(rewrittenMenuPage(""), menuPageOf(""));
}

// The list is written as deep as the menu shows, however deep the file nests.
TEST(MenuCache, AForgedMenuNestsNoDeeperThanTheMenuShows) {
  std::string forged = "<ul id=Menu1>";
  for (int level = 1; level <= 2000; ++level) {
    forged += "<li><a href=\"?id=" + std::to_string(level) + "\"><span>g</span></a><ul>";
  }
  const std::string page = rewrittenMenuPage(forged);
  EXPECT_EQ(countOf(page, "<li>"), kMenuDepth);
  EXPECT_EQ(countOf(page, "<ul>"), kMenuDepth - 1);
}

}  // namespace
}  // namespace zelvaran::testing
